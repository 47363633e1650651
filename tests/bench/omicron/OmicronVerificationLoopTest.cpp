// The test loop of a verification run on the OMICRON test set, against emulated meters, with the
// test set's run, its script lines, the clock test and the protocol writers replaced by doubles that
// write a "test: ..." line into the log.
#include <gtest/gtest.h>

#include <QListWidget>

#include "bench/Omikron.h"
#include "bench/OmikronKit.h"
#include "bench/verification/VerificationMetersKit.h"
#include "model/CUManage.h"
#include "model/Schzovsc_ClockHook.h"

namespace omicronverificationlooptest {

namespace {

const QString ModeStep = QStringLiteral("Установка режима поверки счетчиков...");
const QString Clock14 = QStringLiteral("Поверка часов реального времени счетчика...");
const QString Defaults = QStringLiteral("Установка параметров счетчика по-умолчанию...");
const QString DefaultsDone = QStringLiteral("Установка параметров счетчика по-умолчанию завершена");
const QString Telemetry = QStringLiteral("Снятие режима поверки на счетчиках...");
const QString End = QStringLiteral("Конец поверки");

class OmicronVerificationLoop : public verificationtest::TVerificationMeters {
 protected:
  OmicronVerificationLoop() : previousLibrary_(cmengine::LibraryPath()) {
    cmengine::SetLibraryPath(omikrontest::SimulatorPath);
  }
  ~OmicronVerificationLoop() override {
    RegisterSetTimeInPoverka({});
    if (TCUManage* bench = Form.ActiveBench()) bench->BoundMeters.clear();
    cmengine::SetLibraryPath(previousLibrary_);
  }
  void TearDown() override {
    zovtest::Prompts().Clear();
    TVerificationMeters::TearDown();
  }
  /// The loop's lines: from the verification-mode step to the telemetry step, steps and doubles.
  QStringList LoopLines() const {
    static const QStringList order{ModeStep, Clock14, Defaults, DefaultsDone, Telemetry};
    QStringList lines;
    bool started = false;
    for (const QString& line : LogLines()) {
      started = started || line == ModeStep;
      if (started && (order.contains(line) || line.startsWith(QStringLiteral("test: ")))) lines << line;
      if (line == Telemetry) break;
    }
    return lines;
  }

 private:
  QString previousLibrary_;
};

// On the OMICRON test set the first ticked item runs every test of the set; the clock test (item 6,
// ticked in the list) and the default parameters (item 7 of the OMICRON mask) follow it, and the
// loop ends there.
TEST_F(OmicronVerificationLoop, OnTheOmicronTheClockAndTheDefaultsFollowTheTestSetsRun) {
  struct TCase {
    const char* name;
    std::vector<int> items;
    QStringList lines;
  };
  const QString omicron = QStringLiteral("test: omicron");
  const QString clock = QStringLiteral("test: clock 1 0 1");
  const QString close = QStringLiteral("test: counter closed");
  const TCase cases[] = {
      {"6 and 7", {0, 6, 7}, {ModeStep, omicron, Clock14, clock, close, Defaults, DefaultsDone, Telemetry}},
      {"6 only", {0, 6}, {ModeStep, omicron, Clock14, clock, close, Telemetry}},
      {"7 only", {0, 7}, {ModeStep, omicron, Defaults, DefaultsDone, Telemetry}},
      {"neither", {0}, {ModeStep, omicron, Telemetry}},
  };
  AcknowledgeWarnings();
  RegisterSetTimeInPoverka([] {});
  ASSERT_NO_FATAL_FAILURE(BindWith({verificationtest::Family1(), verificationtest::Family1(), verificationtest::Family1()}));
  MarkParamsRead();
  const std::vector<void*> meters = Bench().BoundMeters;
  ShowWith(3);
  ASSERT_NE(BenchAs<TOmikron>(Form.ActiveBench()), nullptr);
  Form.ActiveBench()->BoundMeters = meters;
  int runs = 0;
  Form.VerificationCalls.ExecuteScriptLine = [](const QString&) { return 0; };
  Form.VerificationCalls.RunOmicronVerification = [&] {
    ++runs;
    Form.AddLog(omicron, false, TCntTestNSetupForm::clWindowText);
    return true;
  };
  Form.VerificationCalls.RunClockTest = [&](bool onOmicron, int a, int b) {
    Form.AddLog(QStringLiteral("test: clock %1 %2 %3").arg(onOmicron).arg(a).arg(b), false, TCntTestNSetupForm::clWindowText);
    return true;
  };
  Form.VerificationCalls.CloseFrequencyCounter = [&] { Form.AddLog(close, false, TCntTestNSetupForm::clWindowText); };
  Form.VerificationCalls.WriteOmicronProtocol = [](TSchZovSc*, int) { return true; };
  Form.VerificationCalls.SendVerificationReport = [](const TDataForSQL&) { return true; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    runs = 0;
    QString mask(Form.TestCheckListBox->count(), QLatin1Char('0'));
    for (int k = 0; k < Form.TestCheckListBox->count(); ++k)
      Form.TestCheckListBox->item(k)->setCheckState(Qt::Unchecked);
    std::uint32_t bits = 0;
    for (int item : c.items) {
      Form.TestCheckListBox->item(item)->setCheckState(Qt::Checked);
      mask[item] = QLatin1Char('1');
      bits |= 1u << item;
    }
    Form.OmicronTestMask = mask;
    Form.LogsMemo->clear();
    Form.TestMask = bits;
    Form.RunVerification();
    EXPECT_EQ(LoopLines(), c.lines) << LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(runs, 1) << "the test set runs once, at the first ticked item";
    EXPECT_TRUE(LogLines().contains(End)) << LogLines().join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace

}  // namespace omicronverificationlooptest
