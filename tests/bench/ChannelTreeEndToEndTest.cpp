// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal that the settings file
// maps to a COM number. The user adds an RS485 channel on that port, searches addresses 1 to 20, sees
// the meters with their factory numbers (and the note for the one with a password), adds them, sets
// the access level for new meters, closes the window, starts again on the same program folder and
// finds the tree as it was; the password chosen for the run is not in the settings file.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidgetItem>

#include "EmulatorProgramKit.h"
#include "model/Baseschzovsc.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace channeltreeendtoendtest {

namespace {

using zovtest::Child;

constexpr int Com = 40;
const char* const LockedMeterPassword = "secret7";
/// What the user types in the access-level dialog; it must never reach the settings file.
const QString RunPassword = QStringLiteral("Zq7#pw");

const QStringList Pages = {
    "Текущие данные",      "Энергия",    "Время",     "Журналы событий", "Массив срезов мощности",
    "Тарифное расписание", "Данные ПКЭ", "Данные ТИТ"};

class ChannelTreeEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, {"--address", "3", "--address", "7", "--address", "12",
                                                "--password", QStringLiteral("7:") + LockedMeterPassword,
                                                "--serial", "3:00000000000003", "--serial",
                                                "12:00000000000012"}));
  }

  /// The channel nodes under "Каналы связи", and below each its meters with their page nodes.
  static QStringList TreeText(const TMainForm& form) {
    QStringList lines;
    const QTreeWidgetItem* root = form.TreeViewMain->topLevelItem(0);
    for (int c = 0; c < root->childCount(); ++c) {
      const QTreeWidgetItem* channel = root->child(c);
      lines << channel->text(0);
      for (int m = 0; m < channel->childCount(); ++m) {
        const QTreeWidgetItem* meter = channel->child(m);
        QStringList pages;
        for (int p = 0; p < meter->childCount(); ++p) pages << meter->child(p)->text(0);
        lines << QStringLiteral("  ") + meter->text(0) +
                     (pages == Pages ? QString() : QStringLiteral(" !pages"));
      }
    }
    return lines;
  }
};

const QStringList ExpectedTree = {"Канал 1",     "  Счетчик 1", "Канал 40",
                                  "  Счетчик 3", "  Счетчик 7", "  Счетчик 12"};

TEST_F(ChannelTreeEndToEnd, ChannelAndFoundMetersAreAddedAndStillThereAfterARestart) {
  QStringList listed;
  int restartedChannelPort = 0;
  ASSERT_EQ(RunAndClose([&](TMainForm& form) {
              // An RS485 channel on the mapped port.
              AddRs485Channel(form);
              ASSERT_EQ(form.TreeViewMain->currentItem()->text(0), QStringLiteral("Канал 40"));

              // Addresses 1 to 20, a short wait for the silent ones.
              modals_.Then([&](QDialog& d) {
                Child<QSpinBox>(d, "BegAdrCSpinEdit")->setValue(1);
                Child<QSpinBox>(d, "EndAdrCSpinEdit")->setValue(20);
                Child<QRadioButton>(d, "AdrDiapRadBut")->setChecked(true);
                Child<QSpinBox>(d, "TaAnswCSpinEdit")->setValue(200);
                Child<QSpinBox>(d, "RepCountCSE")->setValue(1);
                Child<QToolButton>(d, "FindBitBtn")->click();
                auto* found = Child<QTableWidget>(d, "CntListView");
                for (int row = 0; row < found->rowCount(); ++row)
                  listed << found->item(row, 0)->text() + QLatin1Char('|') + found->item(row, 1)->text();
                Child<QPushButton>(d, "OkButton")->click();
              });
              ClickToolButton(form, "actFindCounter");
              EXPECT_EQ(TreeText(form), ExpectedTree);

              // The access level for meters added from now on, through the real dialog.
              form.TreeViewMain->SelectItem(form.TreeViewMain->topLevelItem(0)->child(1)->child(0));
              modals_.Then([](QDialog& d) {
                auto* password = Child<QLineEdit>(d, "PassEdit");
                EXPECT_EQ(password->echoMode(), QLineEdit::Password);
                Child<QComboBox>(d, "UserLevelComboBox")->setCurrentIndex(1);
                password->setText(RunPassword);
                Child<QPushButton>(d, "L1ChangeBitBtn")->click();
              });
              form.Action(QStringLiteral("actChangeLevelAccessForNewCounters"))->trigger();
              ASSERT_NE(form.ChannelList.CurrentMeter, nullptr);
              EXPECT_EQ(form.ChannelList.CurrentMeter->Address, 3);
              EXPECT_EQ(form.ChannelList.CurrentMeter->AccessLevel, 1);
              EXPECT_EQ(GetDefaultMeterPassword(), RunPassword);
            }),
            0);
  EXPECT_EQ(listed, QStringList({"3|00000000000003", "7|установлен пароль", "12|00000000000012"}));
  EXPECT_EQ(modals_.Seen(), QStringList({"ConnectionParameterForm", "AddSchForm", "UsersChangeForm"}));

  ASSERT_EQ(RunAndClose([&](TMainForm& form) {
              EXPECT_EQ(TreeText(form), ExpectedTree);
              restartedChannelPort = form.ChannelList.Channels.back()->Driver.GetComPort();
            }),
            0);
  EXPECT_EQ(restartedChannelPort, Com);
  const QByteArray settings = settingstest::ReadBytes(TSettingsFile::DefaultPath());
  EXPECT_FALSE(settings.contains(RunPassword.toLatin1()));
  EXPECT_TRUE(settings.contains(QStringLiteral("COM%1=").arg(Com).toLatin1()));
}

}  // namespace

}  // namespace channeltreeendtoendtest
