// A whole OMICRON verification run, as the operator starts it: "Омикрон" chosen, three emulated meters
// bound (their readings and pulses following the simulated test set's outputs, one of them off by 3 %),
// the simulator as the engine library, the sample bench configuration, the shipped automatic scripts,
// every item ticked, "Старт".
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <atomic>
#include <mutex>

#include "bench/Omikron.h"
#include "bench/OmikronKit.h"
#include "bench/verification/VerificationMetersKit.h"
#include "model/Schzovsc_ClockHook.h"
#include "platform/Win1251.h"
#include "support/CmcMeterCoupling.h"

namespace {

/// Time passes by being waited for, as on the jump clock, but only while no meter line has a request
/// in flight: a wait for a meter's answer waits in real time for it.
class TLineAwareJumpClock final : public TClock {
 public:
  TDateTime Now() override { return 45366.5 + double(ns_.load()) / 86400e9; }
  std::int64_t SteadyMs() override { return ns_.load() / 1000000; }
  std::int64_t SteadyNs() override { return ns_.load(); }
  void Sleep(std::int64_t ms) override { Move(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    for (;;) {
      if (pred()) return true;
      if (timeoutMs < 0) {
        cv.wait_for(lock, std::chrono::milliseconds(1));
        continue;
      }
      if (Quiet()) {
        Move(timeoutMs);
        return pred();
      }
      cv.wait_for(lock, std::chrono::milliseconds(1));
    }
  }
  std::function<bool()> Probe;
  std::function<void(std::int64_t)> OnMove;

 private:
  bool Quiet() { return !Probe || Probe(); }
  void Move(std::int64_t ms) {
    if (ms <= 0) return;
    ns_ += ms * 1000000;
    if (OnMove) OnMove(ms * 1000000);
  }
  std::atomic<std::int64_t> ns_{0};
};

class OmicronEndToEnd : public verificationtest::TVerificationMeters {
 protected:
  OmicronEndToEnd() : previousLibrary_(cmengine::LibraryPath()) {
    cmengine::SetLibraryPath(omikrontest::SimulatorPath);
  }
  ~OmicronEndToEnd() override {
    if (TCUManage* bench = Form.ActiveBench()) bench->BoundMeters.clear();
    cmengine::SetLibraryPath(previousLibrary_);
  }
  void TearDown() override {
    zovtest::Prompts().Clear();
    TVerificationMeters::TearDown();
  }
  QStringList SimCommands() {
    QStringList commands;
    const QStringList calls = DecodeWin1251(QByteArray::fromStdString(Sim("record?"))).split(u'\n');
    for (const QString& call : calls) {
      if (!call.startsWith(QStringLiteral("CMExec("))) continue;
      const qsizetype first = call.indexOf(u',');
      const qsizetype second = call.indexOf(u',', first + 1);
      const qsizetype last = call.lastIndexOf(u',');
      commands << call.mid(second + 1, last - second - 1);
    }
    return commands;
  }

  omikrontest::TSimulatorControl Sim{omikrontest::SimulatorPath};

 private:
  QString previousLibrary_;
};

TEST_F(OmicronEndToEnd, AStartedRunWalksTheScriptAndJudgesEachMeter) {
  ASSERT_TRUE(Sim.Usable());
  Sim("reset");
  Sim("clock manual");
  const QString shipped = QFileInfo(QStringLiteral(ZOV_PROGRAM)).path();
  QDir().mkpath(Home.File(QStringLiteral("Scripts")));
  for (const QFileInfo& file : QDir(shipped + QStringLiteral("/Scripts")).entryInfoList({"*.csv"}, QDir::Files))
    ASSERT_TRUE(QFile::copy(file.filePath(), Home.File(QStringLiteral("Scripts/") + file.fileName())));
  zovtest::Prompts().SetOperator([](const zovtest::TPromptRecord&) { return TPromptAnswer::Ok; });
  RegisterSetTimeInPoverka([] {});
  ASSERT_NO_FATAL_FAILURE(BindWith({verificationtest::Family1(), verificationtest::Family1(), verificationtest::Family1()}));
  MarkParamsRead();
  const std::vector<void*> meters = Bench().BoundMeters;
  zovemu::TCmcMeterCoupling coupling(Meters, [this](const std::string& line) { return Sim(line); });
  const double errors[] = {0, 3, 0};
  for (std::uint8_t a = 1; a <= 3; ++a) coupling.Place(a, a, 1000, errors[a - 1]);
  ShowWith(3);
  ASSERT_NE(BenchAs<TOmikron>(Form.ActiveBench()), nullptr);
  Form.ActiveBench()->BoundMeters = meters;

  TLineAwareJumpClock clock;
  TDrvZOVSC* driver = &static_cast<TChannelZovSc*>(Channels.Channels.front().get())->Driver;
  clock.Probe = [driver] { return !TDrvZOVSCTestAccess::AwaitsLine(*driver); };
  clock.OnMove = [this](std::int64_t ns) { Sim("advance " + std::to_string(double(ns) / 1e9)); };
  TClockScope scope(clock);

  Form.ConfigFileName = shipped + QStringLiteral("/Omicron/BenchConfigSample.csv");
  Form.UseChosenScript = false;
  QString mask(Form.TestCheckListBox->count(), QLatin1Char('1'));
  std::uint32_t bits = 0;
  for (int k = 0; k < Form.TestCheckListBox->count(); ++k) {
    Form.TestCheckListBox->item(k)->setCheckState(Qt::Checked);
    bits |= 1u << k;
  }
  Form.OmicronTestMask = mask;
  Form.TestMask = bits;
  // The clock test asks a frequency counter on a line of its own: not this run's subject.
  Form.VerificationCalls.RunClockTest = [](bool, int, int) { return true; };
  Form.VerificationCalls.CloseFrequencyCounter = [] {};
  Form.VerificationCalls.WriteOmicronProtocol = [](TSchZovSc*, int) { return true; };
  Form.VerificationCalls.SendVerificationReport = [](const TDataForSQL&) { return true; };
  Sim("record-clear");
  Form.RunVerification();
  const QStringList log = LogLines();
  const std::string all = log.join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Подгружаем файл Q64_230_05.csv"))) << all;
  const QStringList captions = log.filter(QStringLiteral("Считали строчку <<test("));
  EXPECT_EQ(captions, (QStringList{"Считали строчку <<test(StartAmparage)>>.", "Считали строчку <<test(Samohod)>>.",
                                   "Считали строчку <<test(AmparageMeasurementError)>>.",
                                   "Считали строчку <<test(VoltageMeasurementError)>>.",
                                   "Считали строчку <<test(PowerMeasurementError:0)>>.",
                                   "Считали строчку <<test(PowerMeasurementError:1)>>."}))
      << all;
  EXPECT_TRUE(log.contains(QStringLiteral("Скрипт закончился"))) << all;
  // The meter off by 3 % fails where it is judged; the exact ones pass.
  int failedBy3 = 0;
  for (const QString& line : log) {
    if (line.endsWith(QStringLiteral("Текущая ошибка: 3"))) {
      ++failedBy3;
      EXPECT_TRUE(line.contains(QStringLiteral("Тест не пройден"))) << line.toStdString();
    }
    if (line.endsWith(QStringLiteral("Текущая ошибка: 0"))) {
      EXPECT_FALSE(line.contains(QStringLiteral("не пройден"))) << line.toStdString();
    }
  }
  EXPECT_GT(failedBy3, 0) << all;
  EXPECT_FALSE(SimCommands().isEmpty());
}

}  // namespace
