// The whole program, offscreen, with the technological key beside it and four meters of
// zov-meter-emulator found on one RS485 channel: the bench form on its tree node with four tabs, the ЦУ6804М's limit
// of three bound meters, and "Далее >>" to the next step.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

#include "EmulatorProgramKit.h"
#include "bench/CntTestNSetupFrm.h"
#include "platform/ProgramFolder.h"
#include "shell/ServiceAccess.h"

namespace cnttestnsetupfrmendtoendtest {

namespace {

constexpr int Com = 47;

class CntTestNSetupFrmEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        StartEmulator(Com, {"--address", "3", "--address", "4", "--address", "5", "--address", "6"}));
    // The technological key: beside the program, its first line the mode's code.
    const QString key = TechnologicalKeyFileName(ProgramFileName());
    QDir().mkpath(QFileInfo(key).absolutePath());
    QFile file(key);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(DefaultTechnologicalCode) + "\r\n");
  }
};

TEST_F(CntTestNSetupFrmEndToEnd, TheBenchFormBindsUpToTheBenchsLimitAndGoesOn) {
  const int code = RunAndClose([&](TMainForm& form) {
    AddRs485Channel(form);
    modals_.Then([](QDialog& d) {
      zovtest::Child<QSpinBox>(d, "BegAdrCSpinEdit")->setValue(3);
      zovtest::Child<QSpinBox>(d, "EndAdrCSpinEdit")->setValue(6);
      zovtest::Child<QRadioButton>(d, "AdrDiapRadBut")->setChecked(true);
      zovtest::Child<QSpinBox>(d, "TaAnswCSpinEdit")->setValue(500);
      zovtest::Child<QSpinBox>(d, "RepCountCSE")->setValue(1);
      zovtest::Child<QToolButton>(d, "FindBitBtn")->click();
      zovtest::Child<QPushButton>(d, "OkButton")->click();
    });
    ClickToolButton(form, "actFindCounter");

    const QList<QTreeWidgetItem*> nodes = form.TreeViewMain->findItems(
        QStringLiteral("Настройка и поверка"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_TRUE(form.ChannelList.TechnologicalMode) << "the key was not taken";
    ASSERT_EQ(nodes.size(), 1);
    form.TreeViewMain->SelectItem(nodes[0]);
    auto* bench = form.findChild<TCntTestNSetupForm*>(QStringLiteral("CntTestNSetupForm"));
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(bench->isVisible());
    QStringList tabs;
    for (int i = 0; i < bench->PageControl->count(); ++i) {
      if (bench->PageControl->isTabVisible(i)) tabs << bench->PageControl->tabText(i);
    }
    EXPECT_EQ(tabs, QStringList({"Параметры", "Настройка и поверка счетчика", "Работа с установкой", "Сервис"}));
    for (const QLabel* label : form.findChildren<QLabel*>()) {
      if (label->isVisible()) {
        EXPECT_NE(label->text(), QStringLiteral("ещё не реализовано"));
      }
    }

    QRadioButton* cu6804m = nullptr;
    for (QRadioButton* choice : bench->findChildren<QRadioButton*>()) {
      if (choice->text() == QStringLiteral("ЦУ6804М")) cu6804m = choice;
    }
    ASSERT_NE(cu6804m, nullptr);
    cu6804m->click();
    ASSERT_GE(bench->SrcList->count(), 4);
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    for (int i = 0; i < 4; ++i) {
      bench->SrcList->setCurrentRow(0);
      bench->IncludeBtn->click();
    }
    EXPECT_EQ(bench->DstList->count(), 3);
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Установка одновременно работает только с 3 счетчиками"));
    zovtest::Prompts().Clear();

    bench->PageControl->setCurrentIndex(0);
    bench->NextButton->click();
    EXPECT_EQ(bench->PageControl->tabText(bench->PageControl->currentIndex()),
              QStringLiteral("Настройка и поверка счетчика"));
  });
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace cnttestnsetupfrmendtoendtest
