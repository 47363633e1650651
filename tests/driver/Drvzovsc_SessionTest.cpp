// Sessions, passwords, the session time-out and the trap journal against the emulated meter.

#include <cmath>
#include <cstring>
#include <limits>

#include "DriverLineKit.h"
#include "platform/DateTime.h"

namespace drvzovsc_sessiontest {

using namespace drvtest;
using zovemu::TEmuBytes;

namespace {

class SessionOps : public TReadingLine {};

TEmuBytes PasswordOf(const char* text) {
  TEmuBytes b(text, text + std::strlen(text));
  b.resize(8, 0);
  return b;
}

TEST_F(SessionOps, OpenSessionSendsLevelAndPaddedPassword) {
  QString message;
  ASSERT_EQ(0, Drv().OpenSession(Address, 2, QStringLiteral("abc"), message)) << message.toStdString();
  const auto request = LastRequest();
  EXPECT_EQ(1, request.kind);  // AOPEN
  EXPECT_EQ(7, request.classId);
  EXPECT_EQ(6, request.operation);
  EXPECT_EQ(Bytes({2, 'a', 'b', 'c', 0, 0, 0, 0, 0}), request.data);
  EXPECT_EQ(QStringLiteral("Открытие сеанса работы. Операция успешно завершена!"), message);
  EXPECT_TRUE(TakeLog().contains(message));
  EXPECT_EQ(2, Emu().Meter(Address)->sessionLevel);
}

TEST_F(SessionOps, PasswordsLongerThanEightAreRefusedBeforeSending) {
  const QString nine = QStringLiteral("123456789");
  struct Case {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&)> call;
  } cases[] = {
      {"open", [&](TDrvZOVSC& d, QString& m) { return d.OpenSession(Address, 0, nine, m); }},
      {"close", [&](TDrvZOVSC& d, QString& m) { return d.CloseSession(Address, 0, nine, m); }},
      {"set current", [&](TDrvZOVSC& d, QString& m) { return d.SetPassword(Address, 0, nine, QString(), m); }},
      {"set new", [&](TDrvZOVSC& d, QString& m) { return d.SetPassword(Address, 0, QString(), nine, m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    EXPECT_EQ(19, c.call(Drv(), message));
    EXPECT_EQ(QStringLiteral("Длина пароля больше 8"), message);
    EXPECT_TRUE(TakeLog().contains(QStringLiteral("Ошибка: Длина пароля больше 8")));
  }
  EXPECT_EQ(0u, RequestCount());
}

TEST_F(SessionOps, CloseSessionSendsNothingButTheRelease) {
  QString message;
  ASSERT_EQ(0, Drv().CloseSession(Address, 1, QStringLiteral("secret"), message));
  EXPECT_EQ(2, LastRequest().kind);  // ARELEASE
  EXPECT_EQ(7, LastRequest().operation);
  EXPECT_TRUE(LastData().empty());
  EXPECT_EQ(QStringLiteral("Закрытие сеанса работы. Операция успешно завершена!"), message);
}

TEST_F(SessionOps, WrongPasswordGivesTheMetersCode3) {
  Meter([](zovemu::TEmuMeterState& m) { m.passwords[1] = PasswordOf("right"); });
  QString message;
  EXPECT_EQ(3, Drv().OpenSession(Address, 1, QStringLiteral("wrong"), message));
  EXPECT_TRUE(message.contains(QStringLiteral("Неверный пароль доступа или Не открыт сеанс связи")));
  EXPECT_FALSE(message.contains(QStringLiteral("wrong")));
}

TEST_F(SessionOps, PasswordsNeverReachTheLogs) {
  Meter([](zovemu::TEmuMeterState& m) { m.passwords[2] = PasswordOf("Qz7#Kp9w"); });
  QString message;
  ASSERT_EQ(0, Drv().OpenSession(Address, 2, QStringLiteral("Qz7#Kp9w"), message));
  ASSERT_EQ(0, Drv().SetPassword(Address, 2, QStringLiteral("Qz7#Kp9w"), QStringLiteral("Xv5$Lm3r"), message));
  EXPECT_EQ(PasswordOf("Xv5$Lm3r"), Emu().Meter(Address)->passwords[2]);
  const TEmuBytes sent = LastData();
  ASSERT_EQ(17u, sent.size());
  EXPECT_EQ(2, sent[0]);
  const QByteArray logs = AllLogBytes();
  ASSERT_FALSE(logs.isEmpty());
  for (const char* secret : {"Qz7#Kp9w", "Xv5$Lm3r"}) {
    SCOPED_TRACE(secret);
    EXPECT_FALSE(logs.contains(secret));
    // The hex dumps of the frames: the password bytes as "XX " groups.
    EXPECT_FALSE(logs.contains(QByteArray(secret, 8).toHex(' ').toUpper()));
    EXPECT_FALSE(logs.contains(QByteArray(secret, 4).toHex(' ').toUpper()));
  }
}

TEST_F(SessionOps, OneByteReads) {
  Meter([](zovemu::TEmuMeterState& m) {
    m.previousAccessLevel = 3;
    m.reading.session.sessionTimeout = 200;
    m.reading.session.trapApiVersion = 5;
  });
  struct Case {
    const char* name;
    std::function<int(TDrvZOVSC&, QString&, int&)> call;
    TEmuBytes request;
    int value;
    QString text;
  } cases[] = {
      {"previous level",
       [](TDrvZOVSC& d, QString& m, int& v) {
         std::uint8_t x = 0;
         const int r = d.ReadPreviousAccessLevel(Address, m, x);
         v = x;
         return r;
       },
       Bytes({1}), 3, QStringLiteral("Уровень доступа пользователя при предыдущем подключении 3")},
      {"session timeout",
       [](TDrvZOVSC& d, QString& m, int& v) {
         std::uint8_t x = 0;
         const int r = d.ReadSessionTimeout(Address, m, x);
         v = x;
         return r;
       },
       Bytes({3}), 200, QStringLiteral("Таймаут сеанса работы (сек) 200")},
      {"trap api",
       [](TDrvZOVSC& d, QString& m, int& v) {
         std::uint8_t x = 0;
         const int r = d.ReadTrapJournalApiVersion(Address, m, x);
         v = x;
         return r;
       },
       TEmuBytes{}, 5, QStringLiteral("Версия API доступа к trap-журналу - 5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    int value = -1;
    ASSERT_EQ(0, c.call(Drv(), message, value)) << message.toStdString();
    EXPECT_EQ(c.request, LastData());
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(c.text, message);
    EXPECT_TRUE(TakeLog().contains(c.text));
  }
}

TEST_F(SessionOps, ReadWithOneByteTooManyLeavesTheOutputAlone) {
  Answer(0, Bytes({7, 7}));
  QString message;
  std::uint8_t seconds = 42;
  EXPECT_EQ(19, Drv().ReadSessionTimeout(Address, message, seconds));
  EXPECT_EQ(42, seconds);
  EXPECT_EQ(QStringLiteral("Длина поля таймаута сеанса работы не равна 1"), message);
  EXPECT_TRUE(TakeLog().contains(QStringLiteral("Ошибка: Длина поля таймаута сеанса работы не равна 1")));
}

TEST_F(SessionOps, PreviousConnectionTime) {
  QString message;
  TDateTime when = 0;
  ASSERT_EQ(0, Drv().ReadPreviousConnectionTime(Address, message, when)) << message.toStdString();
  EXPECT_EQ(Bytes({2}), LastData());
  EXPECT_NEAR(EncodeDateTime(2024, 3, 8, 17, 30, 5, 0), when, 1e-9);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Дата и время предыдущего подключения")));
}

TEST_F(SessionOps, SessionTimeoutTruncatesAndRefusesWhatOneByteCannotCarry) {
  struct Case {
    float seconds;
    int sent;  // -1: refused
  } cases[] = {{200.9f, 200}, {255.5f, 255}, {-0.5f, 0}, {300.7f, -1}, {256.0f, -1}, {-1.0f, -1},
               {std::numeric_limits<float>::quiet_NaN(), -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Emu().ClearRequests();
    QString message;
    const int result = Drv().WriteSessionTimeout(Address, message, c.seconds);
    if (c.sent < 0) {
      EXPECT_EQ(19, result);
      EXPECT_TRUE(message.startsWith(QStringLiteral("Значение вне допустимого диапазона: ")));
      EXPECT_EQ(0u, RequestCount());
    } else {
      ASSERT_EQ(0, result) << message.toStdString();
      EXPECT_EQ(Bytes({3, c.sent}), LastData());
      EXPECT_EQ(QStringLiteral("Установка таймаута сеанса работы. Операция успешно завершена!"), message);
    }
  }
}

TEST_F(SessionOps, TrapJournal) {
  Meter([](zovemu::TEmuMeterState& m) {
    TEmuBytes record(40);
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i);
    m.reading.session.trapRecords = {record};
  });
  QString message;
  std::uint8_t block[12] = {};
  ASSERT_EQ(0, Drv().ReadTrapJournalInfo(Address, message, 0, block));
  EXPECT_EQ(Bytes({0, 0}), LastData());
  EXPECT_EQ(1, block[1]);
  EXPECT_EQ(40, block[6]);

  QByteArray bytes = "old";
  const std::uint16_t request[3] = {0, 10, 20};
  TakeLog();
  ASSERT_EQ(0, Drv().ReadTrapJournalRecord(Address, message, request, bytes));
  EXPECT_EQ(Bytes({0, 0, 10, 0, 20, 0}), LastData());
  ASSERT_EQ(20, bytes.size());
  EXPECT_EQ(10, bytes[0]);
  EXPECT_TRUE(TakeLog().contains(QStringLiteral("Запрос записи журнала ловушек Q-92 с индексом 0, байты с 10 по 29")));

  ASSERT_EQ(0, Drv().ClearTrapJournal(Address, message));
  EXPECT_EQ(QStringLiteral("Журнал ловушек очищен"), message);
  EXPECT_TRUE(Emu().Meter(Address)->reading.session.trapRecords.empty());

  const std::uint16_t missing[3] = {5, 0, 4};
  EXPECT_EQ(6, Drv().ReadTrapJournalRecord(Address, message, missing, bytes));
  EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(SessionOps, SilentMeterKeepsTheNoAnswerText) {
  Emu().AddRule(zovemu::TEmuMatch::Any(), {zovemu::TEmuReply::Silence()});
  Drv().Timeout = 200;
  QString message;
  EXPECT_EQ(14, Drv().ClearTrapJournal(Address, message));
  EXPECT_TRUE(message.startsWith(QStringLiteral("Нет ответа от счетчика")));
}

}  // namespace

}  // namespace drvzovsc_sessiontest
