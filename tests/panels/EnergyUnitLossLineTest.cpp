// The energy panel's loss-model settings against the meter emulator on a pseudo-terminal, as the user
// works them: version gates over families and software versions, reads with their odd answers, a
// write confirmed or cancelled with the meter's stored block decoded on its own, and "Рассчитать"
// through the calculator back into the tab.

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>

#include "model/AllchannelsLineKit.h"
#include "panels/EnergyUnitKit.h"
#include "panels/EnergyUnitLossKit.h"
#include "panels/NomLossAuth.h"
#include "panels/PanelKit.h"
#include "platform/FloatSpinEdit.h"
#include "platform/NumberText.h"
#include "support/MeterEmulatorSetupState.h"

namespace energyunitlosslinetest {

namespace {

using namespace energypanel;
using namespace energylosstest;

using EnergyUnitLoss = energylosstest::TLossTabLine;

TEST_F(EnergyUnitLoss, VersionGatesChooseTheRequestsAndTheEnabledBoxes) {
  struct Case {
    int family, major, minor;
    bool seasons, profile, seasonBoxes, intervalList;
  } cases[] = {
      {2, 2, 70, false, false, false, true}, {2, 2, 71, false, true, false, true},
      {2, 3, 0, true, true, true, true},     {2, 5, 12, true, true, true, true},
      {0, 3, 0, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << " " << c.major << "." << c.minor);
    SetMeter(modeltest::Meter, c.family, c.major, c.minor, Plausible(), 15);
    emu_.ClearRequests();
    Query();
    EXPECT_EQ(CountOf(SeasonRead), c.seasons ? 1 : 0);
    EXPECT_EQ(CountOf(IntervalRead), c.profile ? 1 : 0);
    EXPECT_EQ(CountOf(ModelRead), 1);
    EXPECT_EQ(Combo("cxSpinEditMntWn")->isEnabled(), c.seasonBoxes);
    EXPECT_EQ(Edit("cxSpinEditHoyrWn")->isEnabled(), c.seasonBoxes);
    EXPECT_EQ(Combo("CbInterRegulProfPoter")->isEnabled(), c.intervalList);
    EXPECT_EQ(Check("CheckBoxLosses")->isChecked(), c.profile);
    // A write follows the same gates; another family is refused after the version read.
    emu_.ClearRequests();
    if (c.family != 2) prompt_.QueueAnswer(TPromptAnswer::Ok);
    Save();
    EXPECT_EQ(CountOf(SeasonWrite), c.seasons ? 1 : 0);
    EXPECT_EQ(CountOf(ModelWrite), c.family == 2 ? 1 : 0);
    EXPECT_EQ(CountOf(IntervalWrite), c.family == 2 && c.profile ? 1 : 0);
    const QStringList shown = Shown();
    if (c.family != 2) {
      EXPECT_EQ(shown.back(), QStringLiteral("Обмен данными|Функция не поддерживается счетчиком!"));
      EXPECT_EQ(CountOf(ModelRead), 0) << "nothing is read back";
    }
    Meter(0).LossSeasonsReadTime = 0;
    Meter(0).LossProfileEnabled = 0;
  }
}

TEST_F(EnergyUnitLoss, ANeverReadMeterShowsTheClearedTabAndAReadShowsTheMeter) {
  EXPECT_EQ(Edit("LineLossActiveEdit")->text(), QStringLiteral("0"));
  EXPECT_FALSE(Find<QPushButton>(panel_, "SaveLossButton")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(panel_, "CalcButton")->isEnabled());
  EXPECT_EQ(Edit("cxSpinEditDaySm")->text(), QStringLiteral("0"));
  EXPECT_EQ(Combo("cxSpinEditMntSm")->currentIndex(), -1);

  TModelBytes model = Plausible();
  model.SetB(1, LossAt[2] + 4, 0);  // summer core active loss not accounted, value 30 kept in the meter
  SetMeter(modeltest::Meter, 2, 5, 12, model, 15);
  Query();
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_EQ(Edit("LineLossActiveEdit")->text(), QStringLiteral("10"));
  EXPECT_EQ(Edit("FerrumLossReactiveEdit_Sm")->text(), QStringLiteral("61"));
  EXPECT_EQ(Edit("FerrumLossActiveEdit_Sm")->text(), QStringLiteral("0"));
  EXPECT_FALSE(Check("FerrumLossActiveCheckBox_Sm")->isChecked());
  EXPECT_EQ(Meter(0).LossSeasons[1].Value(*FindLossSeasonField("FerrumLossActive")), 0.0);
  EXPECT_EQ(Edit("NormUEdit")->text(), FloatToStrF(57.7f, ffGeneral, 7, 2));
  EXPECT_EQ(Combo("cxSpinEditMntSm")->currentIndex(), 2);
  EXPECT_EQ(Edit("cxSpinEditDaySm")->text(), QStringLiteral("31"));
  EXPECT_EQ(Combo("cxSpinEditMntWn")->currentIndex(), 9);
  EXPECT_EQ(Combo("CbInterRegulProfPoter")->currentText(), QStringLiteral("15"));
  EXPECT_EQ(Combo("ModeLossActiveComboBox")->currentIndex(), 2);
}

// The loss modes and the transformer connection are not offered: their captions are built, with the
// texts and names the windows always gave them, and stand hidden beside their hidden lists while the
// tab and the calculator are up, also after a read fills the tab.
TEST_F(EnergyUnitLoss, TheCaptionsOfTheHiddenListsStandHidden) {
  Query();
  ASSERT_TRUE(Shown().isEmpty());
  calculator_.show();
  const struct {
    const QWidget* window;
    const char* caption;
    const char* name;  ///< the caption's object name; null where it has none
    const char* list;
  } cases[] = {
      {&panel_, "Режим учета потерь активной мощности:", "Label4", "ModeLossActiveComboBox"},
      {&panel_, "Режим учета потерь реактивной мощности:", "Label5", "ModeLossReactiveComboBox"},
      {&calculator_, "Соединение:", nullptr, "TypeSoedWint"},
      {&calculator_, "Соединение:", nullptr, "TypeSoedSumm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    QList<QLabel*> captions;
    for (QLabel* label : c.window->findChildren<QLabel*>())
      if (label->text() == QString::fromUtf8(c.caption)) captions << label;
    ASSERT_EQ(captions.size(), 1);
    const QLabel* caption = captions[0];
    if (c.name != nullptr) {
      EXPECT_EQ(caption->objectName(), QLatin1String(c.name));
    }
    const QComboBox* list = Find<QComboBox>(*c.window, c.list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), caption->parentWidget()) << "beside its list";
    EXPECT_TRUE(caption->parentWidget()->isVisible());
    EXPECT_FALSE(caption->isVisible());
    EXPECT_FALSE(list->isVisible());
  }
  calculator_.hide();
}

TEST_F(EnergyUnitLoss, OddAnswersKeepWhatTheyShould) {
  // A season read answered 6: no box, the settings the object had stay.
  Meter(0).LossSeasonSwitch[0] = 7;
  emu_.AddRule(zovemu::TEmuMatch::Op(14, 1, 14), {zovemu::TEmuReply::Answer(6)});
  Query();
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_EQ(Meter(0).LossSeasonSwitch[0], 7);

  // Winter reactive mode 2: the check's box, the read time stays.
  TModelBytes model = Plausible();
  model.SetB(0, ModeRAt, 2);
  SetMeter(modeltest::Meter, 2, 5, 12, model, 15);
  const TDateTime before = Meter(0).LossSeasonsReadTime;
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Query();
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("Проверка данных|Ошибка в параметрах конфигурации")});
  EXPECT_EQ(Meter(0).LossSeasonsReadTime, before);
}

TEST_F(EnergyUnitLoss, AnotherMetersIntervalIsNeitherShownNorWritten) {
  Query();
  EXPECT_EQ(Combo("CbInterRegulProfPoter")->currentText(), QStringLiteral("15"));
  SetMeter(2, 2, 5, 12, Plausible(), 10);
  Select(1);
  Query();
  EXPECT_EQ(Combo("CbInterRegulProfPoter")->currentIndex(), -1);
  EXPECT_EQ(Combo("CbInterRegulProfPoter")->placeholderText(), QStringLiteral("Н/Д"));
  emu_.ClearRequests();
  Save();
  EXPECT_EQ(CountOf(ModelWrite), 1);
  EXPECT_EQ(CountOf(IntervalWrite), 0);
  EXPECT_EQ(emu_.Meter(2)->reading.lossProfile.interval, 10);
}

// A meter whose interval the list cannot show keeps no item, whatever the list showed before it
// and however often it is drawn again; "Записать" then sends no interval.
TEST_F(EnergyUnitLoss, AMeterWithoutAShownIntervalKeepsNoItemOnEveryRedraw) {
  Query();
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* placeholder;
  } cases[] = {
      {"NeverRead", [] {}, ""},
      {"OlderFirmware",
       [&] {
         Meter(1).FirmwareMajor = 1;
         Meter(1).LossSeasonsReadTime = Meter(0).LossSeasonsReadTime;
       },
       ""},
      {"TenMinutes",
       [&] {
         SetMeter(2, 2, 5, 12, Plausible(), 10);
         Select(1);
         Query();
       },
       "Н/Д"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    for (int draw = 0; draw < 2; ++draw) {
      Select(0);
      ASSERT_EQ(Combo("CbInterRegulProfPoter")->currentText(), QStringLiteral("15"));
      Select(1);
      EXPECT_EQ(Combo("CbInterRegulProfPoter")->currentIndex(), -1) << draw;
      EXPECT_EQ(Combo("CbInterRegulProfPoter")->placeholderText(), QString::fromUtf8(c.placeholder)) << draw;
    }
  }
  emu_.ClearRequests();
  Save();
  EXPECT_EQ(CountOf(IntervalWrite), 0);
  EXPECT_EQ(emu_.Meter(2)->reading.lossProfile.interval, 10);
  Shown();
}

TEST_F(EnergyUnitLoss, AWriteSendsTheBoxesAsTheMeterStoresThemAndReadsThemBack) {
  Query();
  struct Case {
    const char* text;
    float expected;
  } cases[] = {{"", 0}, {"1,5", 1.5f}, {"1.5", 1.5f}, {"40000000", 40000000}};
  for (const Case& c : cases) {
    TypeInto(*Edit("CuprumLossActiveEdit"), QString::fromUtf8(c.text));
    TypeInto(*Edit("NormIEdit"), QStringLiteral("2.5"));
    TypeInto(*Edit("cxSpinEditHoyrWn"), QStringLiteral("24"));
    Combo("ModeLossActiveComboBox")->setCurrentIndex(0);  // hidden: no user reaches it
    SaveThroughWindow();
    EXPECT_TRUE(Shown().size() == 1) << "only the question";
    const TModelBytes m = Stored();
    EXPECT_EQ(m.F(0, LossAt[1]), c.expected) << c.text;
    EXPECT_EQ(std::int8_t(m.B(0, ModeAAt)), -1);
    EXPECT_EQ(m.B(1, ModeAAt), 0);
    EXPECT_EQ(m.B(1, ModeRAt), 0);
    EXPECT_EQ(m.F(1, NormUAt), m.F(0, NormUAt));
    EXPECT_EQ(m.F(1, NormIAt), 2.5f);
    EXPECT_EQ(emu_.Meter(modeltest::Meter)->reading.lossProfile.seasons[5], 24);
    // Read back: the tab shows what the meter holds.
    EXPECT_EQ(Edit("NormIEdit")->text(), FloatToStrF(2.5, ffGeneral, 7, 2));
  }
}

TEST_F(EnergyUnitLoss, ARefusedTextOrACancelSendsNothing) {
  Query();
  const auto before = Stored().bytes;
  const TLossSeasonParams object = Meter(0).LossSeasons[0];
  PasteInto(*Edit("LineLossActiveEdit"), QStringLiteral("1.5x"));
  emu_.ClearRequests();
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  SaveThroughWindow();
  EXPECT_EQ(Shown().back(), QStringLiteral("Проверка данных|Ошибка в параметрах [1.5x]"));
  TypeInto(*Edit("LineLossActiveEdit"), QStringLiteral("3"));
  PasteInto(*Edit("cxSpinEditDayWn"), QStringLiteral("x"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  SaveThroughWindow();
  EXPECT_EQ(Shown().back(), QStringLiteral("Проверка данных|Ошибка в параметрах [x]"));
  TypeInto(*Edit("cxSpinEditDayWn"), QStringLiteral("27"));
  SaveThroughWindow(TPromptAnswer::Cancel);
  Shown();
  EXPECT_TRUE(emu_.Requests().empty());
  EXPECT_EQ(Stored().bytes, before);
  EXPECT_EQ(Meter(0).LossSeasons[0].Bytes, object.Bytes);
}

TEST_F(EnergyUnitLoss, TheCalculatorsResultGoesIntoTheTabAndOnlyRecordedWritesReachTheMeter) {
  Query();
  Meter(0).NominalLossInputs = {};
  TypeInto(*Edit("NormUEdit"), QStringLiteral("100"));
  emu_.ClearRequests();
  // In the calculator: only summer, the worked example; "Рассчитать" closes it.
  QTimer::singleShot(0, &calculator_, [this] {
    EXPECT_FALSE(calculator_.ChbEnblSumm->isChecked()) << "inputs start at zero: no season ticked";
    calculator_.ChbEnblWinter->setChecked(false);
    calculator_.ChbEnblSumm->setChecked(true);
    const std::pair<TFloatSpinEdit*, const char*> values[] = {{calculator_.cxPowSumm, "100"},
                                                              {calculator_.cxUSumm_L, "0.4"},
                                                              {calculator_.cxISumm, "5"},
                                                              {calculator_.cxTTSumm, "10"},
                                                              {calculator_.cxTNSumm, "4"},
                                                              {calculator_.LineLengthSumm, "10"},
                                                              {calculator_.ActRLSumm, "0,5"},
                                                              {calculator_.ReactRLSumm, "0.2"},
                                                              {calculator_.cxActivLossinTransObmSumm, "2"},
                                                              {calculator_.cxActivLossinIrSumm, "0.3"},
                                                              {calculator_.cxNaorKZSunmm, "4.5"},
                                                              {calculator_.cxIMagnettSumm, "2"}};
    EXPECT_EQ(calculator_.cxUSumm->text(), QStringLiteral("100")) << "seeded from NormUEdit";
    for (const auto& [field, text] : values) field->setText(QString::fromLatin1(text));
    calculator_.Button2->click();
  });
  // The winter, not computed, takes the voltage typed.
  TLossSeasonParams winter = Meter(0).LossSeasons[0];
  winter.SetValue(*FindLossSeasonField("NormU"), 100);
  ASSERT_TRUE(Find<QPushButton>(panel_, "CalcButton")->isEnabled());
  ui_.Click("CalcButton");
  EXPECT_FALSE(calculator_.isVisible());
  EXPECT_EQ(Meter(0).LossSeasons[0].Bytes, winter.Bytes);
  EXPECT_EQ(Edit("NormUEdit")->text(), QStringLiteral("100"));
  EXPECT_EQ(Edit("LineLossActiveEdit_Sm")->text(), QStringLiteral("125"));
  EXPECT_EQ(Edit("FerrumLossActiveEdit_Sm")->text(), QStringLiteral("300"));
  EXPECT_TRUE(emu_.Requests().empty()) << "nothing sent before Записать";
  const TModelBytes before = Stored();
  SaveThroughWindow();
  EXPECT_EQ(Stored().F(1, LossAt[0]), 125.0f);
  // The calculator's values go out as it gave them, not as the boxes show them; the winter as read
  // but for the voltage typed.
  EXPECT_EQ(Edit("FerrumLossReactiveEdit_Sm")->text(), FloatToStrF(3.464102, ffGeneral, 7, 2));
  EXPECT_TRUE(std::equal(calculator_.PanelResult[1].Bytes.begin(), calculator_.PanelResult[1].Bytes.end(),
                         Stored().bytes.begin() + 40));
  TModelBytes winterAsTyped = before;
  winterAsTyped.SetF(0, NormUAt, 100);
  EXPECT_TRUE(std::equal(winterAsTyped.bytes.begin(), winterAsTyped.bytes.begin() + 40, Stored().bytes.begin()));
}

// Values typed and not written yet survive "Рассчитать": the calculator's result replaces only the
// losses of the seasons it computed, whose voltage and current stand even where the voltage box
// was typed; the typed voltage goes into the seasons it did not compute. "Записать" sends that.
TEST_F(EnergyUnitLoss, TypedValuesSurviveTheCalculatorButForWhatItComputed) {
  using F = TFNomLossAuto;
  // The calculator's worked example, in each season's column.
  const struct {
    TFloatSpinEdit* F::*winter;
    TFloatSpinEdit* F::*summer;
    const char* text;
  } inputs[] = {{&F::cxPowWint, &F::cxPowSumm, "100"},
                {&F::cxUWinter_L, &F::cxUSumm_L, "0.4"},
                {&F::cxIWinter, &F::cxISumm, "5"},
                {&F::cxTTWinter, &F::cxTTSumm, "10"},
                {&F::cxTNWinter, &F::cxTNSumm, "4"},
                {&F::LineLengthWint, &F::LineLengthSumm, "10"},
                {&F::ActRLWint, &F::ActRLSumm, "0.5"},
                {&F::ReactRLWint, &F::ReactRLSumm, "0.2"},
                {&F::cxActivLossinTransObmWinter, &F::cxActivLossinTransObmSumm, "2"},
                {&F::cxActivLossinIrWinter, &F::cxActivLossinIrSumm, "0.3"},
                {&F::cxNaorKZWinter, &F::cxNaorKZSunmm, "4.5"},
                {&F::cxIMagnettWinter, &F::cxIMagnettSumm, "2"}};
  const struct {
    const char* name;
    bool winter, summer;  ///< the seasons the calculator computes; neither: it is closed without a result
  } cases[] = {{"closed without a result", false, false},
               {"summer only", false, true},
               {"winter only", true, false},
               {"both seasons", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetMeter(modeltest::Meter, 2, 5, 12, Plausible(), 15);
    Query();
    ASSERT_TRUE(Shown().isEmpty());
    Meter(0).NominalLossInputs = {};
    TypeInto(*Edit("NormUEdit"), QStringLiteral("230"));
    TypeInto(*Edit("cxSpinEditDayWn"), QStringLiteral("28"));
    TypeInto(*Edit("LineLossActiveEdit"), QStringLiteral("77"));
    TypeInto(*Edit("LineLossReactiveEdit_Sm"), QStringLiteral("55"));
    QTimer::singleShot(0, &calculator_, [&] {
      calculator_.ChbEnblWinter->setChecked(c.winter);
      calculator_.ChbEnblSumm->setChecked(c.summer);
      for (const auto& input : inputs) {
        (calculator_.*input.winter)->setText(QString::fromLatin1(input.text));
        (calculator_.*input.summer)->setText(QString::fromLatin1(input.text));
      }
      if (c.winter || c.summer)
        calculator_.Button2->click();
      else
        calculator_.reject();
    });
    ui_.Click("CalcButton");
    ASSERT_FALSE(calculator_.isVisible());
    const bool computed[] = {c.winter, c.summer};
    // The meter's model with what was typed, but for the seasons the calculator computed.
    TModelBytes expected = Plausible();
    expected.SetF(0, LossAt[0], 77);
    expected.SetF(1, LossAt[3], 55);
    for (int season = 0; season < 2; ++season) {
      if (computed[season])
        std::copy_n(calculator_.PanelResult[std::size_t(season)].Bytes.begin(), 40,
                    expected.bytes.begin() + season * 40);
      else
        expected.SetF(season, NormUAt, 230);
    }
    EXPECT_EQ(Edit("NormUEdit")->text(), c.winter ? FloatToStrF(57.7f, ffGeneral, 7, 2) : QStringLiteral("230"));
    EXPECT_EQ(Edit("cxSpinEditDayWn")->text(), QStringLiteral("28"));
    EXPECT_EQ(Edit("LineLossActiveEdit")->text(),
              c.winter ? FloatToStrF(expected.F(0, LossAt[0]), ffGeneral, 7, 2) : QStringLiteral("77"));
    emu_.ClearRequests();
    SaveThroughWindow();
    EXPECT_EQ(Shown().size(), 1) << "only the question";
    EXPECT_EQ(Stored().bytes, expected.bytes);
    EXPECT_EQ(StoredSeasons(), (TSeasonBytes{3, 31, 2, 10, 28, 3}));
  }
}

}  // namespace

}  // namespace energyunitlosslinetest
