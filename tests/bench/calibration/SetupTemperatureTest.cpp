// The temperature sensor step against emulated meters bound to the ЦУ6804М emulator: the offset
// formula at its edges as the meters receive it, one room temperature for every meter, the failures
// (all black and silent), and the series that the clock and temperature steps leave alone.
#include <gtest/gtest.h>

#include "ValueStepKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_SetupTemperature.h"

namespace setuptemperaturetest {

namespace {

using calibration::SAVECFG;
using calibration::StepClock;
using calibration::StepTemperature;
using calibration::TEMP;
using calibration::TEMPOS;
using valuesteptest::TRegWrite;

using TSetupTemperatureStep = valuesteptest::TValueStepOnCU;

TEST(TemperatureOffset, TruncatesTowardZeroAndRefusesWhatDoesNotFit32Bits) {
  struct TCase {
    double room;
    std::int32_t reading, offset;
    const char* text;
  } const cases[] = {
      {23.0, 7, 2, "2 0x02"},
      {20.5, 7, 0, "0 0x00"},
      {10.0, 8, -14, "4294967282 0xFFFFFFF2"},
      {20.9, 0, 20, "20 0x14"},
      {-40.0, -5, -25, "4294967271 0xFFFFFFE7"},
      {0.0, -715827882, 2147483646, "2147483646 0x7FFFFFFE"},
      {0.0, 715827882, -2147483646, "2147483650 0x80000002"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TemperatureOffset(c.room, c.reading), c.offset) << c.room << " " << c.reading;
    EXPECT_EQ(TemperatureOffsetText(c.offset), QString::fromLatin1(c.text));
  }
  // Three units of a reading beyond a third of the 32-bit range no longer fit a register.
  EXPECT_THROW(TemperatureOffset(0.0, -715827883), calibration::TCalibrationError);
  EXPECT_THROW(TemperatureOffset(3e9, 0), calibration::TCalibrationError);
}

TEST_F(TSetupTemperatureStep, TheMeterGetsTheOffsetOfTheRoomTemperatureAndSavesIt) {
  valuesteptest::TSeparatorScope comma(QLatin1Char(','));
  struct TCase {
    const char* typed;
    std::int32_t reading, offset;
    const char* shown;  // the offset in the log
  } const cases[] = {
      {"23,0", 7, 2, "2 0x02"},
      {"20,5", 7, 0, "0 0x00"},
      {"10", 8, -14, "4294967282 0xFFFFFFF2"},
  };
  Bind(1, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    SetReg(1, TEMP, std::uint32_t(c.reading));
    SetReg(1, SAVECFG, 0);
    Meter(0).AdeRegValues.clear();
    Meter(0).CalibrationValues.fill(0);
    Meters.ClearRequests();
    Form.LogsMemo->clear();
    Answer(QString::fromLatin1(c.typed));

    EXPECT_TRUE(Form.SetupTemperature());

    const auto offset = std::uint32_t(c.offset);
    EXPECT_EQ(Writes(1), (std::vector<TRegWrite>{{TEMPOS, offset}, {SAVECFG, 1}}));
    EXPECT_EQ(Reg(1, TEMPOS), offset);
    EXPECT_EQ(Meter(0).AdeRegValues, (std::vector<ADERegVal>{ADERegVal(TEMPOS, offset)}));
    EXPECT_EQ(States(StepTemperature), std::vector<int>{1});
    double room = 0;
    ASSERT_TRUE(TryStrToFloat(QString::fromLatin1(c.typed), room));
    EXPECT_EQ(LogLines(),
              (QStringList{QStringLiteral("Счетчик 1 на канале 48"),
                           QStringLiteral("Температурный коэффициент : ") + QString::number(c.reading),
                           QStringLiteral("Температура введенная оператором ") + FloatToStr(room),
                           QStringLiteral("Запись в счетчик калибровочного коэффициента = ") + QString::fromLatin1(c.shown),
                           QStringLiteral("Сохранение параметров счетчика..."), QStringLiteral("Настройка завершена ")}));
  }
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0].label, QStringLiteral("Введите значение температуры в помещении:"));
  EXPECT_EQ(Shown[0].proposed, QStringLiteral("23,0"));
}

TEST_F(TSetupTemperatureStep, OneRoomTemperatureServesEveryMeterInTurn) {
  Bind(3, 0);
  const std::int32_t readings[] = {7, 8, -3};
  const std::int32_t offsets[] = {-11, -14, 19};
  for (std::uint8_t a = 1; a <= 3; ++a) SetReg(a, TEMP, std::uint32_t(readings[a - 1]));
  Meters.ClearRequests();
  Answer(QStringLiteral("10"));

  EXPECT_TRUE(Form.SetupTemperature());

  EXPECT_EQ(Shown.size(), 1u);
  for (std::uint8_t a = 1; a <= 3; ++a) {
    SCOPED_TRACE(int(a));
    const auto offset = std::uint32_t(offsets[a - 1]);
    EXPECT_EQ(Writes(a), (std::vector<TRegWrite>{{TEMPOS, offset}, {SAVECFG, 1}}));
    EXPECT_EQ(Meter(a - 1).AdeRegValues, (std::vector<ADERegVal>{ADERegVal(TEMPOS, offset)}));
  }
  EXPECT_EQ(States(StepTemperature), (std::vector<int>{1, 1, 1}));
}

TEST_F(TSetupTemperatureStep, AFailureStopsTheStepWithABlackLine) {
  const QString writeFailure = QStringLiteral("Ошибка при записи регистров!");
  struct TCase {
    const char* name;
    std::function<void()> fault;
    int boxes;
    std::vector<int> states;
    std::vector<TRegWrite> writes1;  // meter 1
    QString last;                    // the last log line, or its beginning when `prefix`
    bool prefix;
    std::size_t recorded1;           // entries of meter 1's register list
  };
  const TCase cases[] = {
      {"session refused at meter 2", [this] { RefuseSessions(2); }, 1, {1, 2},
       {{TEMPOS, 2}, {SAVECFG, 1}}, QStringLiteral("Не удалось открыть сеанс обмена со счетчиком"), false, 1},
      {"TEMP unreadable", [this] { Refuse(1, TEMP, valuesteptest::ReadOp); }, 0, {2, 0}, {},
       QStringLiteral("Не удалось считать температурный коэффициент : "), true, 0},
      {"TEMPOS refused", [this] { Refuse(1, TEMPOS, valuesteptest::WriteOp); }, 0, {2, 0}, {{TEMPOS, 2}},
       writeFailure, false, 0},
      {"save refused", [this] { Refuse(1, SAVECFG, valuesteptest::WriteOp); }, 0, {2, 0},
       {{TEMPOS, 2}, {SAVECFG, 1}, {SAVECFG, 1}, {SAVECFG, 1}}, writeFailure + QLatin1Char(' '), true, 1},
      {"room temperature beyond 32 bits", [] {}, 0, {2, 0}, {},
       QStringLiteral("Возникла ситуация деления на ноль! : ") + QString::fromUtf8(calibration::OutOfInt32Text), false, 0},
  };
  Bind(2, 0);
  for (std::uint8_t a = 1; a <= 2; ++a) SetReg(a, TEMP, 7);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    Meters.ClearRequests();
    Form.LogsMemo->clear();
    for (int i = 0; i < 2; ++i) {
      Meter(i).CalibrationValues.fill(0);
      Meter(i).AdeRegValues.clear();
    }
    c.fault();
    ExpectBoxes(c.boxes);
    Answer(c.last.startsWith(QStringLiteral("Возникла")) ? QStringLiteral("3e9") : QStringLiteral("23"));

    EXPECT_FALSE(Form.SetupTemperature());

    EXPECT_EQ(States(StepTemperature), c.states);
    EXPECT_EQ(Writes(1), c.writes1);
    EXPECT_EQ(Meter(0).AdeRegValues.size(), c.recorded1);
    const QString last = LogLines().last();
    if (c.prefix)
      EXPECT_TRUE(last.startsWith(c.last) && last.size() > c.last.size()) << last.toStdString();
    else
      EXPECT_EQ(last, c.last);
    EXPECT_TRUE(RedLines().isEmpty()) << "every line of this step is black";
    zovtest::Prompts().CheckAllUsed();
  }
}

TEST_F(TSetupTemperatureStep, ACancelledDialogEndsTheStepBeforeAnyMeter) {
  Bind(2, 0);
  Meters.ClearRequests();
  Cancel();
  EXPECT_FALSE(Form.SetupTemperature());
  EXPECT_EQ(Meters.RequestCount(), 0u);
  EXPECT_EQ(States(StepTemperature), (std::vector<int>{0, 0}));
  EXPECT_TRUE(LogLines().isEmpty());
}

// The clock and temperature steps on a bench of another series: one line, nothing asked, no meter
// touched, the meters' states as the run left them.
TEST_F(TSetupTemperatureStep, OtherSeriesGetOneLineAndNoExchange) {
  struct TCase {
    bool (TCntTestNSetupForm::*step)();
    int stepIndex;
    int family;
    QString line;
  };
  const QString notNeeded = QStringLiteral("Данная настройка для счетчиков Жув %1 не требуется");
  const TCase cases[] = {
      {&TCntTestNSetupForm::SetupClock, StepClock, 1, notNeeded.arg(QStringLiteral("Q56"))},
      {&TCntTestNSetupForm::SetupClock, StepClock, 2, QStringLiteral("Счетчик Q64 не поддерживает настройку часов ")},
      {&TCntTestNSetupForm::SetupClock, StepClock, 7, QStringLiteral("Счетчик Q92 не поддерживает настройку часов ")},
      {&TCntTestNSetupForm::SetupTemperature, StepTemperature, 1, notNeeded.arg(QStringLiteral("Q56"))},
      {&TCntTestNSetupForm::SetupTemperature, StepTemperature, 2, notNeeded.arg(QStringLiteral("Q64"))},
      {&TCntTestNSetupForm::SetupTemperature, StepTemperature, 7, notNeeded.arg(QStringLiteral("Q92"))},
  };
  Bind(2, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    for (int i = 0; i < 2; ++i) {
      Meter(i).DevInfo.Build(0, QStringLiteral("0123456789"), std::uint8_t(c.family), 0);
      Meter(i).CalibrationValues.fill(0);
    }
    Meters.ClearRequests();
    Form.LogsMemo->clear();

    EXPECT_TRUE((Form.*c.step)());

    EXPECT_EQ(LogLines(), QStringList{c.line});
    EXPECT_EQ(Meters.RequestCount(), 0u);
    EXPECT_EQ(States(c.stepIndex), (std::vector<int>{0, 0}));
    EXPECT_TRUE(Meter(0).AdeRegValues.empty());
    EXPECT_TRUE(Shown.empty()) << "no dialog";
  }
}

}  // namespace

}  // namespace setuptemperaturetest
