// The whole program, offscreen, against zov-meter-emulator on a pseudo-terminal that the settings file
// maps to a COM number: starts the emulator, writes the mapping, keeps the default meter access the
// tests change, and on teardown checks the emulator ended cleanly and no dialog or answer was left.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <functional>

#include "app/ProgramStart.h"
#include "model/Baseschzovsc.h"
#include "platform/ComPortMap.h"
#include "platform/Win1251.h"
#include "shell/MainWForm.h"
#include "shell/ServiceModeKeys.h"
#include "shell/SettingsKit.h"
#include "shell/TreeViewMain.h"
#include "support/ModalHand.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace benchtest {

class TEmulatorProgramTest : public ::testing::Test {
 protected:
  /// Starts the emulator with --pty and the arguments, and maps COM `com` to the path it prints.
  /// Call as ASSERT_NO_FATAL_FAILURE(StartEmulator(...)) from SetUp.
  void StartEmulator(int com, const QStringList& arguments) {
    StartEmulatorProgram(QStringLiteral(ZOV_METER_EMULATOR), com, QStringList({"--pty"}) + arguments);
  }
  /// The same with another emulator program (e.g. zov-bench-emulator), which prints its path first.
  void StartEmulatorProgram(const QString& program, int com, const QStringList& arguments) {
    zovtest::Prompts().Clear();
    ClearComPortOverrides();
    emulator_.setProgram(program);
    emulator_.setArguments(arguments);
    emulator_.start();
    ASSERT_TRUE(emulator_.waitForStarted(10000));
    const QString path = ReadLine();
    ASSERT_FALSE(path.isEmpty());
    firstLine_ = path;
    com_ = com;
    settingstest::WriteBytes(
        TSettingsFile::DefaultPath(),
        settingstest::Cp1251({"[ComPortMap]", QStringLiteral("COM%1=%2").arg(com).arg(path)}));
  }
  /// For peers the test runs in its own process (emulators on the test's clock) instead of an
  /// emulator program: maps each COM number to its device path in the settings file, as
  /// StartEmulatorProgram does; `com_` is the first.
  void MapPorts(const QList<QPair<int, QString>>& ports) {
    zovtest::Prompts().Clear();
    ClearComPortOverrides();
    QStringList lines({QStringLiteral("[ComPortMap]")});
    for (const auto& [com, path] : ports) lines << QStringLiteral("COM%1=%2").arg(com).arg(path);
    settingstest::WriteBytes(TSettingsFile::DefaultPath(), settingstest::Cp1251(lines));
    com_ = ports.value(0).first;
    inProcessPeers_ = true;
  }
  void TearDown() override {
    ResetDefaultMeterAccess();
    ClearComPortOverrides();
    if (!inProcessPeers_) {
      emulator_.terminate();
      EXPECT_TRUE(emulator_.waitForFinished(10000));
      EXPECT_EQ(emulator_.exitCode(), 0);
    }
    EXPECT_EQ(modals_.Pending(), 0u);
    zovtest::Prompts().CheckAllUsed();
  }

  /// The emulator's next output line; empty when none came in time.
  QString ReadLine() {
    while (!emulator_.canReadLine())
      if (!emulator_.waitForReadyRead(10000)) return {};
    return QString::fromUtf8(emulator_.readLine()).trimmed();
  }
  /// How many requests the emulator has received, as it says on SIGUSR1.
  int Requests() {
    ::kill(static_cast<pid_t>(emulator_.processId()), SIGUSR1);
    const QStringList words = ReadLine().split(QLatin1Char(' '));
    return words.size() >= 2 && words[0] == QLatin1String("requests") ? words[1].toInt() : -1;
  }

  /// Runs the program until its loop, lets the user work in the shown window, then closes it.
  static int RunAndClose(const std::function<void(TMainForm&)>& user) {
    TStartHooks hooks;
    hooks.RunLoop = [&](TMainForm& form) {
      form.show();
      user(form);
      // The user may have closed it already.
      if (form.isVisible()) form.close();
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

  /// The user adds an RS485 channel on `com` (by default the emulator's port) with the tool bar's button.
  void AddRs485Channel(TMainForm& form, int com = 0) {
    modals_.Then([com = com != 0 ? com : com_](QDialog& d) {
      zovtest::Child<QSpinBox>(d, "ComPortNumSpinEdit")->setValue(com);
      auto* kinds = zovtest::Child<QComboBox>(d, "TypeChComboBox");
      kinds->setCurrentIndex(0);
      emit kinds->activated(0);
      zovtest::Child<QPushButton>(d, "ApplyBitBtn")->click();
    });
    ClickToolButton(form, "actAddChannel");
  }
  /// The user adds an RS485 channel and, through the add-by-address dialog, the meter at `address`;
  /// the meter's node, or null when the channel did not get exactly that one meter.
  QTreeWidgetItem* AddMeterByAddress(TMainForm& form, int address = 1) {
    AddRs485Channel(form);
    QTreeWidgetItem* channel = form.TreeViewMain->currentItem();
    if (channel == nullptr) return nullptr;
    modals_.Then([address](QDialog& d) {
      zovtest::Child<QSpinBox>(d, "cxSpinEdit1")->setValue(address);
      zovtest::Child<QPushButton>(d, "OkButton")->click();
    });
    form.Action(QStringLiteral("actAddCounter"))->trigger();
    return channel->childCount() == 1 ? channel->child(0) : nullptr;
  }
  /// Answers the next access-level dialog for level 1 with `password`.
  void AnswerLevel1(const QString& password) {
    modals_.Then([password](QDialog& d) {
      zovtest::Child<QComboBox>(d, "UserLevelComboBox")->setCurrentIndex(1);
      zovtest::Child<QLineEdit>(d, "PassEdit")->setText(password);
      zovtest::Child<QPushButton>(d, "L1ChangeBitBtn")->click();
    });
  }
  /// The user raises the access level for new meters to 1 from the menu's action.
  void LogOnLevel1(TMainForm& form, const QString& password) {
    AnswerLevel1(password);
    form.Action(QStringLiteral("actChangeLevelAccessForNewCounters"))->trigger();
  }
  /// Switches the reprogramming mode on for the next start: the code in the settings file the
  /// emulator's mapping went to, and the key file holding it. Call after StartEmulator.
  static void EnterReprogrammingMode() {
    const QByteArray code = "{1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9}";
    QFile settings(TSettingsFile::DefaultPath());
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(EncodeWin1251(QStringLiteral("\r\n[ServiceAccess]\r\nReprogrammingCode=") +
                                 QString::fromLatin1(code) + QStringLiteral("\r\n")));
    settings.close();
    QDir().mkpath(QFileInfo(ReprogrammingKeyFileName()).absolutePath());
    QFile key(ReprogrammingKeyFileName());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(code);
  }
  /// The requests a --verbose emulator logged since the last call, as "class C object O operation P".
  QStringList Sent() {
    QStringList requests;
    for (const QString& line : QString::fromUtf8(emulator_.readAllStandardError()).split(QLatin1Char('\n'))) {
      const qsizetype at = line.indexOf(QStringLiteral("class "));
      if (line.startsWith(QStringLiteral("connection ")) && at >= 0)
        requests << line.mid(at).section(QLatin1Char(' '), 0, 5);
    }
    return requests;
  }

  zovtest::TFreshHome home_;
  QProcess emulator_;
  zovtest::TModalHand modals_;
  int com_ = 0;
  /// The emulator's first output line (its device path, or a named one for several devices).
  QString firstLine_;
  bool inProcessPeers_ = false;
};

}  // namespace benchtest
