// The base panel: a form designed at one size and shown in a smaller area scrolls to all of its
// contents; each show runs the derived form's show handler, which finds the channel list there. A
// row shown or hidden inside it draws the scroll bars again only when a range moves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "model/Allchannels.h"
#include "shell/ScrollWindow.h"
#include "support/ModalDriver.h"
#include "support/PaintCounter.h"

namespace scrollwindowtest {

namespace {

/// A panel designed at 600 by 400 with a button in its bottom right corner.
class TDesignedPanel final : public TScrollWindow {
 public:
  TDesignedPanel() : TScrollWindow(nullptr, QSize(600, 400)) {
    Corner = new QPushButton(QStringLiteral("Угол"), Client());
    Corner->setObjectName(QStringLiteral("Corner"));
    Corner->setGeometry(520, 370, 80, 30);
    // A control beyond the designed area, placed later, does not move the ranges.
    auto* beyond = new QPushButton(QStringLiteral("Дальше"), Client());
    beyond->setGeometry(900, 900, 80, 30);
  }

  void FormShow(QObject* sender) override {
    Senders.push_back(sender);
    SeenChannels.push_back(GetChannels());
  }

  QPushButton* Corner = nullptr;
  std::vector<QObject*> Senders;
  std::vector<TAllChannelsZovSc*> SeenChannels;
};

struct TAreaCase {
  QSize shown;
  bool scrolls;
};

TEST(ScrollWindow, AFormShownSmallerThanDesignedScrollsToEveryCornerOfItsDesignedArea) {
  for (const TAreaCase c : {TAreaCase{{300, 200}, true}, TAreaCase{{800, 600}, false}}) {
    SCOPED_TRACE(testing::Message() << c.shown.width() << "x" << c.shown.height());
    TDesignedPanel panel;
    EXPECT_EQ(panel.size(), QSize(600, 400));
    EXPECT_EQ(panel.DesignedSize(), QSize(600, 400));
    panel.resize(c.shown);
    panel.show();
    QApplication::processEvents();

    QScrollArea* area = panel.findChild<QScrollArea*>(QStringLiteral("ScrollArea"));
    ASSERT_NE(area, nullptr);
    QScrollBar* horizontal = area->horizontalScrollBar();
    QScrollBar* vertical = area->verticalScrollBar();
    const QSize viewport = area->viewport()->size();
    EXPECT_EQ(horizontal->maximum(), std::max(0, 600 - viewport.width()));
    EXPECT_EQ(vertical->maximum(), std::max(0, 400 - viewport.height()));
    EXPECT_EQ(horizontal->maximum() > 0 && vertical->maximum() > 0, c.scrolls);
    if (!c.scrolls) {
      EXPECT_EQ(panel.Client()->size(), viewport) << "a larger area is filled";
    }

    horizontal->setValue(horizontal->maximum());
    vertical->setValue(vertical->maximum());
    const QRect corner(panel.Corner->mapTo(area->viewport(), QPoint(0, 0)), panel.Corner->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), viewport).contains(corner)) << "the corner control is reachable";
  }
}

// A layout that needs more than the designed size is never squeezed: the client takes the larger
// of the two as its minimum and a window of the designed size scrolls over the whole layout; a
// layout that needs less leaves the designed size in force.
TEST(ScrollWindow, TheClientsMinimumIsTheLargerOfTheDesignedSizeAndItsLayouts) {
  const struct {
    QSize layoutNeeds;
    QSize clientMinimum;
  } cases[] = {{{900, 700}, {900, 700}}, {{300, 200}, {600, 400}}, {{900, 200}, {900, 400}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layoutNeeds.width() << "x" << c.layoutNeeds.height());
    TScrollWindow panel(nullptr, QSize(600, 400));
    auto* layout = new QVBoxLayout(panel.Client());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* big = new QWidget;
    big->setMinimumSize(c.layoutNeeds);
    layout->addWidget(big);
    panel.resize(600, 400);
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(panel.DesignedSize(), QSize(600, 400));
    const QSize client = panel.Client()->size();
    EXPECT_GE(client.width(), c.clientMinimum.width());
    EXPECT_GE(client.height(), c.clientMinimum.height());
    EXPECT_GE(big->width(), c.layoutNeeds.width()) << "the layout is not squeezed";
    EXPECT_GE(big->height(), c.layoutNeeds.height());
  }
}

TEST(ScrollWindow, ARowShownOrHiddenRedrawsNeitherScrollBarUnlessARangeMoves) {
  // A panel scrolled both ways; the row shown and hidden is under the designed height, or over it.
  const struct {
    int rowHeight;
    bool rangeMoves;
  } cases[] = {{50, false}, {700, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row of " << c.rowHeight);
    TScrollWindow panel(nullptr, QSize(600, 400));
    auto* layout = new QVBoxLayout(panel.Client());
    auto* row = new QWidget;
    row->setFixedHeight(c.rowHeight);
    layout->addWidget(row);
    layout->addStretch(1);
    panel.resize(300, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QScrollBar* bars[] = {panel.ScrollArea()->horizontalScrollBar(), panel.ScrollArea()->verticalScrollBar()};
    ASSERT_TRUE(bars[0]->isVisible() && bars[1]->isVisible());
    const int shownMaximum = bars[1]->maximum();
    zovtest::TPaintCounter paints;
    for (QScrollBar* bar : bars) paints.Watch(bar);
    // A layout request brings the next one (contents, then the scroll area): all of them run.
    const auto settle = [] {
      for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    };
    row->hide();
    settle();
    EXPECT_EQ(bars[1]->maximum() != shownMaximum, c.rangeMoves);
    EXPECT_EQ(paints.Of(bars[1]) > 0, c.rangeMoves);
    // Where a range moves, the toolkit places both bars again; where none does, neither is drawn.
    if (!c.rangeMoves) {
      EXPECT_EQ(paints.Of(bars[0]), 0);
    }
    row->show();
    settle();
    EXPECT_EQ(bars[1]->maximum(), shownMaximum);
    if (!c.rangeMoves) {
      EXPECT_EQ(paints.Of(bars[0]) + paints.Of(bars[1]), 0);
    }
  }
}

TEST(ScrollWindow, EachShowRunsTheDerivedFormShowWhichFindsTheChannelListSetAtDocking) {
  TAllChannelsZovSc channels;
  TDesignedPanel panel;
  EXPECT_EQ(panel.GetChannels(), nullptr);
  panel.SetChannels(&channels);
  EXPECT_EQ(panel.GetChannels(), &channels);

  panel.show();
  panel.hide();
  panel.show();
  panel.show();  // already shown: no new show
  ASSERT_EQ(panel.Senders.size(), 2u);
  for (std::size_t i = 0; i < panel.Senders.size(); ++i) {
    EXPECT_EQ(panel.Senders[i], &panel);
    EXPECT_EQ(panel.SeenChannels[i], &channels);
  }
}

TEST(ScrollWindow, ADockedPanelRunsItsFormShowWhenShownInsideTheMainWindow) {
  QWidget host;
  TDesignedPanel panel;
  panel.setParent(&host);
  panel.hide();
  host.show();
  EXPECT_TRUE(panel.Senders.empty());
  panel.show();
  EXPECT_EQ(panel.Senders.size(), 1u);
  panel.setParent(nullptr);
}

/// A form shown modally whose OK is refused while `refuseOk` holds.
class TModalPanel final : public TScrollWindow {
 public:
  TModalPanel() {
    Ok = new QPushButton(QStringLiteral("Ok"), Client());
    Ok->setDefault(true);
    QObject::connect(Ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  }
  bool refuseOk = false;
  int queries = 0;
  QPushButton* Ok = nullptr;

 protected:
  bool ModalCloseQuery() override {
    ++queries;
    return !refuseOk;
  }
};

TEST(ScrollWindow, ShowModalReturnsHowTheFormWasLeftAndAsksBeforeClosingWithOk) {
  struct Case {
    const char* name;
    std::function<void(TModalPanel&)> leave;
    int result;
    int queries;
  };
  const Case cases[] = {
      {"OK", [](TModalPanel& p) { p.Ok->click(); }, TScrollWindow::mrOk, 1},
      {"Enter presses the default button", [](TModalPanel& p) { QTest::keyClick(&p, Qt::Key_Return); },
       TScrollWindow::mrOk, 1},
      {"Esc", [](TModalPanel& p) { QTest::keyClick(&p, Qt::Key_Escape); }, TScrollWindow::mrCancel, 0},
      {"close box", [](TModalPanel& p) { p.close(); }, TScrollWindow::mrCancel, 0},
      {"OK refused, then Cancel",
       [](TModalPanel& p) {
         p.refuseOk = true;
         p.Ok->click();
         EXPECT_TRUE(p.isVisible());  // the query kept it open
         p.SetModalResult(TScrollWindow::mrCancel);
       },
       TScrollWindow::mrCancel, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TModalPanel panel;
    EXPECT_FALSE(panel.InModalLoop());
    panel.SetModalResult(TScrollWindow::mrOk);  // not shown modally: nothing happens
    EXPECT_EQ(panel.queries, 0);
    const int result = zovtest::RunModalForm(panel, [&] { return panel.ShowModal(); }, [&] { c.leave(panel); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(panel.queries, c.queries);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.InModalLoop());
    // A second showing works the same way.
    EXPECT_EQ(zovtest::RunModalForm(panel, [&] { return panel.ShowModal(); }, [&] { panel.close(); }),
              TScrollWindow::mrCancel);
  }
}

/// A form designed at 400 by 300 whose show handler decides how wide its one control is, as a form
/// that shows or hides groups for its meter does.
class TGrowingPanel final : public TScrollWindow {
 public:
  TGrowingPanel(QWidget* opener, QSize shown) : TScrollWindow(opener, QSize(400, 300)), Shown(shown) {
    auto* column = new QVBoxLayout(Client());
    column->setContentsMargins(0, 0, 0, 0);
    Wide = new QPushButton(QStringLiteral("Широкая"), Client());
    column->addWidget(Wide);
  }
  void FormShow(QObject* /*sender*/) override { Wide->setMinimumSize(Shown); }

  QSize Shown;
  QPushButton* Wide = nullptr;
};

// A form shown modally opens at the larger of its designed size and what its controls need once
// its show handler ran, within the screen's available area (a larger need scrolls), centred on the
// window that opened it; a second showing does the same for what it needs then.
TEST(ScrollWindow, AModalShowingOpensAtWhatTheFormNeedsCentredOnItsOpener) {
  QWidget opener;
  opener.setGeometry(100, 80, 500, 400);
  opener.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
  const QSize screen = opener.screen()->availableGeometry().size();
  struct Case {
    const char* name;
    QSize needs;
    QSize opens;  ///< 0 in a dimension: the screen's available size less the frame, -1: with a scroll bar
    bool scrolls;
  };
  const Case cases[] = {
      {"designed size", QSize(100, 50), QSize(400, 300), false},
      {"wider and taller contents", QSize(450, 350), QSize(450, 350), false},
      {"contents wider than the screen", QSize(screen.width() + 50, 200), QSize(0, -1), true},
  };
  TGrowingPanel panel(&opener, QSize());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.Shown = c.needs;
    QSize opened;
    QSize frame;
    QPoint offCentre;
    bool scrollBar = false;
    zovtest::RunModalForm(
        panel, [&] { return panel.ShowModal(); },
        [&] {
          QApplication::processEvents();
          opened = panel.size();
          frame = panel.frameGeometry().size() - panel.size();
          offCentre = panel.frameGeometry().center() - opener.frameGeometry().center();
          scrollBar = panel.ScrollArea()->horizontalScrollBar()->maximum() > 0;
          panel.close();
        });
    const int bar = panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize expected(c.opens.width() != 0 ? c.opens.width() : screen.width() - frame.width(),
                         c.opens.height() >= 0 ? c.opens.height() : 300 + bar);
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(scrollBar, c.scrolls);
    if (!c.scrolls) {
      EXPECT_LE(std::abs(offCentre.x()), 1);
      EXPECT_LE(std::abs(offCentre.y()), 1);
    }
  }
}

}  // namespace

}  // namespace scrollwindowtest
