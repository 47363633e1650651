// A whole OMICRON verification run, as the operator starts it: "Омикрон" chosen, three emulated meters
// bound (their readings and pulses following the simulated test set's outputs, one of them off by 3 %),
// the simulator as the engine library, the sample bench configuration, the shipped automatic scripts,
// every item ticked, "Старт".
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include "bench/Omikron.h"
#include "bench/OmikronKit.h"
#include "bench/verification/VerificationMetersKit.h"
#include "model/Schzovsc_ClockHook.h"
#include "support/CmcMeterCoupling.h"
#include "support/AutoAdvanceClock.h"

namespace omicronendtoendtest {

namespace {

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
  for (const QFileInfo& file :
       QDir(shipped + QStringLiteral("/Scripts")).entryInfoList({"*.csv"}, QDir::Files))
    ASSERT_TRUE(QFile::copy(file.filePath(), Home.File(QStringLiteral("Scripts/") + file.fileName())));
  RegisterSetTimeInPoverka([] {});
  ASSERT_NO_FATAL_FAILURE(
      BindWith({verificationtest::Family1(), verificationtest::Family1(), verificationtest::Family1()}));
  MarkParamsRead();
  const std::vector<void*> meters = Bench().BoundMeters;
  zovemu::TCmcMeterCoupling coupling(Meters, [this](const std::string& line) { return Sim(line); });
  const double errors[] = {0, 3, 0};
  // The pulse outputs give what these meters' identity says they give, and what the program reads.
  constexpr int VerificationConstant = 10000;
  const auto wire = [&](bool reactive) {
    for (std::uint8_t a = 1; a <= 3; ++a) coupling.Place(a, a, VerificationConstant, errors[a - 1], reactive);
  };
  wire(false);
  // The operator confirms every box, and moves the test set's inputs to the meters' reactive pulse
  // outputs when the script asks for it.
  QStringList boxes;
  zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) {
    boxes << box.text;
    if (box.text == QStringLiteral("Подключите реактивные импульсные выходы счетчиков к входам установки"))
      wire(true);
    return TPromptAnswer::Ok;
  });
  ShowWith(3);
  ASSERT_NE(BenchAs<TOmikron>(Form.ActiveBench()), nullptr);
  Form.ActiveBench()->BoundMeters = meters;

  // Time passes by being waited for, but a wait for a meter's answer waits in real time for it.
  zovtest::TJumpClock clock;
  TDrvZOVSC* driver = &static_cast<TChannelZovSc*>(Channels.Channels.front().get())->Driver;
  clock.Quiet = [driver] { return !TDrvZOVSCTestAccess::AwaitsLine(*driver); };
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
  EXPECT_EQ(captions,
            (QStringList{"Считали строчку <<test(StartAmparage)>>.", "Считали строчку <<test(Samohod)>>.",
                         "Считали строчку <<test(AmparageMeasurementError)>>.",
                         "Считали строчку <<test(VoltageMeasurementError)>>.",
                         "Считали строчку <<test(PowerMeasurementError:0)>>.",
                         "Считали строчку <<test(PowerMeasurementError:1)>>."}))
      << all;
  EXPECT_TRUE(log.contains(QStringLiteral("Скрипт закончился"))) << all;
  EXPECT_EQ(log.filter(QStringLiteral("Постоянная счетчика %1").arg(VerificationConstant)).size(), 3) << all;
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
  EXPECT_EQ(boxes.filter(QStringLiteral("реактивные")).size(), 1) << boxes.join(u'|').toStdString();

  // Every energy record, the phase rows, the total and the pulse test of both energy sections, judges a
  // meter by its own error: the erring meter fails each one by its 3 %, the exact ones pass.
  const struct {
    const char* section;
    const TOmicronResultLists<TestOmikronEnergy>& lists;
    std::size_t records;
  } sections[] = {{"active", Form.ActivePowerResults, 5}, {"reactive", Form.ReactivePowerResults, 4}};
  for (const auto& section : sections) {
    ASSERT_EQ(section.lists.size(), 3u) << section.section;
    for (std::size_t m = 0; m < 3; ++m) {
      const std::vector<TestOmikronEnergy>& records = section.lists[m];
      EXPECT_EQ(records.size(), section.records) << section.section << " meter " << m << "\n" << all;
      for (std::size_t r = 0; r < records.size(); ++r) {
        EXPECT_EQ(records[r].Passed, errors[m] == 0) << section.section << " meter " << m << " record " << r;
        EXPECT_NEAR(records[r].Error, errors[m], 0.05)
            << section.section << " meter " << m << " record " << r;
      }
    }
  }
  EXPECT_FALSE(omikrontest::SentCommands(Sim).isEmpty());
}

}  // namespace

}  // namespace omicronendtoendtest
