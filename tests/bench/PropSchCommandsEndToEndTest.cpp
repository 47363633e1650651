// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal: the meter properties
// panel's commands as a new user tries them. A two-output meter gets "установить сигнал" on "ТУ 2" and
// shows the answer and the TS states of its mask; the display settings with only the period changed
// send one write and then the read-back; in the reprogramming mode a family-7 meter's trap journal is
// listed and cleared. The emulator's request lines (--verbose) are what was sent.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidgetItem>

#include "EmulatorProgramKit.h"
#include "panels/AuotMenuUnit.h"
#include "panels/PropSchUnit.h"
#include "panels/TrapEventUnit.h"
#include "panels/Tucmdparamunit.h"
#include "platform/Win1251.h"
#include "shell/ServiceModeKeys.h"
#include "shell/TreeViewMain.h"

namespace propschcommandsendtoendtest {

namespace {

using zovtest::Child;

constexpr int Com = 44;
const QByteArray TestReprogrammingCode = "{1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9}";

class PropSchCommandsEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void Start(const QStringList& arguments) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, QStringList({"--verbose"}) + arguments));
  }
  /// The user adds the channel and meter 1, selects the meter, logs on at level 1 and queries the panel.
  void MeterOnPanel(TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter);
    LogOnLevel1(form, QStringLiteral("anything"));
    ASSERT_TRUE(PropSchForm->isVisible());
    PropSchForm->QPropSchButton->click();
    ASSERT_TRUE(zovtest::Prompts().Records().empty());
    Sent();
  }
};

TEST_F(PropSchCommandsEndToEnd, TelecontrolShowsTheAnswerAndTheDisplayWritesOnlyThePeriod) {
  ASSERT_NO_FATAL_FAILURE(Start({"--family", "1:2"}));
  const auto user = [&](TMainForm& form) {
    ASSERT_NO_FATAL_FAILURE(MeterOnPanel(form));
    modals_.Then([](QDialog& d) {
      Child<QComboBox>(d, "NomTUComboBox")->setCurrentIndex(1);
      Child<QComboBox>(d, "TypeCmdComboBox")->setCurrentIndex(1);
      Child<QPushButton>(d, "OkButton")->click();
    });
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    PropSchForm->TULineButton->click();
    const auto boxes = zovtest::Prompts().Boxes();
    zovtest::Prompts().Clear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Обмен данными"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Маска TC 0x05"))) << boxes[0].text.toStdString();
    QStringList states;
    for (int column = 0; column < 4; ++column) states << PropSchForm->SostTS_SGrid->item(1, column)->text();
    EXPECT_EQ(states, (QStringList{"1", "0", "1", "0"}));
    EXPECT_TRUE(Sent().contains(QStringLiteral("class 15 object 1 operation 6")));

    modals_.ThenForm([](QWidget& w) {
      Child<QSpinBox>(w, "PeriodAuotMenuCSpinEdit")->setValue(7);
      Child<QPushButton>(w, "OkButton")->click();
    });
    PropSchForm->SetAuotMenuButton->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    const QStringList sent = Sent();
    const QStringList writes = sent.filter(QStringLiteral(" operation 2"));
    EXPECT_EQ(writes, QStringList{QStringLiteral("class 9 object 32 operation 2")});
    const qsizetype write = sent.indexOf(writes.value(0));
    EXPECT_TRUE(sent.mid(write).contains(QStringLiteral("class 9 object 32 operation 1"))) << "the read-back";
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

TEST_F(PropSchCommandsEndToEnd, TheTrapJournalIsListedAndCleared) {
  ASSERT_NO_FATAL_FAILURE(Start({"--family", "1:7", "--trap", "1:3:300"}));
  // The reprogramming mode: its key file beside the program and the code in the settings.
  QFile settings(TSettingsFile::DefaultPath());
  ASSERT_TRUE(settings.open(QIODevice::Append));
  settings.write(EncodeWin1251(QStringLiteral("\r\n[ServiceAccess]\r\nReprogrammingCode=") +
                               QString::fromLatin1(TestReprogrammingCode) + QStringLiteral("\r\n")));
  settings.close();
  QDir().mkpath(QFileInfo(ReprogrammingKeyFileName()).absolutePath());
  QFile key(ReprogrammingKeyFileName());
  ASSERT_TRUE(key.open(QIODevice::WriteOnly));
  key.write(TestReprogrammingCode);
  key.close();
  const auto user = [&](TMainForm& form) {
    ASSERT_TRUE(form.ChannelList.ReprogrammingMode);
    ASSERT_NO_FATAL_FAILURE(MeterOnPanel(form));
    ASSERT_TRUE(PropSchForm->trapBtn->isVisible());
    ASSERT_TRUE(PropSchForm->trapBtn->isEnabled());
    QString listed;
    modals_.Then([&](QDialog& d) {
      listed = Child<QPlainTextEdit>(d, "recordsMemo")->toPlainText();
      Child<QPushButton>(d, "Button1")->click();
    });
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Yes);
    PropSchForm->trapBtn->click();
    EXPECT_TRUE(listed.startsWith(QStringLiteral("Record 0:\ntrap 0\n"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Record 2:\ntrap 2")));
    EXPECT_EQ(zovtest::Prompts().Boxes().size(), 1u) << "the question only";
    zovtest::Prompts().Clear();
    EXPECT_TRUE(Sent().contains(QStringLiteral("class 6 object 2 operation 6")));
    EXPECT_FALSE(PropSchForm->trapBtn->isEnabled());
    // The meter's journal is empty: a new query finds no record.
    PropSchForm->QPropSchButton->click();
    EXPECT_FALSE(PropSchForm->trapBtn->isEnabled());
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace propschcommandsendtoendtest
