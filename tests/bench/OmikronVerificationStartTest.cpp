// "Старт" of a verification on the OMICRON test set (the simulated engine library): a run that ends
// early still lets the test set go and hides its status lamps.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

#include "BenchFormCUKit.h"
#include "OmikronKit.h"
#include "bench/Omikron.h"
#include "model/Channelzovsc.h"

namespace omikronverificationstarttest {

namespace {

class OmikronVerificationStart : public benchformtest::TBenchFormOnCU {
 protected:
  OmikronVerificationStart() : previousLibrary_(cmengine::LibraryPath()) {
    cmengine::SetLibraryPath(omikrontest::SimulatorPath);
    auto channel = std::make_unique<TChannelZovSc>();
    channel->Driver.SetComPort(3);
    channel->AddMeter(17);
    Channels.Channels.push_back(std::move(channel));
  }
  ~OmikronVerificationStart() override { cmengine::SetLibraryPath(previousLibrary_); }

 private:
  QString previousLibrary_;
};

TEST_F(OmikronVerificationStart, TheTestSetIsReleasedAfterARunThatEndedEarly) {
  ShowWith(3);
  TOmikron* omikron = BenchAs<TOmikron>(Form.ActiveBench());
  ASSERT_NE(omikron, nullptr);
  Form.PoverkaRadioButton->setChecked(true);
  Form.TestCheckListBox->item(0)->setCheckState(Qt::Checked);
  Form.SrcList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  Form.IncludeBtn->click();
  ASSERT_EQ(Form.DstList->count(), 1);

  // The script line that feeds the meters says stop: the run ends inside the bench preparation.
  bool heldDuringRun = false;
  bool lampsShown = false;
  QStringList lines;
  Form.VerificationCalls.ExecuteScriptLine = [&](const QString& line) {
    lines << line;
    heldDuringRun = omikron->Connected() && omikron->HoldsLibrary();
    lampsShown = !Form.ErrorPanelOmikron->isHidden();
    return -5;
  };
  Form.StartButton->click();

  EXPECT_EQ(lines, QStringList{QStringLiteral("set(100, 1, 0, 3)")});
  EXPECT_TRUE(heldDuringRun) << Form.LogsMemo->toPlainText().toStdString();
  EXPECT_TRUE(lampsShown);
  EXPECT_FALSE(omikron->Connected());
  EXPECT_FALSE(omikron->HoldsLibrary());
  EXPECT_TRUE(Form.ErrorPanelOmikron->isHidden());
  EXPECT_EQ(Form.RunLogFile, nullptr);
  EXPECT_FALSE(Progress.Visible());
  EXPECT_TRUE(TakeBoxes().isEmpty()) << "a stop by the script ends the run without a message of its own";
}

TEST_F(OmikronVerificationStart, TheOutputsGoOffJustBeforeTheTestSetIsLetGo) {
  omikrontest::TSimulatorControl sim{omikrontest::SimulatorPath};
  ASSERT_TRUE(sim.Usable());
  sim("reset");
  ShowWith(3);
  Form.PoverkaRadioButton->setChecked(true);
  Form.TestCheckListBox->item(0)->setCheckState(Qt::Checked);
  Form.SrcList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  Form.IncludeBtn->click();
  // A script line stops the run as a refused line or an overload's Cancel would.
  Form.VerificationCalls.ExecuteScriptLine = [&](const QString& line) {
    return Form.SendOmicronCommand(QStringLiteral("out:on")) && !line.isEmpty() ? -5 : 0;
  };
  Form.StartButton->click();

  const QStringList calls = sim.Record();
  const qsizetype unlock = calls.indexOf(QRegularExpression(QStringLiteral("CMDevUnlock\\(.*")));
  ASSERT_GT(unlock, 0) << calls.join(u'\n').toStdString();
  EXPECT_TRUE(calls[unlock - 1].contains(QStringLiteral(",out:off,"))) << calls[unlock - 1].toStdString();
  EXPECT_TRUE(calls.filter(QStringLiteral(",out:on,")).size() == 1);
  EXPECT_TRUE(Form.LogsMemo->toPlainText().contains(QStringLiteral("Выключение выходов установки: out:off")));
  TakeBoxes();
}

}  // namespace

}  // namespace omikronverificationstarttest
