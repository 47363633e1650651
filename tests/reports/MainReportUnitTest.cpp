// The remembered choices of the report query dialog: the masks loaded survive a run in which the
// dialog was never shown, and are rebuilt from its lists once it was.
#include <gtest/gtest.h>

#include "reports/MainReportUnit.h"

namespace {

TReportQueryChoices LoadedChoices() {
  TReportQueryChoices choices;
  choices.Tune = false;
  choices.TekData = false;
  choices.QTarif = true;
  choices.QPowerComm = false;
  choices.runExcel = false;
  choices.QPowerTech = true;
  choices.StrMaskEnTrf = QStringLiteral("010000001");
  choices.StrMaskEventArh =
      QStringLiteral("1").repeated(3) + QStringLiteral("0").repeated(44) + QStringLiteral("1");
  choices.ReportPath = QStringLiteral("/home/отчеты");
  choices.IdxInterval = 5;
  return choices;
}

void ExpectSameChoices(const TReportQueryChoices& got, const TReportQueryChoices& want) {
  EXPECT_EQ(got.Tune, want.Tune);
  EXPECT_EQ(got.TekData, want.TekData);
  EXPECT_EQ(got.QTarif, want.QTarif);
  EXPECT_EQ(got.QPowerComm, want.QPowerComm);
  EXPECT_EQ(got.runExcel, want.runExcel);
  EXPECT_EQ(got.QPowerTech, want.QPowerTech);
  EXPECT_EQ(got.StrMaskEnTrf, want.StrMaskEnTrf);
  EXPECT_EQ(got.StrMaskEventArh, want.StrMaskEventArh);
  EXPECT_EQ(got.ReportPath, want.ReportPath);
  EXPECT_EQ(got.IdxInterval, want.IdxInterval);
}

TEST(MainReportUnit, ARunWithoutTheDialogKeepsTheLoadedMasks) {
  TMainReportForm form;
  form.SetRememberedChoices(LoadedChoices());
  EXPECT_EQ(form.GetTariffMask(), QStringLiteral("010000001"));
  ExpectSameChoices(form.RememberedChoices(), LoadedChoices());
  // The lists stay unticked until the dialog is shown.
  for (bool ticked : form.TarifCheckListBox) EXPECT_FALSE(ticked);
}

TEST(MainReportUnit, ShowingTicksTheListsFromTheMasksAndTheTicksMakeTheMasks) {
  TMainReportForm form;
  TReportQueryChoices loaded = LoadedChoices();
  loaded.StrMaskEnTrf = QStringLiteral("1x1");  // short, and a character that is not "1"
  form.SetRememberedChoices(loaded);
  form.TarifCheckListBox.fill(true);  // ticks left from before are cleared first
  form.FormShow(&form);
  EXPECT_TRUE(form.WasShown());
  EXPECT_EQ(form.GetTariffMask(), QStringLiteral("101000000"));
  EXPECT_EQ(form.GetJournalMask(), LoadedChoices().StrMaskEventArh);

  // The user leaves exactly "Тариф 2" and "По сумме тарифов" ticked.
  form.TarifCheckListBox.fill(false);
  form.TarifCheckListBox[1] = true;
  form.TarifCheckListBox[8] = true;
  form.EventArhCheckListBox.fill(false);
  const TReportQueryChoices kept = form.RememberedChoices();
  EXPECT_EQ(kept.StrMaskEnTrf, QStringLiteral("010000001"));
  EXPECT_EQ(kept.StrMaskEventArh, QStringLiteral("0").repeated(TMainReportForm::JournalItemCount));
  EXPECT_EQ(kept.ReportPath, loaded.ReportPath);
  EXPECT_EQ(kept.IdxInterval, loaded.IdxInterval);
}

}  // namespace
