// The display-settings button against the meter emulator: the dialog preset from the settings read,
// only what the user changed written (a stored value the dialog can only show clamped is no change),
// the mask written with its two spare bits cleared, a meter never read, and a tariff view the list has
// no entry for.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <functional>

#include "panels/PropSchCommandKit.h"

namespace propschunitdisplaytest {

namespace {

using namespace propschtest;

TEmuKey Write(std::uint8_t object) {
  return {9, object, 2};
}

class PropSchDisplay : public paneltest::TPropSchCommands {
 protected:
  PropSchDisplay() {
    Family(2);
    Query();
  }
  void Param(std::uint8_t object, TEmuBytes bytes) {
    emu_.UpdateMeter(modeltest::Meter, [&](zovemu::TEmuMeterState& m) { m.setup.params[object] = bytes; });
  }
  /// The user looks at the dialog (`look`), changes it (`change`) and presses "Записать".
  void Confirm(std::function<void(TAuotMenuForm&)> change = {},
               std::function<void(TAuotMenuForm&)> look = {}) {
    hand_.ThenForm([=](QWidget& w) {
      auto& form = static_cast<TAuotMenuForm&>(w);
      if (look) look(form);
      if (change) change(form);
      form.OkButton->click();
    });
    panel_.SetAuotMenuButton->click();
  }
  /// The class-9 writes sent, as object numbers in order.
  std::vector<int> Writes() const {
    std::vector<int> objects;
    for (const auto& r : emu_.Requests())
      if (r.frame.classId == 9 && r.frame.operation == 2) objects.push_back(r.frame.object);
    return objects;
  }
  /// The value bytes of the last write of an object (the selector byte left out).
  TEmuBytes Written(std::uint8_t object) const {
    const auto data = DataOf(Write(object));
    return data.empty() || data.back().empty() ? TEmuBytes{}
                                               : TEmuBytes(data.back().begin() + 1, data.back().end());
  }
};

TEST_F(PropSchDisplay, AnUnchangedDialogWritesNothingNotEvenAClampedBacklight) {
  // The meter keeps a backlight time of 60 s, beyond the field's 20: the field shows 20.
  ASSERT_EQ(emu_.Meter(modeltest::Meter)->setup.params.at(43), TEmuBytes{60});
  int shownBacklight = -1;
  Confirm({}, [&](TAuotMenuForm& f) { shownBacklight = f.PodsvetCSEdit->value(); });
  EXPECT_EQ(shownBacklight, 20);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Keys().back(), CloseKey);
  // One read before the dialog, no read-back after it.
  EXPECT_EQ(CountOf(OpenKey), 2);
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(PropSchDisplay, OnlyTheChangedFieldsAreWrittenThenReadBack) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::function<void(TAuotMenuForm&)> change;
    std::vector<int> writes;
    std::uint8_t object;
    TEmuBytes value;
  } cases[] = {
      {"period alone", {}, [](TAuotMenuForm& f) { f.PeriodAuotMenuCSpinEdit->setValue(7); }, {32}, 32, {7}},
      {"return time",
       {},
       [](TAuotMenuForm& f) { f.TimeoutAuotMenuCSpinEdit->setValue(300); },
       {33},
       33,
       {44, 1, 0, 0}},
      {"backlight chosen", {}, [](TAuotMenuForm& f) { f.PodsvetCSEdit->setValue(5); }, {43}, 43, {5}},
      {"spare mask bits",
       [this] {
         Param(34, {0, 0, 0, 0, 0xC1});
       },
       {},
       {34},
       34,
       {0, 0, 0, 0, 0x01}},
      {"item unticked",
       {},
       [](TAuotMenuForm& f) { f.ParAuotMenuCheckListBox->item(0)->setCheckState(Qt::Unchecked); },
       {34},
       34,
       {0, 2, 3, 4, 5}},
      {"clamped period left", [this] { Param(32, {30}); }, {}, {}, 0, {}},
      {"clamped period moved",
       [this] { Param(32, {30}); },
       [](TAuotMenuForm& f) { f.PeriodAuotMenuCSpinEdit->setValue(12); },
       {32},
       32,
       {12}},
      {"modulus switch off",
       {},
       [](TAuotMenuForm& f) { f.EnergyBySumCheckBox->setChecked(false); },
       {42},
       42,
       {0x02}},
      {"view index 7 left", [this] { Param(42, {0x0F}); }, {}, {}, 0, {}},
      {"view index 7 changed",
       [this] { Param(42, {0x0F}); },
       [](TAuotMenuForm& f) { f.ViewEnergyComboBox->setCurrentIndex(2); },
       {42},
       42,
       {0x05}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Param(32, {10});
    Param(33, {120, 0, 0, 0});
    Param(34, {1, 2, 3, 4, 5});
    Param(42, {0x03});
    Param(43, {60});
    if (c.arrange) c.arrange();
    emu_.ClearRequests();
    Confirm(c.change);
    EXPECT_EQ(Writes(), c.writes);
    if (c.writes.empty()) {
      EXPECT_EQ(CountOf(OpenKey), 2);
      continue;
    }
    EXPECT_EQ(Written(c.object), c.value);
    // The read-back: the meter object holds what the meter now has.
    EXPECT_EQ(CountOf(OpenKey), 3);
    EXPECT_EQ(Keys().back(), CloseKey);
  }
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(PropSchDisplay, AMeterNeverReadStartsFromTheDefaultsWhichCountAsChanges) {
  Meter()->DisplayReadTime = 0;
  Meter()->DisplayScrollPeriod = 0;
  Meter()->DisplayReturnTime = 0;
  Meter()->DisplayMask.fill(0);
  emu_.AddRule(Match({9, 34, 1}), {TEmuReply::Answer(5)});
  ExpectBox();
  bool backlightOff = false, viewOff = false, noneTicked = true;
  int period = 0, returnTime = 0;
  Confirm({}, [&](TAuotMenuForm& f) {
    backlightOff = !f.PodsvetCSEdit->isEnabled();
    viewOff = !f.ViewEnergyComboBox->isEnabled() && !f.EnergyBySumCheckBox->isEnabled();
    period = f.PeriodAuotMenuCSpinEdit->value();
    returnTime = f.TimeoutAuotMenuCSpinEdit->value();
    for (int i = 0; i < f.ParAuotMenuCheckListBox->count(); ++i)
      noneTicked = noneTicked && f.ParAuotMenuCheckListBox->item(i)->checkState() == Qt::Unchecked;
  });
  const auto boxes = prompt_.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Запрос порогов счетчика"));
  prompt_.Clear();
  EXPECT_TRUE(backlightOff);
  EXPECT_TRUE(viewOff);
  EXPECT_TRUE(noneTicked);
  EXPECT_EQ(period, 10);
  EXPECT_EQ(returnTime, 15);
  EXPECT_EQ(Writes(), (std::vector<int>{32, 33}));
  EXPECT_EQ(Meter()->DisplayScrollPeriod, 10);
  EXPECT_EQ(Meter()->DisplayReturnTime, 15u);
}

TEST_F(PropSchDisplay, AFailedWriteStopsTheRoadWithTheSessionOpen) {
  emu_.AddRule(Match(Write(32)), {TEmuReply::Answer(5)});
  ExpectBox();
  Confirm([](TAuotMenuForm& f) {
    f.PeriodAuotMenuCSpinEdit->setValue(6);
    f.TimeoutAuotMenuCSpinEdit->setValue(99);
  });
  const auto boxes = prompt_.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Обмен данными"));
  prompt_.Clear();
  EXPECT_EQ(Writes(), (std::vector<int>{32}));
  EXPECT_NE(Keys().back(), CloseKey);
  EXPECT_TRUE(panel_.SetAuotMenuButton->isEnabled());
}

}  // namespace

}  // namespace propschunitdisplaytest
