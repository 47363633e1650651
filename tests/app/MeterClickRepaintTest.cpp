// A click from one read meter to another of the same family, in the program's main window at the
// 1024 by 768 a fresh settings file gives, where the properties panel scrolls: no control of the
// panel moves and neither of its scroll bars is drawn again; the field whose value changed is.
// Between meters of families 2, 0 and 7 (rows shown and hidden), and from a channel's or a page's
// row to a meter: a scroll bar whose range stays is not drawn again (drawn once where the panel
// comes into sight), no field is drawn twice and every field in sight whose value changed is drawn;
// and every widget drawn by itself, with nothing under it, draws all of itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <cstdint>
#include <string>
#include <map>
#include <utility>

#include "model/Allchannels.h"
#include "panels/PropSchUnit.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/PaintCounter.h"
#include "support/WindowInput.h"
#include "TreeClickKit.h"

namespace meterclickrepainttest {

namespace {

using zovtest::AddAndReadMeters;
using zovtest::ClickNode;

/// Where every control of the panel stands, by name.
std::map<QString, QRect> Places(QWidget& panel) {
  std::map<QString, QRect> places;
  for (QWidget* control : panel.findChildren<QWidget*>())
    if (!control->objectName().isEmpty() && control->isVisible())
      places[control->objectName()] = QRect(control->mapTo(&panel, QPoint(0, 0)), control->size());
  return places;
}

void ClickFromMeterToMeter(TMainForm& main) {
  QTreeWidgetItem* channel = nullptr;
  ASSERT_NO_FATAL_FAILURE(AddAndReadMeters(main, {1, 2}, channel));
  const auto click = [&main](QTreeWidgetItem* node) { ClickNode(*main.TreeViewMain, node); };
  TPropSchForm& panel = *PropSchForm;
  ASSERT_NE(main.ChannelList.CurrentMeter, nullptr);
  for (const auto& meter : main.ChannelList.CurrentChannel->Meters) ASSERT_NE(meter->ParamsReadTime, 0);
  click(channel->child(0));
  QScrollBar* bars[] = {panel.ScrollArea()->horizontalScrollBar(), panel.ScrollArea()->verticalScrollBar()};
  ASSERT_TRUE(bars[0]->isVisible() || bars[1]->isVisible()) << "the panel should scroll at this size";
  const std::map<QString, QRect> before = Places(panel);
  zovtest::TPaintCounter paints;
  for (QScrollBar* bar : bars) paints.Watch(bar);
  paints.Watch(panel.AdrSchLabel);

  click(channel->child(1));
  EXPECT_EQ(panel.AdrSchLabel->text(), QStringLiteral("2"));
  EXPECT_GE(paints.Of(panel.AdrSchLabel), 1) << "the changed address is drawn";
  EXPECT_EQ(paints.Of(bars[0]), 0) << "the horizontal scroll bar is drawn again";
  EXPECT_EQ(paints.Of(bars[1]), 0) << "the vertical scroll bar is drawn again";
  EXPECT_EQ(Places(panel), before);
}

TEST(MeterClick, AMeterToMeterClickMovesNothingAndRepaintsNoScrollBar) {
  constexpr std::pair<std::uint8_t, int> meters[] = {{1, 2}, {2, 2}};
  zovtest::RunWithEmulatedMeters(meters, ClickFromMeterToMeter);
}

/// Where the user clicks from before clicking a meter: another meter's row, its channel's row or a
/// page of another meter.
enum class TFrom { Meter, Channel, Page };

struct TFamilyClick {
  const char* name;
  TFrom from;
  int fromFamily;  // the meter shown before (and, from a page, whose page it is)
  int toFamily;    // the meter clicked
};

/// Meters read from the emulator, one per family, at these addresses.
constexpr std::pair<std::uint8_t, int> FamilyMeters[] = {{1, 2}, {2, 0}, {3, 7}};

int MeterOfFamily(int family) {
  for (int i = 0; i < 3; ++i)
    if (FamilyMeters[i].second == family) return i;
  return -1;
}

/// The panel's value fields and their texts.
std::map<QLineEdit*, QString> FieldTexts(QWidget& panel) {
  std::map<QLineEdit*, QString> texts;
  for (QLineEdit* field : panel.findChildren<QLineEdit*>()) texts[field] = field->text();
  return texts;
}

struct TBarState {
  bool visible;
  int minimum, maximum, page;
  bool operator==(const TBarState&) const = default;
};
TBarState StateOf(const QScrollBar& bar) {
  return {bar.isVisible(), bar.minimum(), bar.maximum(), bar.pageStep()};
}

/// Whether any of the field shows in the panel's scroll area (a field scrolled away is not drawn).
bool Seen(TPropSchForm& panel, const QWidget& field) {
  QWidget* viewport = panel.ScrollArea()->viewport();
  return viewport->rect().intersects(QRect(field.mapTo(viewport, QPoint(0, 0)), field.size()));
}

/// Every widget of the window that says it draws all of itself (so that nothing under it is drawn
/// first) does: drawn alone onto a colour no style uses, none of that colour is left. Returns how
/// many were looked at.
int ExpectOpaqueWidgetsDrawAllOfThemselves(QWidget& window) {
  const QColor mark(255, 0, 255);
  int looked = 0;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible() || !widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->size().isEmpty()) continue;
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(mark);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) left += image.pixelColor(x, y) == mark ? 1 : 0;
    EXPECT_EQ(left, 0) << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    ++looked;
  }
  return looked;
}

void ClickBetweenFamilies(TMainForm& main) {
  QTreeWidgetItem* channel = nullptr;
  ASSERT_NO_FATAL_FAILURE(
      AddAndReadMeters(main, {FamilyMeters[0].first, FamilyMeters[1].first, FamilyMeters[2].first}, channel));
  const auto click = [&main](QTreeWidgetItem* node) { ClickNode(*main.TreeViewMain, node); };
  TPropSchForm& panel = *PropSchForm;
  for (int meter = 0; meter < 3; ++meter)
    ASSERT_EQ(main.ChannelList.CurrentChannel->Meters[static_cast<std::size_t>(meter)]->DevInfo.GetFamily(),
              FamilyMeters[meter].second);
  QScrollBar* bars[] = {panel.ScrollArea()->horizontalScrollBar(), panel.ScrollArea()->verticalScrollBar()};
  ASSERT_TRUE(bars[0]->isVisible() || bars[1]->isVisible()) << "the panel should scroll at this size";
  const TFamilyClick cases[] = {
      {"family 2 to 0", TFrom::Meter, 2, 0},      {"family 0 to 2", TFrom::Meter, 0, 2},
      {"family 2 to 7", TFrom::Meter, 2, 7},      {"family 7 to 2", TFrom::Meter, 7, 2},
      {"channel to family 7", TFrom::Channel, 2, 7}, {"channel to family 2", TFrom::Channel, 7, 2},
      {"page to family 7", TFrom::Page, 2, 7},    {"page to family 2", TFrom::Page, 7, 2},
  };
  for (const TFamilyClick& c : cases) {
    SCOPED_TRACE(c.name);
    QTreeWidgetItem* before = channel->child(MeterOfFamily(c.fromFamily));
    QTreeWidgetItem* target = channel->child(MeterOfFamily(c.toFamily));
    click(before);
    if (c.from == TFrom::Channel) click(channel);
    if (c.from == TFrom::Page) click(before->child(0));
    const TBarState barsBefore[] = {StateOf(*bars[0]), StateOf(*bars[1])};
    const std::map<QLineEdit*, QString> textsBefore = FieldTexts(panel);
    zovtest::TPaintCounter paints;
    for (QScrollBar* bar : bars) paints.Watch(bar);
    for (const auto& [field, text] : textsBefore) paints.Watch(field);
    // The SMS button comes and goes with family 2 in a place of its own that fills itself: between
    // families whose rows are the same, the panel under that place is not drawn, and a button that
    // comes is drawn once.
    QWidget* sms = panel.Btn_SMSConfig;
    QWidget* underSms = sms->parentWidget()->parentWidget();
    paints.Watch(sms);
    paints.Watch(underSms);
    const bool smsBefore = !sms->isHidden();
    click(target);
    QApplication::processEvents();
    if (c.from == TFrom::Meter && c.fromFamily != 7 && c.toFamily != 7) {
      ASSERT_NE(smsBefore, !sms->isHidden()) << "the SMS button should come or go";
      EXPECT_EQ(paints.Of(underSms), 0) << "the panel under the SMS button is drawn";
      if (!sms->isHidden() && Seen(panel, *sms)) {
        EXPECT_EQ(paints.Of(sms), 1) << "the SMS button that came is not drawn once";
      }
    }
    // A bar whose range stayed is drawn again only where it comes into sight with the panel.
    for (int i = 0; i < 2; ++i) {
      if (StateOf(*bars[i]) == barsBefore[i] && bars[i]->isVisible()) {
        EXPECT_EQ(paints.Of(bars[i]), c.from == TFrom::Meter ? 0 : 1) << (i == 0 ? "horizontal" : "vertical");
      }
    }
    for (const auto& [field, text] : textsBefore) {
      if (!field->isVisible()) continue;
      const std::string name = field->objectName().toStdString();
      EXPECT_LE(paints.Of(field), 1) << name << " is drawn twice";
      if (field->text() != text && Seen(panel, *field)) {
        EXPECT_GE(paints.Of(field), 1) << name << " changed, not drawn";
      }
    }
    EXPECT_GT(ExpectOpaqueWidgetsDrawAllOfThemselves(main), 0);
  }
}

TEST(MeterClick, AClickAcrossFamiliesOrPanelsRepaintsNoScrollBarWhoseRangeStays) {
  zovtest::RunWithEmulatedMeters(FamilyMeters, ClickBetweenFamilies);
}

}  // namespace

}  // namespace meterclickrepainttest
