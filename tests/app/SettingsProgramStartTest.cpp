// The settings file through the program's entry: a settings path that cannot be read stops the
// start with one error box and status 1 and is left alone; a start without a file followed by a
// close writes the sections in the program's order, owner-only; the controls of the real forms
// receive their values at start and give them back at close.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "app/ProgramStart.h"
#include "bench/CntTestNSetupFrm.h"
#include "panels/EventArhUnit.h"
#include "panels/PowerUnit.h"
#include "panels/TITFormUnit.h"
#include "panels/TekDataUnit.h"
#include "platform/ComPortMap.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/SettingsKit.h"
#include "support/PrintingPrompt.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace settingsprogramstarttest {

namespace {

using settingstest::IconvLines;
using settingstest::SectionLines;
using settingstest::SectionsOf;

[[noreturn]] void StartOnAFolderAndExit() {
  zovtest::TFreshHome home;
  const QString path = TSettingsFile::DefaultPath();
  if (!QDir().mkpath(path)) std::_Exit(3);
  zovtest::TPrintingPrompt prompt(
      [](const TPromptBox& box) { return (zovtest::ToText(box.icon) + QLatin1Char(' ') + box.text).toStdString(); });
  SetPrompt(&prompt);
  TStartHooks hooks;
  int loops = 0;
  hooks.RunLoop = [&](TMainForm&) { return ++loops, 0; };
  const int code = RunProgram(hooks);
  std::fprintf(stderr, "END boxes=%d loops=%d untouched=%d\n", prompt.Boxes, loops,
               int(QFileInfo(path).isDir() && QDir(path).isEmpty()));
  std::fflush(stderr);
  std::_Exit(code);
}

TEST(SettingsProgramStartDeathTest, ASettingsPathThatCannotBeReadStopsTheStartWithOneBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartOnAFolderAndExit(), ::testing::ExitedWithCode(1),
              "BOX error Не удалось прочитать файл настроек [^\n]+\\.ini: [^\n]+\n"
              "END boxes=1 loops=0 untouched=1");
}

/// Runs the program until its loop, lets `during` look at the started forms, then closes the window.
int RunAndClose(const std::function<void(TMainForm&)>& during) {
  TStartHooks hooks;
  hooks.RunLoop = [&](TMainForm& mainForm) {
    during(mainForm);
    mainForm.close();
    return 0;
  };
  return RunProgram(hooks);
}

TEST(SettingsProgramStart, AStartWithoutAFileWritesTheSectionsInOrderAtClose) {
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  ClearComPortOverrides();
  const QString path = TSettingsFile::DefaultPath();
  EXPECT_EQ(RunAndClose([](TMainForm&) {}), 0);
  const QStringList lines = IconvLines(path);
  // The program's order, all thirteen, and nothing else without a COM map or secrets.
  const QStringList order{"MainPar",
                          "MainQueryPar",
                          "CU6804",
                          "CUManage",
                          "CU7009",
                          "VklReport",
                          "PowerEnergeForReport",
                          "CU",
                          "LdSchPrm",
                          "VariabilisParametris",
                          "InterConnectParam",
                          "GroupOperParam",
                          "BaseImplementation"};
  EXPECT_EQ(SectionsOf(lines), order);
  EXPECT_TRUE(SectionLines(lines, "MainPar").contains("0ChDebug=2"));
  EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  zovtest::Prompts().CheckAllUsed();
}

TEST(SettingsProgramStart, TheFormsControlsReceiveTheirValuesAndGiveThemBack) {
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  const QString path = TSettingsFile::DefaultPath();
  settingstest::WriteBytes(
      path, settingstest::Cp1251({"[MainPar]", "VisibleTestInterfaceForArh=1",
                                  "VisibleTestInterfaceForTekData=1", "ParamTITDataFile=C:\\ТИТ\\a.tit",
                                  "[PowerEnergeForReport]", "VisiblePowerEnergyTable=1"}));
  EXPECT_EQ(RunAndClose([](TMainForm&) {
              EXPECT_TRUE(EventArhForm->VisibleTestInterface);
              EXPECT_FALSE(TekDataForm->QByMaskButton->isHidden());
              EXPECT_EQ(TITForm->OpenDialog1.FileName, "C:\\ТИТ\\a.tit");
              EXPECT_TRUE(PowerForm->CheckBoxVisibleEnergyTable.Checked);
              EventArhForm->VisibleTestInterface = false;
              TekDataForm->QByMaskButton->setVisible(false);
              TITForm->OpenDialog1.FileName = "D:\\b.tit";
              PowerForm->CheckBoxVisibleEnergyTable.Checked = false;
            }),
            0);
  const QStringList lines = IconvLines(path);
  const QStringList main = SectionLines(lines, "MainPar");
  EXPECT_TRUE(main.contains("VisibleTestInterfaceForArh=0"));
  EXPECT_TRUE(main.contains("VisibleTestInterfaceForTekData=0"));
  EXPECT_TRUE(main.contains("ParamTITDataFile=D:\\b.tit"));
  EXPECT_EQ(SectionLines(lines, "PowerEnergeForReport"), QStringList{"VisiblePowerEnergyTable=0"});
  zovtest::Prompts().CheckAllUsed();
}

TEST(SettingsProgramStart, AHandEditedFileComesBackAsItWasMeantWithoutAChannelOrABench) {
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  ClearComPortOverrides();
  const QString path = TSettingsFile::DefaultPath();
  settingstest::WriteBytes(path, settingstest::Cp1251({"[MainPar]", "0ChComPort=0", "[CUManage]", "TypeCU=-5",
                                                       "[GroupOperParam]", "LoadPOParametrLenSeg=65537"}));
  EXPECT_EQ(RunAndClose([](TMainForm& mainForm) {
              EXPECT_TRUE(mainForm.ChannelList.Channels.empty());
              EXPECT_EQ(mainForm.ChannelList.CurrentChannel, nullptr);
              EXPECT_EQ(mainForm.ChannelList.ActiveBench, nullptr);
              EXPECT_EQ(CntTestNSetupForm->BenchType(), -1);
              EXPECT_FALSE(CntTestNSetupForm->NoBench());
              EXPECT_EQ(mainForm.GroupOper.LoadPOParametr.LenSeg, 1);
            }),
            0);
  const QStringList lines = IconvLines(path);
  EXPECT_TRUE(SectionLines(lines, "GroupOperParam").contains("LoadPOParametrLenSeg=1"));
  EXPECT_TRUE(SectionLines(lines, "CUManage").contains("TypeCU=-1"));
  EXPECT_TRUE(SectionLines(lines, "CU").contains("NameID=-1"));
  for (const QString& line : SectionLines(lines, "MainPar"))
    EXPECT_FALSE(line.startsWith(QLatin1String("0ChComPort"))) << line.toStdString();
  zovtest::Prompts().CheckAllUsed();
}

}  // namespace

}  // namespace settingsprogramstarttest
