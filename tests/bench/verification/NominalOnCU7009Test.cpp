// The bench at nominal on the ЦУ7009, as a verification run sets it before the clock test and the
// default parameters and when it closes: the source gets the voltage and 1 A on all six phases in
// one voltage-error set-up, then the bench settles for 15 s before the run goes on. The emulated
// installation runs on the test's clock, so the 15 s pass in no time.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "bench/BenchFormCUKit.h"
#include "bench/CU7009.h"
#include "bench/CU7009Kit.h"
#include "support/CuBenchEmulator7009.h"

namespace nominaloncu7009test {

namespace {

using cu7009test::SourceCom;
using cu7009test::WattmeterCom;

class NominalOnCU7009 : public benchformtest::TBenchFormOnCU {
 protected:
  NominalOnCU7009() {
    SetClock(&Recording);
    SetComPortDevicePath(SourceCom, QString::fromStdString(Cu7009.SourcePath()));
    SetComPortDevicePath(WattmeterCom, QString::fromStdString(Cu7009.WattmeterPath()));
    Clock.AddQuietProbe([this] { return Cu7009.Idle() && Cu7009.PendingToDriver() == 0; });
    // A field handed to the sender is on its way even while the line is still quiet.
    Clock.AddQuietProbe([this] { return !Recording.UiHeld(); });
  }
  ~NominalOnCU7009() override {
    if (TCU7009* bench = BenchAs<TCU7009>(Channels.CU7009.get())) {
      QString error;
      bench->Deactivate(error);
    }
    Clock.ClearProbes();
    SetComPortDevicePath(SourceCom, QString());
    SetComPortDevicePath(WattmeterCom, QString());
    SetClock(&Clock);
  }

  cu7009test::TRecordingClock Recording{Clock};
  zovemu::TCu7009Emulator Cu7009{EmuClock};
};

TEST_F(NominalOnCU7009, TheSourceTakesBothValuesThenTheBenchSettlesFifteenSeconds) {
  ShowWith(2);
  auto* bench = BenchAs<TCU7009>(Form.ActiveBench());
  ASSERT_NE(bench, nullptr);
  bench->SetSourcePort(SourceCom);
  bench->SetWattmeterPort(WattmeterCom);
  QString error;
  ASSERT_TRUE(bench->Activate(error)) << error.toStdString();
  for (int i = 0; i < 3; ++i) bench->Delay(100);
  // The older source is stopped first when the voltage changes, and takes 8 s for that.
  struct TCase {
    bool high;
    std::int64_t ms;
  };
  const TCase cases[] = {{true, 15000}, {false, 8000 + 15000}, {false, 15000}};
  for (const TCase& c : cases) {
    const bool high = c.high;
    SCOPED_TRACE(testing::Message() << high << " " << c.ms);
    Cu7009.ClearRecords();
    Form.LogsMemo->clear();
    const std::int64_t started = Clock.SteadyMs();

    EXPECT_TRUE(Form.SetNominalOnAllPhases(high));

    const std::int64_t took = Clock.SteadyMs() - started;
    EXPECT_EQ(took, c.ms) << "the settling pause is 15 s, the set-up a moment";
    EXPECT_FALSE(Cu7009.SourceCommands().empty()) << "the source was not set";
    EXPECT_TRUE(Form.LogsMemo->toPlainText().contains(QStringLiteral("Установка напряжения = %1 В, тока = 1 А, на все фазы")
                                                          .arg(high ? 200 : 100)));
    EXPECT_FALSE(Form.LogsMemo->toPlainText().contains(QStringLiteral("Не удалось")));
    // A plain line: no empty one before it.
    EXPECT_FALSE(Form.LogsMemo->toPlainText().startsWith(u'\n'));
    EXPECT_FALSE(Form.LogsMemo->toPlainText().contains(QStringLiteral("\n\n")));
  }
}

}  // namespace

}  // namespace nominaloncu7009test
