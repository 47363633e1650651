// The meter clock step against emulated meters bound to the ЦУ6804М emulator: the operator's
// frequencies become RegCLOCK codes, each meter goes back to working mode and takes the computer's
// time, nothing is saved with SAVECFG; a cancel or a failure once the meter is in clock-setting mode
// leaves it in working mode wherever the meter still answers; Q56, Q64 and Q92 benches are not touched.
#include <gtest/gtest.h>

#include "ValueStepKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"

namespace setupclocktest {

namespace {

using calibration::PoverClock;
using calibration::RegCLOCK;
using calibration::StepClock;
using valuesteptest::TRegWrite;

constexpr std::uint8_t ClockClass = 5;  // set time: operation 6 (plain), 9 (IEC)

class SetupClockStep : public valuesteptest::TValueStepOnCU {
 protected:
  std::size_t TimeSets(std::uint8_t address) const {
    std::size_t n = 0;
    for (const zovemu::TEmuRecord& r : Meters.Requests())
      n += r.frame.address == address && r.frame.classId == ClockClass &&
           (r.frame.operation == 6 || r.frame.operation == 9);
    return n;
  }
};

TEST_F(SetupClockStep, EachQ48MeterGetsTheCodeOfItsFrequencyThenWorkingModeAndTheTime) {
  valuesteptest::TSeparatorScope comma(QLatin1Char(','));
  Bind(3, 0);
  Meters.ClearRequests();
  const QString typed[] = {QStringLiteral("512,0011"), QStringLiteral("513"), QStringLiteral("511.9989")};
  const std::uint32_t codes[] = {1, 31, 33};
  for (const QString& t : typed) Answer(t);

  EXPECT_TRUE(Form.SetupClock());

  for (std::uint8_t address = 1; address <= 3; ++address) {
    SCOPED_TRACE(int(address));
    const std::uint32_t code = codes[address - 1];
    EXPECT_EQ(Writes(address), (std::vector<TRegWrite>{{PoverClock, 1}, {RegCLOCK, code}, {PoverClock, 0}}))
        << "no SAVECFG: the meter keeps its clock code by itself";
    EXPECT_EQ(Reg(address, RegCLOCK), code);
    EXPECT_EQ(Reg(address, PoverClock), 0u);
    EXPECT_EQ(TimeSets(address), 1u);
    EXPECT_EQ(Meter(address - 1).AdeRegValues, (std::vector<ADERegVal>{ADERegVal(RegCLOCK, code)}));
  }
  EXPECT_EQ(States(StepClock), (std::vector<int>{1, 1, 1}));
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0].label, QStringLiteral("Введите значение частоты :"));
  EXPECT_EQ(Shown[0].proposed, QStringLiteral("512,0000"));
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.mid(0, 7), (QStringList{QStringLiteral("Счетчик 1 на канале 48"),
                                          QStringLiteral("Переключение в режим установки часов"),
                                          QStringLiteral("Частота 512,0011"),
                                          QStringLiteral("Запись в счетчик калибровочного коэффициента = 01"),
                                          QStringLiteral("Переключение в рабочий режим"),
                                          QStringLiteral("Установка текущего времени компьютера на счетчик"),
                                          QStringLiteral("Счетчик 2 на канале 48")}));
  EXPECT_TRUE(lines.contains(QStringLiteral("Запись в счетчик калибровочного коэффициента = 1F")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Запись в счетчик калибровочного коэффициента = 21")));
  EXPECT_EQ(lines.last(), QStringLiteral("Настройка завершена "));
  EXPECT_TRUE(RedLines().isEmpty());
}

TEST_F(SetupClockStep, CancelAtTheSecondMeterPutsItBackToWorkAndLeavesTheThirdAlone) {
  Bind(3, 0);
  Meters.ClearRequests();
  Answer(QStringLiteral("512"));
  Cancel();

  EXPECT_FALSE(Form.SetupClock());

  EXPECT_EQ(States(StepClock), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Writes(1), (std::vector<TRegWrite>{{PoverClock, 1}, {RegCLOCK, 0}, {PoverClock, 0}}));
  EXPECT_EQ(Writes(2), (std::vector<TRegWrite>{{PoverClock, 1}, {PoverClock, 0}}));
  EXPECT_EQ(Reg(2, PoverClock), 0u);
  EXPECT_EQ(TimeSets(2), 0u);
  EXPECT_EQ(RequestsTo(3), 0u);
  EXPECT_TRUE(Meter(1).AdeRegValues.empty());
  EXPECT_EQ(LogLines().mid(LogLines().size() - 2),
            (QStringList{QStringLiteral("Переключение в рабочий режим"), QStringLiteral("Установка часов отменена")}));
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Установка часов отменена")});
}

// Once the meter is in clock-setting mode, any failure first tries once to switch it back.
TEST_F(SetupClockStep, AFailureInClockSettingModeTriesOnceToSwitchTheMeterBack) {
  struct TCase {
    const char* name;
    bool cancel;                    // the operator cancels instead of typing 512.0033
    std::function<void()> fault;    // set while the operator measures
    int boxes;                      // warning boxes of a session that does not open
    std::vector<TRegWrite> writes;  // meter 1, refused ones too
    std::uint32_t modeAfter;        // PoverClock of meter 1 afterwards
    QString red;
  };
  const TCase cases[] = {
      {"session refused after the measurement", false, [this] { RefuseSessions(1); }, 1,
       {{PoverClock, 1}, {PoverClock, 0}}, 0, QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")},
      {"session refused after a cancel", true, [this] { RefuseSessions(1); }, 1,
       {{PoverClock, 1}, {PoverClock, 0}}, 0, QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")},
      {"RegCLOCK refused", false, [this] { Refuse(1, RegCLOCK, valuesteptest::WriteOp); }, 0,
       {{PoverClock, 1}, {RegCLOCK, 2}, {PoverClock, 0}}, 0, QStringLiteral("Ошибка при записи регистров!")},
      {"working mode refused: that write was the try", false,
       [this] { Refuse(1, PoverClock, valuesteptest::WriteOp, {2, 0}); }, 0,
       {{PoverClock, 1}, {RegCLOCK, 2}, {PoverClock, 0}}, 1, QStringLiteral("Ошибка при переключении в рабочий режим!")},
      {"meter clock refused", false,
       [this] { Meters.UpdateMeter(1, [](zovemu::TEmuMeterState& m) { m.reading.clock.refuseWrites = 7; }); }, 0,
       {{PoverClock, 1}, {RegCLOCK, 2}, {PoverClock, 0}}, 0, QStringLiteral("Ошибка при установки времени счечтика!")},
  };
  Bind(2, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    Meters.UpdateMeter(1, [](zovemu::TEmuMeterState& m) { m.reading.clock.refuseWrites = 0; });
    Meters.ClearRequests();
    Form.LogsMemo->clear();
    for (int i = 0; i < 2; ++i) Meter(i).CalibrationValues.fill(0);
    ExpectBoxes(c.boxes);
    if (c.cancel)
      Cancel(c.fault);
    else
      Answer(QStringLiteral("512.0033"), c.fault);

    EXPECT_FALSE(Form.SetupClock());

    EXPECT_EQ(Writes(1), c.writes);
    EXPECT_EQ(Reg(1, PoverClock), c.modeAfter);
    EXPECT_EQ(States(StepClock), (std::vector<int>{2, 0}));
    EXPECT_EQ(RequestsTo(2), 0u);
    EXPECT_EQ(RedLines(), QStringList{c.red});
    EXPECT_EQ(LogLines().last(), c.red) << "the step stops there";
    EXPECT_EQ(Hand.Pending(), 0u);
    zovtest::Prompts().CheckAllUsed();
  }
}

}  // namespace

}  // namespace setupclocktest
