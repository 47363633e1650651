// The bench form as built and shown: its designed controls, the choice of a bench type, what
// showing it does in and out of the technological mode, the test marks that the settings file
// keeps, and the computer's time zone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <ctime>

#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "platform/DateTime.h"
#include "platform/Win1251.h"
#include "support/FormControl.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace cnttestnsetupfrmtest {

namespace {

using zovtest::Control;

class CntTestNSetupFrm : public ::testing::Test {
 protected:
  void SetUp() override { Form.SetChannels(&Channels); }

  QStringList Ticks(QListWidget* list) const {
    QStringList ticks;
    for (int i = 0; i < list->count(); ++i) ticks << (list->item(i)->checkState() == Qt::Checked ? "1" : "0");
    return ticks;
  }
  bool TabShown(QWidget* sheet) const { return Form.PageControl->isTabVisible(Form.PageControl->indexOf(sheet)); }

  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrm, HoldsTheDesignedValues) {
  EXPECT_EQ(Form.SelectUstRG.Items(), QStringList({QStringLiteral("Без установки"), QStringLiteral("ЦУ6804М"),
                                                   QStringLiteral("ЦУ7009"), QStringLiteral("Омикрон")}));
  EXPECT_EQ(Form.SelectUstRG.ItemIndex(), 0);
  EXPECT_TRUE(Form.SelectUstRG.Button(0)->isChecked());
  EXPECT_EQ(Form.ComSpinEdit->value(), 1);
  EXPECT_EQ(Form.ComCU7008->value(), 1);
  EXPECT_EQ(Form.FSpeedCh_CU7006->currentText(), QStringLiteral("9600"));
  EXPECT_EQ(Form.FSpeedCh_CU7008->currentText(), QStringLiteral("9600"));
  EXPECT_EQ(Form.BeginCertDate->date(), QDate(1970, 1, 1));
  EXPECT_EQ(Form.BenchFormSettings().EndCertDate, EncodeDate(1970, 1, 1));
  EXPECT_FALSE(Form.NoBenchFlag) << "the designed choice runs no handling";
  EXPECT_EQ(Form.MeterConstantOverride, -1.0);
  EXPECT_FALSE(Form.TimeDialogInitialised);
  EXPECT_EQ(Form.TimeShowLabel->text(), QStringLiteral("В устройства будет записано время с компьютера."));

  // Four tabs, the service tab hidden until a showing in the technological mode.
  ASSERT_EQ(Form.PageControl->count(), 4);
  const QStringList tabs = {QStringLiteral("Параметры"), QStringLiteral("Настройка и поверка счетчика"),
                            QStringLiteral("Работа с установкой"), QStringLiteral("Сервис")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Form.PageControl->tabText(i), tabs[i]);
  EXPECT_FALSE(TabShown(Form.ServiceTabSheet));

  EXPECT_EQ(Ticks(Form.SetupCheckListBox), QStringList(8, "1"));
  EXPECT_EQ(Form.SetupCheckListBox->item(6)->text(), QStringLiteral("Настройка часов счетчика "));
  ASSERT_EQ(Form.UserLevelComboBox->count(), 3);
  EXPECT_EQ(Form.UserLevelComboBox->currentText(), QStringLiteral("Системный уровень"));

  // The meters' password is typed blind and never longer than a meter takes.
  QLineEdit* pass = Control<QLineEdit>(Form, "PassEdit");
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
  QTest::keyClicks(pass, QStringLiteral("123456789"));
  EXPECT_EQ(pass->text(), QStringLiteral("12345678"));
}

TEST_F(CntTestNSetupFrm, StartWithNoMeterBoundSaysSoAfterTakingTheMask) {
  zovtest::TFreshHome home;  // the register test files are written into the program folder
  zovtest::Prompts().Clear();
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  Form.SelectUstRG.SetItemIndex(1);
  Form.FormShow(&Form);
  Form.PoverkaRadioButton->setChecked(true);
  Form.TestCheckListBox->item(2)->setCheckState(Qt::Checked);
  Form.StartButton->click();
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Работа с установкой"));
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, QStringLiteral("К установке не привязаны счетчики"));
  EXPECT_EQ(Form.WorkMode, 2);
  EXPECT_EQ(Form.TestMask, 0b100u);
  EXPECT_TRUE(Form.LogsMemo->toPlainText().isEmpty()) << "no run";
  zovtest::Prompts().Clear();
}

TEST_F(CntTestNSetupFrm, PhaseLettersOutsideThreePhasesAreX) {
  const std::pair<int, const char*> cases[] = {{0, "A"}, {1, "B"}, {2, "C"}, {3, "X"}, {-1, "X"}};
  for (const auto& [phase, letter] : cases) EXPECT_EQ(TCntTestNSetupForm::PhaseLetter(phase), letter) << phase;
}

TEST_F(CntTestNSetupFrm, ChoosingABenchTypeMakesItCurrentAndSetsTheNoBenchFlag) {
  struct TStep {
    int Set;
    TCUManage* Current;
    bool NoBench;
  };
  const TStep steps[] = {
      {2, Channels.CU7009.get(), false},   {0, Channels.CUState.get(), true},
      {9, Channels.Omikron.get(), false},  {1, Channels.CUState.get(), false},
      {-1, Channels.CUState.get(), false},  // nothing chosen: no handling
  };
  for (const TStep& step : steps) {
    Form.SelectUstRG.SetItemIndex(step.Set);
    EXPECT_EQ(Channels.ActiveBench, step.Current) << "after choosing " << step.Set;
    EXPECT_EQ(Form.NoBenchFlag, step.NoBench) << "after choosing " << step.Set;
  }
}

TEST_F(CntTestNSetupFrm, ShowingTheFormAppliesTheChoice) {
  Form.SelectUstRG.SetItemIndex(3);
  Channels.ActiveBench = nullptr;
  Form.NoBenchFlag = true;
  Form.FormShow(&Form);
  EXPECT_EQ(Channels.ActiveBench, Channels.Omikron.get());
  EXPECT_FALSE(Form.NoBenchFlag);
  // The panel lies on a tab that is not the current one: its own flag tells.
  EXPECT_TRUE(Form.PanelCU6804->isHidden());
  Form.FormHide(&Form);
  Form.SelectUstRG.SetItemIndex(1);
  Form.FormShow(&Form);
  EXPECT_FALSE(Form.PanelCU6804->isHidden());
}

// What the operator may choose depends on the technological key; the stored marks come back in
// the acceptance and verification modes only.
TEST_F(CntTestNSetupFrm, ShowingSetsModeLevelsServiceTabAndMarks) {
  struct TCase {
    bool Technological;
    int WorkMode;
    QRadioButton* TCntTestNSetupForm::*Mode;
    int Levels;
    bool Marked;
  };
  const TCase cases[] = {
      {true, 0, &TCntTestNSetupForm::NastrRadioButton, 3, false},
      {true, 1, &TCntTestNSetupForm::PSIRadioButton, 3, true},
      {true, 2, &TCntTestNSetupForm::PoverkaRadioButton, 3, true},
      {false, 0, &TCntTestNSetupForm::PoverkaRadioButton, 2, false},
      {false, 1, &TCntTestNSetupForm::PSIRadioButton, 2, true},
      {false, 2, &TCntTestNSetupForm::PoverkaRadioButton, 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "technological " << c.Technological << ", work mode " << c.WorkMode);
    TAllChannelsZovSc channels;
    channels.TechnologicalMode = c.Technological;
    TCntTestNSetupForm form;
    form.SetChannels(&channels);
    form.WorkMode = c.WorkMode;
    form.TestMaskText = QStringLiteral("1011");
    form.FormShow(&form);

    EXPECT_TRUE((form.*c.Mode)->isChecked());
    EXPECT_EQ(form.NastrRadioButton->isEnabled(), c.Technological);
    EXPECT_EQ(form.gbNastr->isEnabled(), c.Technological);
    EXPECT_EQ(form.SetupCheckListBox->isEnabled(), c.Technological);
    EXPECT_EQ(form.PageControl->isTabVisible(form.PageControl->indexOf(form.ServiceTabSheet)), c.Technological);
    EXPECT_EQ(form.UserLevelComboBox->count(), c.Levels);
    EXPECT_EQ(form.UserLevelComboBox->currentIndex(), c.Technological ? 2 : 1);
    EXPECT_EQ(form.PageControl->currentIndex(), 0);

    ASSERT_EQ(form.TestCheckListBox->count(), 16);
    QStringList expected(16, "0");
    if (c.Marked) expected[0] = expected[2] = expected[3] = "1";
    EXPECT_EQ(Ticks(form.TestCheckListBox), expected);
  }
}

// The stored marks belong to the user: they are written back as loaded until the user works on
// the test list in this run, whether or not the form was shown.
QString LoadActSave(TCntTestNSetupForm& form, const QString& mask, int workMode,
                    const std::function<void(TCntTestNSetupForm&)>& act) {
  zovtest::TFreshHome home;
  const QString path = home.File(QStringLiteral("zovconf.ini"));
  TSettingsFile loaded = TSettingsFile::Fresh(path);
  loaded.WriteInteger("CUManage", "TypeCU", 1);
  loaded.WriteInteger("CUManage", "WorkMode", workMode);
  loaded.WriteString("CUManage", "StrMaskOp", mask);
  TSettingsPart& part = form;
  for (TSettingsReadStep step : {TSettingsReadStep::VklReport, TSettingsReadStep::BenchSections,
                                 TSettingsReadStep::NoBenchFlag, TSettingsReadStep::CU7009AndBenchDevice})
    part.ReadSettings(step, loaded);
  act(form);
  TSettingsFile written = TSettingsFile::Fresh(path);
  part.WriteSettings(TSettingsWriteStep::BenchSections, written);
  return written.ReadString("CUManage", "StrMaskOp", {});
}

TEST_F(CntTestNSetupFrm, StoredMarksAreKeptUntilTheUserWorksOnTheList) {
  const QString stored = QStringLiteral("0110100000000001");
  const auto shown = [](TCntTestNSetupForm& f) { f.FormShow(&f); };
  struct TCase {
    const char* Name;
    int WorkMode;
    std::function<void(TCntTestNSetupForm&)> Act;
    QString Expected;
  };
  const TCase cases[] = {
      {"never shown", 2, [](TCntTestNSetupForm&) {}, stored},
      {"shown in calibration mode", 0, shown, stored},
      {"shown in verification mode", 2, shown, stored},
      {"a test item unticked", 2,
       [&](TCntTestNSetupForm& f) {
         shown(f);
         f.TestCheckListBox->item(1)->setCheckState(Qt::Unchecked);
       },
       QStringLiteral("0010100000000001")},
      {"\"Снять все\" pressed", 2,
       [&](TCntTestNSetupForm& f) {
         shown(f);
         f.btnTestClearAll->click();
       },
       QString(16, QLatin1Char('0'))},
      {"\"Выделить все\" pressed in calibration mode", 0,
       [&](TCntTestNSetupForm& f) {
         shown(f);
         f.btnTestSelAll->click();
       },
       QString(16, QLatin1Char('1'))},
      {"the bench type clicked", 2,
       [&](TCntTestNSetupForm& f) {
         shown(f);
         f.SelectUstRG.Button(1)->click();
       },
       QString(16, QLatin1Char('0'))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAllChannelsZovSc channels;
    TCntTestNSetupForm form;
    form.SetChannels(&channels);
    EXPECT_EQ(LoadActSave(form, stored, c.WorkMode, c.Act), c.Expected);
  }
  // Not a mask this program would write; still the user's, and not this run's to judge.
  const QString odd = QStringLiteral("1x 0 ЖЖ");
  EXPECT_EQ(LoadActSave(Form, odd, 2, [](TCntTestNSetupForm&) {}), odd);
}

TEST_F(CntTestNSetupFrm, SixteenItemsWithTheEndsTickedGiveOneFourteenZerosOne) {
  const QString mask = LoadActSave(Form, QStringLiteral("1"), 2, [](TCntTestNSetupForm& f) {
    f.FormShow(&f);
    f.btnTestClearAll->click();
    f.TestCheckListBox->item(0)->setCheckState(Qt::Checked);
    f.TestCheckListBox->item(15)->setCheckState(Qt::Checked);
  });
  EXPECT_EQ(mask, QStringLiteral("1") + QString(14, QLatin1Char('0')) + QStringLiteral("1"));
}

TEST_F(CntTestNSetupFrm, ReadsAndWritesItsSectionsAtTheSettingsSteps) {
  zovtest::TFreshHome home;
  const QString path = home.File(QStringLiteral("zovconf.ini"));
  const QStringList lines = {"[CU6804]",
                             "ComPort=4",
                             "Debug=1",
                             "[CUManage]",
                             "TypeCU=7",
                             "WorkMode=2",
                             "StrMaskOp=1100",
                             "[CU]",
                             "SerNum=Б-5",
                             "CertNum=77",
                             "BeginCertDate=01.01.1650",
                             "[CU7009]",
                             "ComPortCU7006=4",
                             "ComSpeedCU7008=1",
                             "NewCU7006=1"};
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(EncodeWin1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  file.close();

  const TSettingsFile settings = TSettingsFile::Load(path);
  TSettingsPart& part = Form;
  for (TSettingsReadStep step : {TSettingsReadStep::VklReport, TSettingsReadStep::BenchSections,
                                 TSettingsReadStep::NoBenchFlag, TSettingsReadStep::CU7009AndBenchDevice})
    part.ReadSettings(step, settings);

  EXPECT_EQ(Form.SelectUstRG.ItemIndex(), 3);
  EXPECT_TRUE(Form.SelectUstRG.Button(3)->isChecked());
  EXPECT_EQ(Channels.ActiveBench, Channels.Omikron.get());
  EXPECT_FALSE(Form.NoBenchFlag);
  EXPECT_EQ(Form.ComSpinEdit->value(), 4);
  EXPECT_TRUE(Form.CUDebugCheckBox->isChecked());
  EXPECT_EQ(Form.WorkMode, 2);
  EXPECT_EQ(Form.TestMaskText, QStringLiteral("1100"));
  EXPECT_EQ(Form.CUNumber->text(), QStringLiteral("Б-5"));
  EXPECT_EQ(Form.CertNumber->text(), QStringLiteral("77"));
  EXPECT_EQ(Form.FSpeedCh_CU7006->currentIndex(), 0);
  EXPECT_EQ(Form.FSpeedCh_CU7008->currentIndex(), 1);
  EXPECT_TRUE(Form.FNewCU7006->isChecked());

  // The user's changes reach the settings.
  Form.ComCU7008->setValue(7);
  QTest::keyClicks(Form.CertNumber, QStringLiteral("-1"));

  TSettingsFile written = TSettingsFile::Fresh(path);
  for (TSettingsWriteStep step :
       {TSettingsWriteStep::BenchSections, TSettingsWriteStep::VklReport, TSettingsWriteStep::BenchCU})
    part.WriteSettings(step, written);
  EXPECT_EQ(written.SectionKeys("CU6804"), QStringList({"Debug", "ComPort"}));
  EXPECT_EQ(written.ReadString("CUManage", "TypeCU", {}), "3");
  EXPECT_EQ(written.ReadString("CU", "NameID", {}), "3");
  // A date before the edit's first day is kept as stored.
  EXPECT_EQ(written.ReadString("CU", "BeginCertDate", {}), "01.01.1650");
  EXPECT_EQ(written.ReadString("CU", "CertNum", {}), "77-1");
  EXPECT_EQ(written.ReadString("CU7009", "ComPortCU7008", {}), "7");
  EXPECT_EQ(written.ReadString("CUManage", "StrMaskOp", {}), "1100");
}

TEST_F(CntTestNSetupFrm, ThePasswordIsNeverStored) {
  zovtest::TFreshHome home;
  Form.PassEdit->setText(QStringLiteral("s3cr3t!"));
  Form.UseSharePassCBox->setChecked(true);
  TSettingsFile written = TSettingsFile::Fresh(home.File(QStringLiteral("zovconf.ini")));
  TSettingsPart& part = Form;
  for (TSettingsWriteStep step :
       {TSettingsWriteStep::BenchSections, TSettingsWriteStep::VklReport, TSettingsWriteStep::BenchCU})
    part.WriteSettings(step, written);
  EXPECT_FALSE(written.Bytes().contains("s3cr3t!"));
}

// The zone is read from the process's TZ, so each zone runs in a child of its own; the index is
// the child's exit code.
TEST(CntTestNSetupFrmZone, TheComputersStandardOffsetInWholeHoursPlusTwelveWithinTheNames) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<const char*, int> cases[] = {
      {"Asia/Kathmandu", 17},     // +5:45
      {"America/St_Johns", 9},    // -3:30, truncated toward zero
      {"Pacific/Marquesas", 3},   // -9:30
      {"Europe/Moscow", 15},      // +3
      {"UTC", 12},
      {"Pacific/Kiritimati", 24}, // +14 would be 26, past the last name
      {"Pacific/Tongatapu", 24},  // +13
      {"Etc/GMT+12", 0},          // -12
  };
  for (const auto& [zone, index] : cases) {
    EXPECT_EXIT(
        {
          qputenv("TZ", zone);
          tzset();
          std::exit(TCntTestNSetupForm::ComputerTimeZoneIndex());
        },
        ::testing::ExitedWithCode(index), "")
        << zone;
  }
}

}  // namespace

}  // namespace cnttestnsetupfrmtest
