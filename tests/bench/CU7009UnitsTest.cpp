// The error-measuring units through the emulated ЦУ7006: configuration, a place's result as an
// error or a verdict, replies that come late, never complete or are cancelled.
#include "CU7009Kit.h"

namespace cu7009unitstest {

namespace {

using cu7009test::TCU7009Test;
using TSourceFaults = zovemu::TCu7009Emulator::TSourceFaults;
using TPlace = zovemu::TCu7009Emulator::TPlaceResult;

TEST_F(TCU7009Test, ConfigurationStoresTheUnitsSettings) {
  ASSERT_NO_FATAL_FAILURE(Open());
  QString error;
  ASSERT_TRUE(bench_.ConfigureErrorUnits(12, 'A', 21739, 1600, 10, 1, error)) << error.toStdString();
  Settle();
  EXPECT_EQ(emu_.UnitSettings(),
            "17" "111111" "0" "57.70" "0.0001" "50.00" "0.000" "2" "A" "0021739" "001600" "00010" "1.00");
  EXPECT_TRUE(LogText(QStringLiteral("CU7009")).contains(QStringLiteral("Отправка настроечных параметров всем МВИП")));
}

TEST_F(TCU7009Test, APlacesResultBecomesItsError) {
  struct TCase {
    double emulated;  // the place's error, which the unit encodes
    const char* digits;
    double error;
  };
  const TCase cases[] = {{1.5, "00150", 1.5}, {10, "01000", 10}, {-0.01, "01001", -0.01},
                         {-1.5, "01150", -1.5}, {0, "00000", 0}};
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const TCase& c : cases) {
    emu_.SetPlace(2, TPlace{c.emulated, true, true});
    ASSERT_EQ(emu_.PlaceResultText(2, '1'), c.digits);
    double error = -100;
    bool noReading = true;
    QString text;
    EXPECT_TRUE(bench_.ReadUnitError(2, 230, 10, '1', 21739, 1600, 10, 1, error, text, &noReading)) << c.digits;
    EXPECT_NEAR(error, c.error, 1e-9) << c.digits;
    EXPECT_FALSE(noReading) << c.digits;
  }
  // The read request carries the place, the voltage and the settings.
  const std::vector<std::string> commands = Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "02" "111111" "0" "230.0" "0.0001" "50.00" "0.000" "1" "1" "0021739" "001600" "00010"
                             "1.00");
  EXPECT_TRUE(LogText(QStringLiteral("CU7009"))
                  .contains(QStringLiteral("Получено значение погрешности/результата теста от МВИП2 = 00000")));
}

TEST_F(TCU7009Test, AStartCurrentVerdictIsPassedOnlyFor32769) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const bool pass : {true, false}) {
    emu_.SetPlace(1, TPlace{0, pass, true});
    EXPECT_EQ(emu_.PlaceResultText(1, '3'), pass ? "32769" : "32768");
    bool passed = !pass;
    QString error;
    EXPECT_TRUE(bench_.ReadUnitTestResult(1, 230, 0, '3', 21739, 1600, 10, 600, passed, error));
    EXPECT_EQ(passed, pass);
  }
}

TEST_F(TCU7009Test, AReplyCompleteAfter600msIsTakenAtTheSecondLook) {
  ASSERT_NO_FATAL_FAILURE(Open());
  TSourceFaults late;
  late.replyDelayMs = 600;
  late.chunked = true;
  emu_.SetSourceFaults(late);
  emu_.SetPlace(1, TPlace{0.25, true, true});
  double error = 0;
  QString text;
  ASSERT_TRUE(bench_.ReadUnitError(1, 230, 10, '1', 1, 1, 1, 1, error, text)) << text.toStdString();
  EXPECT_NEAR(error, 0.25, 1e-9);
  // Counted from the last field's write: not at the first look (500 ms), at the second (1000 ms).
  const std::int64_t waited = Now() - bench_.Sender.LastWriteTime();
  EXPECT_EQ(waited, 1000);
}

TEST_F(TCU7009Test, ReadsThatGetNoResultGiveTheNoReadingError) {
  struct TCase {
    const char* what;
    TSourceFaults faults;
    const char* text;
  };
  const auto with = [](auto change) {
    TSourceFaults f;
    change(f);
    return f;
  };
  const TCase cases[] = {
      {"silent", with([](TSourceFaults& f) { f.silent = true; }), "Вышел таймаут ожидания ответа от установки..."},
      {"53 bytes", with([](TSourceFaults& f) { f.replyLength = 53; }), "Вышел таймаут ожидания ответа от установки..."},
      {"55 bytes", with([](TSourceFaults& f) { f.replyLength = 55; }), "Вышел таймаут ожидания ответа от установки..."},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const TCase& c : cases) {
    emu_.SetSourceFaults(c.faults);
    double error = 0;
    bool noReading = false;
    QString text;
    const std::int64_t sent = Now();
    EXPECT_TRUE(bench_.ReadUnitError(1, 230, 10, '1', 1, 1, 1, 1, error, text, &noReading)) << c.what;
    EXPECT_GE(Now() - sent, 4000) << c.what;
    EXPECT_EQ(error, 9.999) << c.what;
    EXPECT_TRUE(noReading) << c.what;
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.what;
    bool passed = true;
    QString verdictText;
    EXPECT_FALSE(bench_.ReadUnitTestResult(1, 230, 0, '3', 1, 1, 1, 1, passed, verdictText)) << c.what;
  }
  // A closed port: nothing read, the cause left as it was.
  emu_.SetSourceFaults({});
  QString noError;
  bench_.Deactivate(noError);
  double error = 0;
  bool noReading = false;
  QString text = QStringLiteral("before");
  EXPECT_TRUE(bench_.ReadUnitError(1, 230, 10, '1', 1, 1, 1, 1, error, text, &noReading));
  EXPECT_EQ(error, 9.999);
  EXPECT_TRUE(noReading);
  EXPECT_EQ(text, QStringLiteral("before"));
}

TEST_F(TCU7009Test, AResultThatIsNotAnIntegerIsNoReading) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::string reply = std::string(49, '0') + "1.5E2";
  QString text;
  // The emulator's units only send numbers: with the source silent, the reply is handed to the
  // receive path during the read's first wait, as the port would deliver it.
  TSourceFaults silent;
  silent.silent = true;
  emu_.SetSourceFaults(silent);
  zovtest::DuringWait(
      [&] { bench_.OnSourceReceive(&bench_.Com, reinterpret_cast<const std::uint8_t*>(reply.data()), 54); });
  double error = 0;
  bool noReading = false;
  EXPECT_TRUE(bench_.ReadUnitError(1, 230, 10, '1', 1, 1, 1, 1, error, text, &noReading));
  EXPECT_EQ(text, QStringLiteral("Не удалось получить значение результата теста (1.5E2)"));
  EXPECT_EQ(error, 9.999);
  EXPECT_TRUE(noReading);
}

TEST_F(TCU7009Test, ACancelDuringTheReadIsTheOnlyFalseOfReadUnitError) {
  ASSERT_NO_FATAL_FAILURE(Open());
  TSourceFaults silent;
  silent.silent = true;
  emu_.SetSourceFaults(silent);
  CancelInNextWait();
  double error = 0;
  bool noReading = true;
  QString text;
  EXPECT_FALSE(bench_.ReadUnitError(1, 230, 10, '1', 1, 1, 1, 1, error, text, &noReading));
  EXPECT_EQ(text, QStringLiteral("Операция отменена пользователем"));
  EXPECT_FALSE(noReading);
}

}  // namespace

}  // namespace cu7009unitstest
