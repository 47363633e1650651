// The values the bench form holds for the settings file: its designed values, the choice of a
// bench type, the test mask, and the bench sections read into the real form.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "platform/DateTime.h"
#include "platform/Win1251.h"
#include "support/TestEnvironment.h"

namespace {

class CntTestNSetupFrm : public ::testing::Test {
 protected:
  void SetUp() override { Form.SetChannels(&Channels); }

  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrm, HoldsTheDesignedValues) {
  EXPECT_EQ(Form.SelectUstRG.Items(), QStringList({QStringLiteral("Без установки"), QStringLiteral("ЦУ6804М"),
                                                   QStringLiteral("ЦУ7009"), QStringLiteral("Омикрон")}));
  EXPECT_EQ(Form.SelectUstRG.ItemIndex(), 0);
  EXPECT_EQ(Form.ComSpinEdit, 1);
  EXPECT_EQ(Form.ComCU7008, 1);
  // Both speed lists on "9600".
  EXPECT_EQ(Form.FSpeedCh_CU7006, 1);
  EXPECT_EQ(Form.FSpeedCh_CU7008, 1);
  EXPECT_EQ(Form.BeginCertDate, EncodeDate(1970, 1, 1));
  EXPECT_EQ(Form.EndCertDate, EncodeDate(1970, 1, 1));
  EXPECT_FALSE(Form.NoBenchFlag) << "the designed choice runs no handling";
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
}

TEST_F(CntTestNSetupFrm, WithoutATestListTheMaskIsTheOneHeld) {
  Form.TestMask = QStringLiteral("0110");
  EXPECT_EQ(Form.BuildTestMaskText(), QStringLiteral("0110"));
  EXPECT_EQ(Form.TestMask, QStringLiteral("0110"));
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
                             "BeginCertDate=01.01.1950",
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
  EXPECT_EQ(Channels.ActiveBench, Channels.Omikron.get());
  EXPECT_FALSE(Form.NoBenchFlag);
  EXPECT_EQ(Form.ComSpinEdit, 4);
  EXPECT_TRUE(Form.CUDebugCheckBox);
  EXPECT_EQ(Form.WorkMode, 2);
  EXPECT_EQ(Form.TestMask, QStringLiteral("1100"));
  EXPECT_EQ(Form.CUNumber, QStringLiteral("Б-5"));
  EXPECT_EQ(Form.CertNumber, QStringLiteral("77"));
  // Not clamped to the date edits' range.
  EXPECT_EQ(Form.BeginCertDate, EncodeDate(1950, 1, 1));
  EXPECT_EQ(Form.EndCertDate, EncodeDate(1970, 1, 1));
  EXPECT_EQ(Form.FSpeedCh_CU7006, 0);
  EXPECT_EQ(Form.FSpeedCh_CU7008, 1);
  EXPECT_TRUE(Form.FNewCU7006);

  TSettingsFile written = TSettingsFile::Fresh(path);
  for (TSettingsWriteStep step :
       {TSettingsWriteStep::BenchSections, TSettingsWriteStep::VklReport, TSettingsWriteStep::BenchCU})
    part.WriteSettings(step, written);
  EXPECT_EQ(written.SectionKeys("CU6804"), QStringList({"Debug", "ComPort"}));
  EXPECT_EQ(written.ReadString("CUManage", "TypeCU", {}), "3");
  EXPECT_EQ(written.ReadString("CU", "NameID", {}), "3");
  EXPECT_EQ(written.ReadString("CU", "BeginCertDate", {}), "01.01.1950");
  EXPECT_EQ(written.ReadString("CUManage", "StrMaskOp", {}), "1100");
}

}  // namespace
