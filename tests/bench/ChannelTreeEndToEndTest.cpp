// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal that the settings file
// maps to a COM number. The user adds an RS485 channel on that port, searches addresses 1 to 20, sees
// the meters with their factory numbers (and the note for the one with a password), adds them, sets
// the access level for new meters, closes the window, starts again on the same program folder and
// finds the tree as it was; the password chosen for the run is not in the settings file.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "bench/ProgramStart.h"
#include "model/Baseschzovsc.h"
#include "platform/ComPortMap.h"
#include "shell/MainWForm.h"
#include "shell/SettingsKit.h"
#include "shell/TreeViewMain.h"
#include "support/ModalHand.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace {

using zovtest::Child;

constexpr int Com = 40;
const char* const LockedMeterPassword = "secret7";
/// What the user types in the access-level dialog; it must never reach the settings file.
const QString RunPassword = QStringLiteral("Zq7#pw");

const QStringList Pages = {
    "Текущие данные",      "Энергия",    "Время",     "Журналы событий", "Массив срезов мощности",
    "Тарифное расписание", "Данные ПКЭ", "Данные ТИТ"};

class ChannelTreeEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    zovtest::Prompts().Clear();
    ClearComPortOverrides();
    emulator_.setProgram(QStringLiteral(ZOV_METER_EMULATOR));
    emulator_.setArguments({"--pty", "--address", "3", "--address", "7", "--address", "12", "--password",
                            QStringLiteral("7:") + LockedMeterPassword, "--serial", "3:00000000000003",
                            "--serial", "12:00000000000012"});
    emulator_.start();
    ASSERT_TRUE(emulator_.waitForStarted(10000));
    while (!emulator_.canReadLine()) ASSERT_TRUE(emulator_.waitForReadyRead(10000));
    const QString path = QString::fromUtf8(emulator_.readLine()).trimmed();
    settingstest::WriteBytes(
        TSettingsFile::DefaultPath(),
        settingstest::Cp1251({"[ComPortMap]", QStringLiteral("COM%1=%2").arg(Com).arg(path)}));
    previousPassword_ = GetDefaultMeterPassword();
    previousLevel_ = GetDefaultAccessLevel();
  }
  void TearDown() override {
    SetDefaultMeterAccess(previousPassword_, previousLevel_);
    ClearComPortOverrides();
    emulator_.terminate();
    EXPECT_TRUE(emulator_.waitForFinished(10000));
    EXPECT_EQ(emulator_.exitCode(), 0);
    EXPECT_EQ(modals_.Pending(), 0u);
    zovtest::Prompts().CheckAllUsed();
  }

  /// Runs the program until its loop, lets the user work in the shown window, then closes it.
  int RunAndClose(const std::function<void(TMainForm&)>& user) {
    TStartHooks hooks;
    hooks.RunLoop = [&](TMainForm& form) {
      form.show();
      user(form);
      form.close();
      return 0;
    };
    return RunProgram(hooks);
  }

  /// Clicks the tool bar's button of the action, as the user does.
  static void ClickToolButton(TMainForm& form, const char* action) {
    auto* button =
        qobject_cast<QToolButton*>(form.atbCounterTools->widgetForAction(form.Action(QLatin1String(action))));
    ASSERT_NE(button, nullptr) << action;
    button->click();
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

  zovtest::TFreshHome home_;
  QProcess emulator_;
  zovtest::TModalHand modals_;
  QString previousPassword_;
  int previousLevel_ = 0;
};

const QStringList ExpectedTree = {"Канал 1",     "  Счетчик 1", "Канал 40",
                                  "  Счетчик 3", "  Счетчик 7", "  Счетчик 12"};

TEST_F(ChannelTreeEndToEnd, ChannelAndFoundMetersAreAddedAndStillThereAfterARestart) {
  QStringList listed;
  int restartedChannelPort = 0;
  ASSERT_EQ(RunAndClose([&](TMainForm& form) {
              // An RS485 channel on the mapped port.
              modals_.Then([](QDialog& d) {
                Child<QSpinBox>(d, "ComPortNumSpinEdit")->setValue(Com);
                auto* kinds = Child<QComboBox>(d, "TypeChComboBox");
                kinds->setCurrentIndex(0);
                emit kinds->activated(0);
                Child<QPushButton>(d, "ApplyBitBtn")->click();
              });
              ClickToolButton(form, "actAddChannel");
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
