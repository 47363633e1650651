// The loss-model tab read and written with nothing changed sends the meter its own bytes, in both
// seasons, whatever the boxes can show (8-digit floats, a summer voltage and modes no box shows,
// days and hours past the boxes' ranges); what the user types goes out as typed, a voltage or a
// current into both seasons. The only bytes a write sets itself: a month outside 1..12 (none, 0) and
// the value of a row not accounted (0 from the read on).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>

#include "panels/EnergyUnitLossKit.h"
#include "platform/NumberText.h"
#include "support/MeterEmulatorReading.h"
#include "support/WindowInput.h"

namespace energyunitlosskepttest {

namespace {

using namespace energypanel;
using namespace energylosstest;

const TSeasonBytes UsualSeasons{3, 31, 2, 10, 27, 3};

/// The meter: winter core loss with 8 digits, summer voltage and current other than the
/// winter's, summer modes summation and subtraction.
TModelBytes Differing() {
  TModelBytes m = Plausible();
  m.SetF(0, LossAt[2], 1234.5678f);
  m.SetF(1, NormUAt, 100);
  m.SetF(1, NormIAt, 1);
  m.SetB(1, ModeAAt, 1);
  m.SetB(1, ModeRAt, 0xFF);
  return m;
}

/// Bytes no box shows as they are: 8 digits in every float, one past the boxes' range, enable bytes
/// with bits beside bit 0, a row not accounted (held as 0, as a read leaves it), summer modes off the
/// list.
TModelBytes Odd() {
  TModelBytes m;
  for (int season = 0; season < 2; ++season) {
    for (int i = 0; i < 6; ++i) {
      m.SetF(season, LossAt[i], 12345.678f * float(i + 1) + float(season) / 3);
      m.SetB(season, LossAt[i] + 4, 0x81);
    }
    m.SetF(season, LossAt[3], 0);
    m.SetB(season, LossAt[3] + 4, 0x02);
    m.SetF(season, NormUAt, season == 0 ? 57.735027f : 100.00001f);
    m.SetF(season, NormIAt, season == 0 ? 5.0000005f : 1.2345678f);
  }
  m.SetF(1, LossAt[5], 123456789.0f);
  m.SetB(0, ModeAAt, 0xFF);
  m.SetB(1, ModeAAt, 0x7F);
  m.SetB(1, ModeRAt, 0x80);
  return m;
}

TModelBytes StockEmulator() {
  TModelBytes m;
  m.bytes = zovemu::EmuDefaultLossModel();
  return m;
}

class LossTabKept : public TLossTabLine {
 protected:
  /// The meter holds `model` and `seasons`; the user reads them through the window.
  void ReadMeter(const TModelBytes& model, const TSeasonBytes& seasons) {
    SetMeter(modeltest::Meter, 2, 5, 12, model, 15);
    SetSeasons(seasons);
    Press("QueryLossButton");
    ASSERT_TRUE(Shown().isEmpty());
    emu_.ClearRequests();
  }
  /// "Записать", confirmed: one write of the loss model, and no box but the question.
  void WriteThroughWindow() {
    SaveThroughWindow();
    EXPECT_EQ(Shown().size(), 1) << "only the question";
    EXPECT_EQ(CountOf(ModelWrite), 1);
    EXPECT_EQ(CountOf(SeasonWrite), 1);
  }
  /// The user clicks the check box on its tick.
  void ClickCheck(QCheckBox& check) {
    QStyleOptionButton option;
    option.initFrom(&check);
    const QRect tick = check.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &check);
    zovtest::ClickThroughWindow(check, Qt::LeftButton, tick.center());
  }
};

TEST_F(LossTabKept, AnUnchangedWriteSendsTheMetersOwnBytes) {
  TModelBytes notAccounted = Plausible();
  notAccounted.SetB(1, LossAt[4] + 4, 0);
  notAccounted.SetF(1, LossAt[4], 7.5f);
  const struct {
    const char* name;
    TModelBytes model;
    TSeasonBytes seasons;
    /// The bytes the write sets itself, from the meter's.
    std::function<void(TModelBytes&, TSeasonBytes&)> setByWrite;
  } cases[] = {
      {"8 digits, summer voltage and modes of its own", Differing(), UsualSeasons, {}},
      {"the stock emulator's model", StockEmulator(), UsualSeasons, {}},
      {"odd bytes everywhere, days and hours past the boxes", Odd(), {12, 0, 24, 1, 40, 200}, {}},
      {"months outside 1..12, a row not accounted", notAccounted, {13, 31, 2, 0xFF, 27, 3},
       [](TModelBytes& m, TSeasonBytes& s) {
         m.SetF(1, LossAt[4], 0);
         s[0] = 0;
         s[3] = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadMeter(c.model, c.seasons);
    TModelBytes expected = c.model;
    TSeasonBytes seasons = c.seasons;
    if (c.setByWrite) c.setByWrite(expected, seasons);
    WriteThroughWindow();
    EXPECT_EQ(Stored().bytes, expected.bytes);
    EXPECT_EQ(StoredSeasons(), seasons);
  }
}

// The boxes show 7 digits; the meter's own value is what goes back, and the tooltip names it.
TEST_F(LossTabKept, ABoxShowsSevenDigitsAndNamesTheMetersValue) {
  ReadMeter(Differing(), UsualSeasons);
  EXPECT_EQ(Edit("FerrumLossActiveEdit")->text(), FloatToStrF(1234.568, ffGeneral, 7, 2));
  EXPECT_TRUE(Edit("FerrumLossActiveEdit")->toolTip().contains(QStringLiteral("В счетчике: ") +
                                                               FloatToStrF(1234.5677, ffGeneral, 8, 2)))
      << Edit("FerrumLossActiveEdit")->toolTip().toStdString();
  EXPECT_EQ(Edit("NormUEdit")->text(), FloatToStrF(57.7, ffGeneral, 7, 2)) << "the winter's";
}

TEST_F(LossTabKept, WhatTheUserTypesGoesOutAsTypedAndTheRestAsRead) {
  const struct {
    const char* control;
    const char* typed;  ///< null: the user clicks the check box
    std::function<void(TModelBytes&, TSeasonBytes&)> change;
  } cases[] = {
      {"FerrumLossActiveEdit", "98765.4321", [](TModelBytes& m, TSeasonBytes&) { m.SetF(0, LossAt[2], 98765.4321f); }},
      {"FerrumLossActiveEdit_Sm", "0,125", [](TModelBytes& m, TSeasonBytes&) { m.SetF(1, LossAt[2], 0.125f); }},
      {"NormUEdit", "230",
       [](TModelBytes& m, TSeasonBytes&) {
         m.SetF(0, NormUAt, 230);
         m.SetF(1, NormUAt, 230);
       }},
      {"NormIEdit", "2.5",
       [](TModelBytes& m, TSeasonBytes&) {
         m.SetF(0, NormIAt, 2.5f);
         m.SetF(1, NormIAt, 2.5f);
       }},
      {"cxSpinEditHouSm", "24", [](TModelBytes&, TSeasonBytes& s) { s[2] = 24; }},
      {"cxSpinEditDayWn", "40", [](TModelBytes&, TSeasonBytes& s) { s[4] = 31; }},  // as the box shows it
      {"LineLossReactiveCheckBox_Sm", nullptr, [](TModelBytes& m, TSeasonBytes&) { m.SetB(1, LossAt[3] + 4, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    ReadMeter(Differing(), UsualSeasons);
    if (c.typed != nullptr)
      TypeInto(*Edit(c.control), QString::fromUtf8(c.typed));
    else
      ClickCheck(*Check(c.control));
    TModelBytes expected = Differing();
    TSeasonBytes seasons = UsualSeasons;
    c.change(expected, seasons);
    WriteThroughWindow();
    EXPECT_EQ(Stored().bytes, expected.bytes);
    EXPECT_EQ(StoredSeasons(), seasons);
  }
}

}  // namespace

}  // namespace energyunitlosskepttest
