// GSM module and SMS settings against the emulated meter.

#include <gtest/gtest.h>

#include <functional>

#include "DriverLineKit.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/GsmSettingsCodec.h"

namespace drvzovsc_gsmtest {

using namespace drvtest;

namespace {

const QString Accepted = QStringLiteral("Ответ счетчика - Данные приняты корректно");

TEST(DrvzovscGsm, ChannelTypeAndConnectionModeTexts) {
  struct TCase {
    std::uint8_t stored;
    QString type, mode;
  };
  const std::vector<TCase> cases{
      {1, QStringLiteral("Тип канала GSM: GPRS"), QStringLiteral("Режим соединения GSM : по включению")},
      {2, QStringLiteral("Тип канала GSM: CSD"), QStringLiteral("Режим соединения GSM : ожидание звонка")},
      {3, QStringLiteral("Тип канала GSM: DATA"), QStringLiteral("Режим соединения GSM неопределен")},
      {0, QStringLiteral("Тип канала GSM неопределен"), QStringLiteral("Режим соединения GSM неопределен")},
  };
  TCommLine line;
  for (const TCase& c : cases) {
    QString message;
    ASSERT_EQ(line.Drv().WriteGsmModuleChannelType(TCommLine::Address, message, c.stored), 0);
    EXPECT_EQ(line.LastRequest().operation, 0);
    EXPECT_EQ(message, QStringLiteral("Установка типа канала GSM") + Done);
    ASSERT_EQ(line.Drv().WriteGsmModuleConnectionType(TCommLine::Address, message, c.stored), 0);
    EXPECT_EQ(line.LastRequest().operation, 3);
    std::uint8_t type = 99, mode = 99;
    ASSERT_EQ(line.Drv().ReadGsmModuleChannelType(TCommLine::Address, message, type), 0);
    EXPECT_EQ(message, c.type);
    EXPECT_EQ(type, c.stored);
    ASSERT_EQ(line.Drv().ReadGsmModuleConnectionType(TCommLine::Address, message, mode), 0);
    EXPECT_EQ(message, c.mode);
    EXPECT_EQ(mode, c.stored);
    EXPECT_EQ(line.LastRequest().classId, 37);
    EXPECT_TRUE(line.LastData().empty());
  }
}

TEST(DrvzovscGsm, ValuesWriteAndReadBack) {
  TCommLine line;
  QString message;
  ASSERT_EQ(line.Drv().WriteGsmModuleIpPort(TCommLine::Address, message, 5050), 0);
  EXPECT_EQ(line.LastData(), Bytes({0xBA, 0x13}));
  std::uint32_t port = 0;
  ASSERT_EQ(line.Drv().ReadGsmModuleIpPort(TCommLine::Address, message, port), 0);
  EXPECT_EQ(port, 5050u);
  EXPECT_EQ(message, QStringLiteral("IP порт: 5050"));

  const std::uint32_t packed = 1u << 24 | 2u << 16 | 3u << 8 | 4u;
  ASSERT_EQ(line.Drv().WriteGsmModuleResetTimeout(TCommLine::Address, message, packed), 0);
  EXPECT_EQ(line.LastData(), Bytes({0x01, 0x2D, 0x02, 0x2D, 0x03, 0x2D, 0x04}));
  std::uint32_t readPacked = 0;
  ASSERT_EQ(line.Drv().ReadGsmModuleResetTimeout(TCommLine::Address, message, readPacked), 0);
  EXPECT_EQ(readPacked, packed);
  EXPECT_EQ(message, QStringLiteral("Таймаут по сбросу - дней: 1 часов: 2 минут: 3 секунд: 4"));

  ASSERT_EQ(line.Drv().WriteGsmModuleSmsAntiSpam(TCommLine::Address, message, 1), 0);
  EXPECT_EQ(message, QStringLiteral("Установка использования защиты от спам-фильтров СМС") + Done);
  std::uint8_t flag = 0;
  ASSERT_EQ(line.Drv().ReadGsmModuleSmsAntiSpam(TCommLine::Address, message, flag), 0);
  EXPECT_EQ(message, QStringLiteral("Защита от спам-фильтров используется"));

  ASSERT_EQ(line.Drv().WriteSmsCoding(TCommLine::Address, message, 1), 0);
  EXPECT_EQ(line.LastData(), Bytes({2, 1}));
  EXPECT_EQ(line.LastRequest().object, 80);
  ASSERT_EQ(line.Drv().ReadSmsCoding(TCommLine::Address, message, flag), 0);
  EXPECT_EQ(message, QStringLiteral("Кодировка СМС: кириллица"));
  ASSERT_EQ(line.Drv().WriteSmsServiceInfoFlag(TCommLine::Address, message, 0), 0);
  ASSERT_EQ(line.Drv().ReadSmsServiceInfoFlag(TCommLine::Address, message, flag), 0);
  EXPECT_EQ(message, QStringLiteral("Служебная информация в СМС: дополнительная информация не передается"));

  ASSERT_EQ(line.Drv().WriteSmsEnergyPeriod(TCommLine::Address, 1440, message), 0);
  EXPECT_EQ(line.LastData(), Bytes({2, 0xA0, 0x05}));
  EXPECT_EQ(message, QStringLiteral("Период передачи энергии по СМС = 1440") + Done);
  std::uint16_t period = 0;
  ASSERT_EQ(line.Drv().ReadSmsEnergyPeriod(TCommLine::Address, message, period), 0);
  EXPECT_EQ(period, 1440);
}

TEST(DrvzovscGsm, LogOnlyReadsKeepTheAnswerText) {
  TCommLine line;
  line.ChangeComm([](zovemu::TEmuCommState& s) {
    s.gsm[{10, 1}] = {17, 5};
    s.gsm[{11, 1}] = {2};
    s.gsm[{9, 1}] = {3, 14};
    s.gsm[{14, 1}] = {30};
    s.gsm[{13, 1}] = {10};
  });
  QString message;
  line.TakeLog();
  std::uint16_t level = 0, version = 0;
  std::uint8_t sim = 0, sms = 0, gprs = 0;
  ASSERT_EQ(line.Drv().ReadGsmModuleSignalLevel(TCommLine::Address, level, message), 0);
  EXPECT_EQ(level, 17);
  EXPECT_EQ(message, Accepted);
  ASSERT_EQ(line.Drv().ReadGsmModuleSimState(TCommLine::Address, sim, message), 0);
  ASSERT_EQ(line.Drv().ReadGsmModuleSoftwareVersion(TCommLine::Address, version, message), 0);
  ASSERT_EQ(line.Drv().ReadGsmModuleSmsTimeout(TCommLine::Address, sms, message), 0);
  ASSERT_EQ(line.Drv().ReadGsmModuleGprsTimeout(TCommLine::Address, gprs, message), 0);
  EXPECT_EQ(message, Accepted);
  EXPECT_EQ(sim, 2);
  EXPECT_EQ(version, 0x0E03);
  EXPECT_EQ(sms, 30);
  EXPECT_EQ(gprs, 10);
  const QString log = line.TakeLog();
  for (const char* text : {"Уровень сигнала канала GSM: 17", "Состояние SIM канала GSM: 2",
                           "Версия ПО модуля GSM: 3.14", "Тайм-аут между СМС: 30", "Тайм-аут GPRS: 10"})
    EXPECT_TRUE(log.contains(QString::fromUtf8(text))) << text;

  const std::uint8_t seconds = 45;
  ASSERT_EQ(line.Drv().WriteGsmModuleSmsTimeout(TCommLine::Address, seconds, message), 0);
  EXPECT_EQ(message, QStringLiteral("Установка тайм-аута СМС") + Done);
  ASSERT_EQ(line.Drv().WriteGsmModuleGprsTimeout(TCommLine::Address, seconds, message), 0);
  EXPECT_EQ((line.Comm().gsm[{13, 1}]), TEmuBytes{45});
}

TEST(DrvzovscGsm, LengthTexts) {
  const std::vector<TLengthCase> cases{
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadGsmModuleChannelType(3, m, v);
       },
       QStringLiteral("Длина поля тип канала не равна 1")},
      {0,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadGsmModuleConnectionType(3, m, v);
       },
       QStringLiteral("Длина поля режим соединения не равна 1")},
      {4,
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t v = 0;
         return d.ReadGsmModuleIpPort(3, m, v);
       },
       QStringLiteral("Длина поля IP порта не равна 2")},
      {6,
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t v = 0;
         return d.ReadGsmModuleResetTimeout(3, m, v);
       },
       QStringLiteral("Длина поля таймаут по сбросу не равна 7")},
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadGsmModuleSmsAntiSpam(3, m, v);
       },
       QStringLiteral("Длина поля защита от спам-фильтров не равна 1")},
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadSmsCoding(3, m, v);
       },
       QStringLiteral("Длина поля кодировка СМС не равна 1")},
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadSmsServiceInfoFlag(3, m, v);
       },
       QStringLiteral("Длина поля служебная информация СМС не равна 1")},
      {1,
       [](TDrvZOVSC& d, QString& m) {
         std::uint16_t v = 0;
         return d.ReadSmsEnergyPeriod(3, m, v);
       },
       QStringLiteral("Длина поля данных периода передачи энергии по СМС != 2")},
      {3,
       [](TDrvZOVSC& d, QString& m) {
         std::uint16_t v = 0;
         return d.ReadGsmModuleSignalLevel(3, v, m);
       },
       QStringLiteral("Длина поля уровня сигнала GSM не равна 2")},
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadGsmModuleSimState(3, v, m);
       },
       QStringLiteral("Длина поля состояния SIM канала GSM не равна 1")},
      {1,
       [](TDrvZOVSC& d, QString& m) {
         std::uint16_t v = 0;
         return d.ReadGsmModuleSoftwareVersion(3, v, m);
       },
       QStringLiteral("Длина поля версия ПО модуля GSM не равна 2")},
      {0,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadGsmModuleSmsTimeout(3, v, m);
       },
       QStringLiteral("Длина поля тайм-аута СМС не равна 1")},
      {2,
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t v = 0;
         return d.ReadGsmModuleGprsTimeout(3, v, m);
       },
       QStringLiteral("Длина поля тайм-аута GPRS не равна 1")},
  };
  TCommLine line;
  ExpectLengthTexts(line, cases, 1);
}

TEST(DrvzovscGsm, TextsWriteClearAndReadBack) {
  struct TCase {
    const char* name;
    std::uint8_t object, writeOp, clearOp;
    std::function<int(TDrvZOVSC&, QString&, const QString&)> write;
    std::function<int(TDrvZOVSC&, QString&, QString&)> read;
    QString done, prefix;
  };
  const std::vector<TCase> cases{
      {"ip", 2, 0, 2,
       [](TDrvZOVSC& d, QString& m, const QString& t) { return d.WriteGsmModuleIpAddress(3, m, t); },
       [](TDrvZOVSC& d, QString& m, QString& t) { return d.ReadGsmModuleIpAddress(3, m, t); },
       QStringLiteral("Установка IP адреса"), QStringLiteral("IP адрес: ")},
      {"csd", 3, 0, 2,
       [](TDrvZOVSC& d, QString& m, const QString& t) { return d.WriteGsmModuleCsdPhone(3, m, t); },
       [](TDrvZOVSC& d, QString& m, QString& t) { return d.ReadGsmModuleCsdPhone(3, m, t); },
       QStringLiteral("Установка телефона GSD"), QStringLiteral("Телефон: ")},
      {"login", 3, 3, 5,
       [](TDrvZOVSC& d, QString& m, const QString& t) { return d.WriteGsmModuleInternetLogin(3, m, t); },
       [](TDrvZOVSC& d, QString& m, QString& t) { return d.ReadGsmModuleInternetLogin(3, m, t); },
       QStringLiteral("Установка логина интернет"), QStringLiteral("Логин ")},
      {"apn", 3, 9, 11,
       [](TDrvZOVSC& d, QString& m, const QString& t) { return d.WriteGsmModuleApn(3, m, t); },
       [](TDrvZOVSC& d, QString& m, QString& t) { return d.ReadGsmModuleApn(3, m, t); },
       QStringLiteral("Установка APN адреса интернет"), QStringLiteral("APN адрес интернет : ")},
  };
  TCommLine line;
  const QString text = QStringLiteral("internet.мтс.ru");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QString message, read;
    ASSERT_EQ(c.write(line.Drv(), message, text), 0);
    EXPECT_EQ(line.LastRequest().object, c.object);
    EXPECT_EQ(line.LastRequest().operation, c.writeOp);
    EXPECT_EQ(line.LastData(), Bytes(QByteArray("internet.\xEC\xF2\xF1.ru")));
    EXPECT_EQ(message, c.done + Done);
    ASSERT_EQ(c.read(line.Drv(), message, read), 0);
    EXPECT_EQ(read, text);
    EXPECT_EQ(message, c.prefix + text);
    ASSERT_EQ(c.write(line.Drv(), message, QString()), 0);
    EXPECT_EQ(line.LastRequest().operation, c.clearOp);
    EXPECT_TRUE(line.LastData().empty());
    ASSERT_EQ(c.read(line.Drv(), message, read), 0);
    EXPECT_TRUE(read.isEmpty());
  }
}

TEST(DrvzovscGsm, AnswerTextsEndAtZeroAndAt255Bytes) {
  TCommLine line;
  QString message, text;
  TEmuBytes withZero(20, 'A');
  withZero[5] = 0;
  line.Answer(0, withZero);
  ASSERT_EQ(line.Drv().ReadGsmModuleIpAddress(TCommLine::Address, message, text), 0);
  EXPECT_EQ(text, QStringLiteral("AAAAA"));
  line.Answer(0, TEmuBytes(300, 'B'));
  ASSERT_EQ(line.Drv().ReadGsmModuleApn(TCommLine::Address, message, text), 0);
  EXPECT_EQ(text.size(), 255);
}

TEST(DrvzovscGsm, RefusalsSendNothing) {
  TCommLine line;
  QString message;
  EXPECT_EQ(line.Drv().WriteGsmModuleIpPort(TCommLine::Address, message, 65536), 19);
  EXPECT_EQ(message, OutOfRangeText(QStringLiteral("IP порт"), QStringLiteral("65536")));
  EXPECT_EQ(line.Drv().WriteGsmModuleApn(TCommLine::Address, message, QString(257, QLatin1Char('a'))), 19);
  EXPECT_EQ(line.Drv().WriteGsmModuleCsdPhone(TCommLine::Address, message, QStringLiteral("\u4E2D")), 19);
  EXPECT_EQ(
      line.Drv().WriteGsmModuleInternetPassword(TCommLine::Address, message, QStringLiteral("pw\u4E2D")), 19);
  EXPECT_EQ(message, OutOfRangeText(QStringLiteral("Пароль интернет"), QStringLiteral("***")));
  const QString phones[5] = {QStringLiteral("1"), QString(), QString(), QString(),
                             QString(300, QLatin1Char('9'))};
  EXPECT_EQ(line.Drv().WriteGsmModulePhoneBook(TCommLine::Address, message, phones), 19);
  EXPECT_EQ(line.RequestCount(), 0u);
  // A text of exactly 256 characters fills the buffer and goes.
  EXPECT_EQ(line.Drv().WriteGsmModuleApn(TCommLine::Address, message, QString(256, QLatin1Char('a'))), 0);
}

TEST(DrvzovscGsm, PhoneBookRoundTrip) {
  TCommLine line;
  const QString phones[5] = {QStringLiteral("+79001112233"), QString(), QStringLiteral("112"), QString(),
                             QStringLiteral("8800")};
  QString message;
  ASSERT_EQ(line.Drv().WriteGsmModulePhoneBook(TCommLine::Address, message, phones), 0);
  std::vector<int> operations;
  for (const auto& record : line.Emu().Requests()) operations.push_back(record.frame.operation);
  EXPECT_EQ(operations, (std::vector<int>{0, 5, 6, 11, 12}));
  EXPECT_EQ(message, QStringLiteral("Установка телефона №5") + Done);
  QString read[5] = {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                     QStringLiteral("x")};
  ASSERT_EQ(line.Drv().ReadGsmModulePhoneBook(TCommLine::Address, message, read), 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(read[k], phones[k]) << k;
  EXPECT_EQ(message, QStringLiteral("Телефон №5 : 8800"));

  // A refusal of the third read keeps the texts after it.
  line.Emu().AddRule(zovemu::TEmuMatch::Op(37, 4, 7), {zovemu::TEmuReply::Answer(2)});
  QString partial[5] = {QString(), QString(), QStringLiteral("keep"), QStringLiteral("keep"), QString()};
  EXPECT_EQ(line.Drv().ReadGsmModulePhoneBook(TCommLine::Address, message, partial), 2);
  EXPECT_EQ(partial[0], phones[0]);
  EXPECT_EQ(partial[2], QStringLiteral("keep"));
}

TEST(DrvzovscGsm, ResetUsesOneAttemptAndRestoresTheSetting) {
  TCommLine line;
  line.Drv().Attempts = 3;
  QString message;
  ASSERT_EQ(line.Drv().ResetGsmModule(TCommLine::Address, message), 0);
  EXPECT_EQ(message, QStringLiteral("Сброс модема") + Done);
  EXPECT_EQ(line.Comm().gsmResets, 1);
  EXPECT_EQ(line.Drv().Attempts, 3);
  // Short only for the silent meter: an answer that comes is given the line's generous time, so
  // that a busy machine cannot turn it into a silence.
  line.Drv().Timeout = 200;
  line.Emu().ClearRequests();
  line.Emu().AddRule(zovemu::TEmuMatch::Op(37, 6, 0), {zovemu::TEmuReply::Silence()}, true);
  EXPECT_EQ(line.Drv().ResetGsmModule(TCommLine::Address, message), 14);
  EXPECT_EQ(line.RequestCount(), 1u);
  EXPECT_EQ(line.Drv().Attempts, 3);
}

TEST(DrvzovscGsm, ServiceParametersGoOnAfterAnUnknownCode) {
  TCommLine line;
  line.ChangeComm([](zovemu::TEmuCommState& s) {
    s.gsmService[0] = {1, 2, 3};
    s.gsmServiceCodes[1] = 40;
    s.gsmService[6] = {0x10, 0x27, 0, 0};
  });
  QString message;
  QStringList texts;
  std::vector<std::uint32_t> values;
  ASSERT_EQ(line.Drv().ReadGsmModuleServiceParams(TCommLine::Address, message, texts, values), 0);
  ASSERT_EQ(values.size(), 7u);
  ASSERT_EQ(texts.size(), 7);
  EXPECT_EQ(values[0], 3u * 65536 + 2 * 256 + 1);
  EXPECT_EQ(values[1], 0u);
  EXPECT_EQ(texts[1], QStringLiteral("Ошибка 40"));
  EXPECT_EQ(values[6], 10000u);
  EXPECT_EQ(message, QStringLiteral("Параметр 6 : 10000"));
  std::vector<std::pair<int, int>> requested;
  for (const auto& record : line.Emu().Requests())
    requested.emplace_back(record.frame.object, record.frame.operation);
  EXPECT_EQ(requested,
            (std::vector<std::pair<int, int>>{{7, 3}, {7, 4}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}));

  // Any other failure stops the reading; a length outside 1..4 too.
  line.ChangeComm([](zovemu::TEmuCommState& s) { s.gsmServiceCodes[2] = 2; });
  EXPECT_EQ(line.Drv().ReadGsmModuleServiceParams(TCommLine::Address, message, texts, values), 2);
  EXPECT_EQ(values.size(), 3u);
  line.ChangeComm([](zovemu::TEmuCommState& s) {
    s.gsmServiceCodes[2] = 0;
    s.gsmService[0] = {1, 2, 3, 4, 5};
  });
  EXPECT_EQ(line.Drv().ReadGsmModuleServiceParams(TCommLine::Address, message, texts, values), 19);
  EXPECT_EQ(message, QStringLiteral("Длина поля сервисного параметра больше 4 или 0"));
}

TEST(DrvzovscGsm, EchoedRequestAfterAFailureReportsOne) {
  // A meter that lacks the SMS settings returns the request's own text; the meter object reads 1 as
  // "no such setting" and goes on.
  TCommLine line;
  line.Emu().AddRule(zovemu::TEmuMatch::Op(9, 80, 1), {zovemu::TEmuReply::Raw(Bytes({0xC0, '2', 0xC0}))});
  QString message;
  std::uint8_t coding = 0;
  EXPECT_EQ(line.Drv().ReadSmsCoding(TCommLine::Address, message, coding), 1);
  // Another failure keeps its own code.
  line.Answer(9);
  EXPECT_EQ(line.Drv().ReadSmsCoding(TCommLine::Address, message, coding), 9);
}

TEST(DrvzovscGsm, PasswordStaysOutOfMessagesAndLogs) {
  TCommLine line;
  const QString password = QStringLiteral("Zq7Secret");
  QString message, read;
  ASSERT_EQ(line.Drv().WriteGsmModuleInternetPassword(TCommLine::Address, message, password), 0);
  EXPECT_EQ(line.LastRequest().operation, 6);
  EXPECT_EQ(line.LastData(), Bytes(password.toLatin1()));
  // The sent frame's dumps (driver and serial logs) show the password bytes as "**".
  const QByteArray logs = line.AllLogBytes();
  EXPECT_FALSE(logs.contains("5A 71 37 53 65 63 72 65 74"));
  EXPECT_FALSE(logs.contains("Zq7Secret"));
  line.TakeLog();
  ASSERT_EQ(line.Drv().ReadGsmModuleInternetPassword(TCommLine::Address, message, read), 0);
  EXPECT_EQ(read, password);
  EXPECT_EQ(message, QStringLiteral("Пароль *********"));
  EXPECT_FALSE(line.TakeLog().contains(password));
}

// Waits for the transaction to take the answer's secret ranges: its received dumps still show them.
TEST(DrvzovscGsm, PasswordOfReadsIsMaskedInReceivedDumps) {
  TCommLine line;
  line.ChangeComm([](zovemu::TEmuCommState& s) { s.gsm[{3, 7}] = Bytes(QByteArray("Zq7Secret")); });
  QString message, read;
  ASSERT_EQ(line.Drv().ReadGsmModuleInternetPassword(TCommLine::Address, message, read), 0);
  EXPECT_FALSE(line.AllLogBytes().contains("5A 71 37 53 65 63 72 65 74"));
}

class DrvzovscGsmLine : public ::testing::TestWithParam<TLineKind> {};

TEST_P(DrvzovscGsmLine, IpAddressWriteAndReadBack) {
  TCommLine line(GetParam());
  QString message, text;
  ASSERT_EQ(line.Drv().WriteGsmModuleIpAddress(TCommLine::Address, message, QStringLiteral("10.0.0.5")), 0);
  ASSERT_EQ(line.Drv().ReadGsmModuleIpAddress(TCommLine::Address, message, text), 0);
  EXPECT_EQ(text, QStringLiteral("10.0.0.5"));
  EXPECT_EQ(message, QStringLiteral("IP адрес: 10.0.0.5"));
}

INSTANTIATE_TEST_SUITE_P(Lines, DrvzovscGsmLine, ::testing::Values(TLineKind::Pty, TLineKind::Tcp),
                         drvtest::LineKindName);

}  // namespace

}  // namespace drvzovsc_gsmtest
