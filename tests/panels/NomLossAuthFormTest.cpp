// The nominal-loss calculator as its user sees it: what it shows for a meter, the season boxes, a
// calculation in the main window's mode with the result dialog, its failures, typed values across a
// message box, and the transformer catalogue beside the program (chosen rows, lost rows, no file).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "model/AllchannelsLineKit.h"
#include "panels/NomLossAuth.h"
#include "panels/RezultNomLossAuth.h"
#include "platform/FloatSpinEdit.h"
#include "platform/NumberText.h"
#include "platform/Win1251.h"
#include "support/TestEnvironment.h"

namespace nomlossauthformtest {

namespace {

class NomLossForm : public modeltest::TChannelLine {
 protected:
  NomLossForm() {
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    meter_ = list_.CurrentChannel->Meters[0].get();
    list_.SelectNodeByData(meter_);
    meter_->ParamsReadTime = 45000;
    calc_.Channels = &list_;
    FormDialogBoxYesNoDonotAsk = &result_;
  }
  ~NomLossForm() override { FormDialogBoxYesNoDonotAsk = nullptr; }

  /// The catalogue beside the program, written as Windows-1251 bytes.
  void Catalogue(const char* utf8) {
    QDir().mkpath(home_.File(QStringLiteral("transformer")));
    QFile file(home_.File(QStringLiteral("transformer/TransfBase.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeWin1251(QString::fromUtf8(utf8)));
  }
  /// The worked example in one column.
  void Example(int season) {
    const bool w = season == 0;
    const std::pair<TFloatSpinEdit*, const char*> values[] = {
        {w ? calc_.cxPowWint : calc_.cxPowSumm, "100"},
        {w ? calc_.cxUWinter_L : calc_.cxUSumm_L, "0,4"},
        {w ? calc_.cxUWinter : calc_.cxUSumm, "100"},
        {w ? calc_.cxIWinter : calc_.cxISumm, "5"},
        {w ? calc_.cxTTWinter : calc_.cxTTSumm, "10"},
        {w ? calc_.cxTNWinter : calc_.cxTNSumm, "4"},
        {w ? calc_.LineLengthWint : calc_.LineLengthSumm, "10"},
        {w ? calc_.ActRLWint : calc_.ActRLSumm, "0.5"},
        {w ? calc_.ReactRLWint : calc_.ReactRLSumm, "0.2"},
        {w ? calc_.cxActivLossinTransObmWinter : calc_.cxActivLossinTransObmSumm, "2"},
        {w ? calc_.cxActivLossinIrWinter : calc_.cxActivLossinIrSumm, "0.3"},
        {w ? calc_.cxNaorKZWinter : calc_.cxNaorKZSunmm, "4.5"},
        {w ? calc_.cxIMagnettWinter : calc_.cxIMagnettSumm, "2"}};
    for (const auto& [field, text] : values) field->setText(QString::fromLatin1(text));
  }
  /// Runs `action` while the result dialog is up, reads its fields and closes it.
  QStringList ResultShownBy(const std::function<void()>& action) {
    QStringList shown;
    QTimer::singleShot(0, &result_, [this, &shown] {
      for (QLineEdit* f : result_.findChildren<QLineEdit*>()) shown << f->objectName() + "=" + f->text();
      result_.reject();
    });
    action();
    return shown;
  }
  QStringList Shown() {
    QStringList shown;
    for (const auto& box : prompt_.Boxes()) shown << box.caption + QLatin1Char('|') + box.text;
    prompt_.Clear();
    return shown;
  }

  zovtest::TFreshHome home_;
  TFNomLossAuto calc_;
  TFormDialogBoxYesNoDonotAsk result_;
  TSchZovSc* meter_ = nullptr;
};

TEST_F(NomLossForm, ShowsDefaultsStoredZerosAndStoredValues) {
  meter_->NominalLossInputs[0].U_H = 12.5f;
  meter_->NominalLossInputs[1].Pow = 630;
  meter_->ParamsReadTime = 0;
  calc_.ChbEnblSumm->setChecked(false);
  calc_.ShowInputs();
  EXPECT_TRUE(calc_.ChbEnblSumm->isChecked()) << "a meter never read shows the defaults";
  EXPECT_EQ(calc_.cxUWinter_H->text(), QStringLiteral("0"));
  EXPECT_EQ(calc_.cxPowSumm->text(), QStringLiteral("1"));

  meter_->ParamsReadTime = 45000;
  calc_.ShowInputs();
  EXPECT_EQ(calc_.cxUWinter_H->text(), FloatToStrF(12.5, ffGeneral, 7, 2));
  EXPECT_EQ(calc_.cxPowSumm->text(), QStringLiteral("630"));
  EXPECT_EQ(calc_.cxPowWint->text(), QStringLiteral("1")) << "stored zero power shows 1";
  EXPECT_EQ(calc_.cxUSumm_H->text(), QStringLiteral("0"));
  EXPECT_EQ(calc_.cxUWinter->text(), QStringLiteral("1"));
  EXPECT_FALSE(calc_.ChbEnblWinter->isChecked()) << "Enbl starts false";
}

TEST_F(NomLossForm, BothBoxesClearedDisableEverythingAndCalculateNothing) {
  Catalogue("A;1;t;25;600;3;4;10000;400;130");
  calc_.show();
  EXPECT_EQ(calc_.CBTransform->count(), 1);
  calc_.ChbEnblWinter->setChecked(false);
  calc_.ChbEnblSumm->setChecked(false);
  EXPECT_FALSE(calc_.CBTransform->isEnabled());
  EXPECT_FALSE(calc_.cxPowWint->isEnabled());
  EXPECT_FALSE(calc_.cxTTSumm->isEnabled());
  const QStringList shown = ResultShownBy([this] { calc_.Button2->click(); });
  EXPECT_TRUE(shown.contains(QStringLiteral("LineLossActiveEdit=0")));
  EXPECT_TRUE(calc_.isVisible()) << "the main window's calculator stays open";
  calc_.ChbEnblWinter->setChecked(true);
  EXPECT_TRUE(calc_.CBTransform->isEnabled());
}

TEST_F(NomLossForm, TheMainWindowModeShowsTheExampleInTheResultDialog) {
  meter_->LossSeasons[1].SetValue(*FindLossSeasonField("NormU"), 57.7);
  calc_.show();
  calc_.ChbEnblWinter->setChecked(true);
  calc_.ChbEnblSumm->setChecked(true);
  Example(0);
  Example(1);
  calc_.cxUSumm->setText(QStringLiteral("200"));  // the summer column uses its own Um
  const QStringList shown = ResultShownBy([this] { calc_.Button2->click(); });
  EXPECT_TRUE(shown.contains(QStringLiteral("LineLossActiveEdit=125"))) << shown.join(' ').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("CuprumLossReactiveEdit=") + FormatFloat("0.#####", 33.75)));
  EXPECT_TRUE(shown.contains(QStringLiteral("FerrumLossReactiveEdit=") + FormatFloat("0.#####", 3.4641016)));
  // Um 200: Inom halves, kI doubles (x4), kU doubles (x4 and x16 then x2 for Inom).
  EXPECT_TRUE(shown.contains(QStringLiteral("CuprumLossActiveEdit_Sm=60")));
  EXPECT_TRUE(shown.contains(QStringLiteral("FerrumLossActiveEdit_Sm=1200")));
  EXPECT_EQ(calc_.StandaloneResult[1].Value(*FindLossSeasonField("NormU")), float(57.7));
  EXPECT_TRUE(calc_.isVisible());
}

TEST_F(NomLossForm, FailuresSaySoAndChangeNoResult) {
  calc_.show();
  calc_.ChbEnblWinter->setChecked(true);
  Example(0);
  calc_.cxPowWint->setText(QStringLiteral("0"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  calc_.Button2->click();
  EXPECT_EQ(
      Shown(),
      QStringList{QStringLiteral("Расчет параметров энергии|Не удалось произвести расчет параметров!")});
  EXPECT_EQ(calc_.StandaloneResult[0].Bytes, TLossSeasonParams{}.Bytes);

  // Letters in the winter line length: the resistances stored before it keep their new values.
  Example(0);
  calc_.ActRLWint->setText(QStringLiteral("0.75"));
  calc_.ReactRLSumm->setText(QStringLiteral("0.25"));
  calc_.LineLengthWint->setText(QStringLiteral("1x"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  calc_.Button2->click();
  EXPECT_EQ(
      Shown(),
      QStringList{QStringLiteral("Расчет параметров энергии|Не удалось произвести чтение параметров!")});
  EXPECT_EQ(meter_->NominalLossInputs[0].ActRL, 0.75f);
  EXPECT_EQ(meter_->NominalLossInputs[1].ReactRL, 0.25f);
  // Typed values survive the message box and the window becoming active again.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&calc_, &activate);
  EXPECT_EQ(calc_.LineLengthWint->text(), QStringLiteral("1x"));
}

TEST_F(NomLossForm, ACatalogueRowFillsBothSeasonsInKilovoltsAndKilowatts) {
  const QChar found = DecimalSeparator();
  for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
    SetDecimalSeparator(separator);
    Catalogue(
        "Тип КТП;Кол;Т;P;Pk;i0;uk;UH;UL;P0\r\nСохраненные значения;1;-;1;0;0;0;0;0;0\r\n"
        "ТМГ-400;1;ТМГ;400;5500;2.1;4,5;10000;400;950\r\n");
    meter_->NominalLossInputs[0].Pow = 25;
    calc_.hide();
    calc_.show();
    ASSERT_EQ(calc_.CBTransform->count(), 2);
    calc_.CBTransform->setCurrentIndex(1);
    emit calc_.CBTransform->activated(1);
    for (TFloatSpinEdit* f : {calc_.cxUWinter_H, calc_.cxUSumm_H}) EXPECT_EQ(f->text(), QStringLiteral("10"));
    for (TFloatSpinEdit* f : {calc_.cxActivLossinTransObmWinter, calc_.cxActivLossinTransObmSumm})
      EXPECT_EQ(f->text(), QStringLiteral("5") + separator + QStringLiteral("5"));
    EXPECT_EQ(calc_.cxNaorKZSunmm->text(), QStringLiteral("4") + separator + QStringLiteral("5"));
    EXPECT_EQ(calc_.cxPowSumm->text(), QStringLiteral("400"));
    // Item 0 restores the stored inputs, not the first row's numbers.
    calc_.CBTransform->setCurrentIndex(0);
    emit calc_.CBTransform->activated(0);
    EXPECT_EQ(calc_.cxPowWint->text(), QStringLiteral("25"));
    EXPECT_EQ(calc_.cxPowSumm->text(), QStringLiteral("0"));
  }
  SetDecimalSeparator(found);
}

TEST_F(NomLossForm, LostRowsAndAMissingFileLeaveTheFields) {
  Catalogue("A;1;t;25;600;3;4;10000;400;130\nB;1;t;40;880;3;4;10000;400;175\n");
  calc_.show();
  ASSERT_EQ(calc_.CBTransform->count(), 2);
  Catalogue("A;1;t;25;600;3;4;10000;400;130\n");
  const QString before = calc_.cxPowWint->text();
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  calc_.CBTransform->setCurrentIndex(1);
  emit calc_.CBTransform->activated(1);
  EXPECT_EQ(Shown().back().section('|', 1), QStringLiteral("В файле нет строки 2."));
  EXPECT_EQ(calc_.cxPowWint->text(), before);

  QFile::remove(home_.File(QStringLiteral("transformer/TransfBase.csv")));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  emit calc_.CBTransform->activated(1);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral(
                         "Чтение параметров базы|Не удалось произвести чтение параметров из базы!\n ")});
  calc_.hide();
  calc_.show();  // silent at a showing; the list keeps its items
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_EQ(calc_.CBTransform->count(), 2);
}

TEST_F(NomLossForm, TheShippedSampleFillsTheList) {
  QDir().mkpath(home_.File(QStringLiteral("transformer")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZOV_TEST_DATA "/../../data/transformer/TransfBase.csv"),
                          home_.File(QStringLiteral("transformer/TransfBase.csv"))));
  const QChar found = DecimalSeparator();
  for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
    SetDecimalSeparator(separator);
    QString message;
    EXPECT_TRUE(calc_.LoadTransformerBase(message)) << message.toStdString();
    EXPECT_EQ(calc_.CBTransform->itemText(0), QStringLiteral("Сохраненные значения"));
  }
  SetDecimalSeparator(found);
}

}  // namespace

}  // namespace nomlossauthformtest
