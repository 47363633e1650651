// The window check of the window tests, on small hand-placed windows: a text is cut exactly when it
// needs more than the room Qt draws it in (one pixel less than it needs is cut, what it needs is
// not), a wrapping text may take the lines its height holds, overlapping siblings are named, and
// what lies out of sight (past a scroll area's view, a window's edge or a grid's viewport) is
// listed. Also the column fitting of the grids, which the check must then find whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

#include "platform/GridColumns.h"
#include "support/TextFit.h"

namespace textfittest {

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class TextFit : public testing::Test {
 protected:
  TextFit() {
    window_.setObjectName(QStringLiteral("window"));
    window_.resize(600, 400);
  }
  std::vector<std::string> Shown() {
    window_.show();
    QCoreApplication::processEvents();
    return zovtest::CutTexts(window_);
  }

  QWidget window_;
};

TEST_F(TextFit, ALabelOrButtonIsCutOnlyBelowTheRoomItsTextNeeds) {
  auto* label = new QLabel(QStringLiteral("Значения в импульсах"), &window_);
  auto* button = new QPushButton(QStringLiteral("Параметры счетчика"), &window_);
  label->setObjectName(QStringLiteral("label"));
  button->setObjectName(QStringLiteral("button"));
  label->setGeometry(0, 0, label->sizeHint().width(), label->sizeHint().height());
  button->setGeometry(0, 50, button->sizeHint().width(), button->sizeHint().height());
  EXPECT_THAT(Shown(), IsEmpty());
  const int labelNeeds = label->fontMetrics().size(0, label->text()).width();
  label->resize(labelNeeds, label->height());
  EXPECT_THAT(Shown(), IsEmpty()) << "exactly the text's width";
  label->resize(labelNeeds - 1, label->height());
  button->resize(button->fontMetrics().horizontalAdvance(button->text()), button->height());
  EXPECT_THAT(Shown(), ElementsAre(HasSubstr("label: \"Значения в импульсах\" needs"),
                                   HasSubstr("button: \"Параметры счетчика\" needs")));
}

TEST_F(TextFit, AWrappingLabelMayTakeTheLinesItsHeightHolds) {
  auto* label = new QLabel(QStringLiteral("Смена интервала на 30 мин. произойдет в 12:00"), &window_);
  label->setObjectName(QStringLiteral("pending"));
  label->setWordWrap(true);
  const int lines = label->fontMetrics().height() * 3;
  label->setGeometry(0, 0, label->fontMetrics().horizontalAdvance(label->text()) / 2, lines);
  EXPECT_THAT(Shown(), IsEmpty());
  label->resize(label->width(), label->fontMetrics().height());
  EXPECT_THAT(Shown(), ElementsAre(HasSubstr("on one line")));
}

TEST_F(TextFit, OverlappingSiblingsAreNamed) {
  auto* left = new QLabel(QStringLiteral("А"), &window_);
  auto* right = new QLabel(QStringLiteral("Б"), &window_);
  left->setObjectName(QStringLiteral("left"));
  right->setObjectName(QStringLiteral("right"));
  left->setGeometry(0, 0, 40, 20);
  right->setGeometry(39, 0, 40, 20);
  EXPECT_THAT(Shown(), ElementsAre("window/left over window/right"));
  right->move(40, 0);
  EXPECT_THAT(Shown(), IsEmpty());
}

// What the user cannot see without scrolling, or at all, is listed: a form's scroll area whose
// window is 50 px narrower than its layout shows a scroll bar and leaves its last button out of
// sight; a grid one column too wide leaves that column's head past its viewport (the rows below
// its bottom are not listed); a tab bar too narrow for its tabs leaves the last behind its arrows; a
// spin box placed past its window's edge sticks out of it. Each case mended (the window 50 px
// wider, the column narrower, the bar wider, the box inside) lists nothing.
TEST_F(TextFit, WhatLiesOutOfSightIsListed) {
  struct Case {
    const char* name;
    std::function<void(QWidget&)> build;
    std::function<void(QWidget&)> mend;
    std::vector<std::string> listed;  // the start of each line
  };
  constexpr int Wide = 300;
  const Case cases[] = {
      {"a scroll window 50 px narrower than its layout",
       [](QWidget& window) {
         auto* layout = new QVBoxLayout(&window);
         layout->setContentsMargins(0, 0, 0, 0);
         auto* area = new QScrollArea;
         area->setObjectName(QStringLiteral("area"));
         area->setFrameShape(QFrame::NoFrame);
         area->setWidgetResizable(true);
         auto* client = new QWidget;
         client->setObjectName(QStringLiteral("client"));
         auto* row = new QHBoxLayout(client);
         row->setContentsMargins(0, 0, 0, 0);
         row->setSpacing(0);
         for (const char* name : {"first", "last"}) {
           auto* button = new QPushButton(QString::fromLatin1(name));
           button->setObjectName(QString::fromLatin1(name));
           button->setFixedSize(Wide / 2, 30);
           row->addWidget(button);
         }
         area->setWidget(client);
         layout->addWidget(area);
         window.resize(Wide - 50, 200);
       },
       [](QWidget& window) { window.resize(Wide, 200); },
       {"window/area: shows a horizontal scroll bar", "client/last: out of sight in window/area"}},
      {"a grid one column too wide",
       [](QWidget& window) {
         auto* grid = new QTableWidget(40, 3, &window);
         grid->setObjectName(QStringLiteral("grid"));
         grid->setGeometry(0, 0, Wide, 150);
         grid->verticalHeader()->hide();
         grid->setHorizontalHeaderLabels({QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В")});
         // Three thirds of the grid: the frame and the vertical scroll bar leave no room for the third.
         for (int column = 0; column < 3; ++column) grid->setColumnWidth(column, Wide / 3);
       },
       [](QWidget& window) {
         auto* grid = window.findChild<QTableWidget*>(QStringLiteral("grid"));
         for (int column = 0; column < 3; ++column) grid->setColumnWidth(column, Wide / 4);
       },
       {"grid/QHeaderView section 2: reaches"}},
      {"a tab past its bar's end",
       [](QWidget& window) {
         auto* tabs = new QTabWidget(&window);
         tabs->setObjectName(QStringLiteral("tabs"));
         for (const char* caption :
              {"Данные в начале отчета", "Данные контрольных приборов", "Трансформаторы"})
           tabs->addTab(new QWidget, QString::fromUtf8(caption));
         tabs->setUsesScrollButtons(true);
         tabs->setGeometry(0, 0, Wide, 100);
         window.resize(Wide, 200);
       },
       [](QWidget& window) {
         window.resize(3 * Wide, 200);
         window.findChild<QTabWidget*>(QStringLiteral("tabs"))->resize(3 * Wide, 100);
       },
       {"tabs/qt_tabwidget_tabbar tab 1: out of sight", "tabs/qt_tabwidget_tabbar tab 2: out of sight"}},
      {"a spin box past its window's edge",
       [](QWidget& window) {
         window.resize(Wide, 200);
         auto* spin = new QSpinBox(&window);
         spin->setObjectName(QStringLiteral("spin"));
         spin->setGeometry(Wide - 20, 0, 80, 24);
       },
       [](QWidget& window) { window.findChild<QSpinBox*>(QStringLiteral("spin"))->move(0, 0); },
       {"window/spin: sticks out of window"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    c.build(window);
    window.show();
    QCoreApplication::processEvents();
    const std::vector<std::string> listed = zovtest::CutTexts(window);
    ASSERT_EQ(listed.size(), c.listed.size()) << testing::PrintToString(listed);
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_THAT(listed[i], testing::StartsWith(c.listed[i]));
    c.mend(window);
    QCoreApplication::processEvents();
    EXPECT_THAT(zovtest::CutTexts(window), IsEmpty());
  }
}

TEST_F(TextFit, GridColumnsGrowToTheirHeadsAndCellsAndTheCheckFindsThemWhole) {
  auto* grid = new QTableWidget(2, 2, &window_);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setGeometry(0, 0, 580, 200);
  grid->setHorizontalHeaderLabels({QStringLiteral("Количество"), QStringLiteral("Т")});
  grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("На начало предыдущего месяца")));
  for (int column = 0; column < 2; ++column) grid->setColumnWidth(column, 30);
  grid->setWordWrap(false);
  EXPECT_THAT(Shown(), UnorderedElementsAre(HasSubstr("section 0: \"Количество\""), HasSubstr("cell 0,1")));
  GrowColumnsToFit(grid);
  EXPECT_THAT(Shown(), IsEmpty());
  // A column wider than it needs stays as wide: the user's or the designed width.
  grid->setColumnWidth(0, 300);
  GrowColumnsToFit(grid);
  EXPECT_EQ(grid->columnWidth(0), 300);
}

// Columns sharing a grid's width: wide enough, every head stands on one line and the columns fill
// the width; narrower, the heads that must wrap onto two lines, and all still show whole; narrower
// than the least the columns need, the grid scrolls. The columns follow the grid's resizes.
TEST_F(TextFit, GridColumnsShareTheGridsWidthAndWrapTheirHeadsWhereTheyMust) {
  window_.resize(1200, 400);
  auto* grid = new QTableWidget(3, 3, &window_);
  grid->setObjectName(QStringLiteral("grid"));
  grid->verticalHeader()->hide();
  grid->setHorizontalHeaderLabels({QStringLiteral("Период"), QStringLiteral("Суммарная активная"),
                                   QStringLiteral("Суммарная реактивная")});
  grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("На начало предыдущего месяца")));
  grid->setWordWrap(false);
  ShareColumnsToWidth(grid);
  const QFontMetrics metrics(grid->horizontalHeader()->font());
  const int period = metrics.horizontalAdvance(QStringLiteral("На начало предыдущего месяца"));
  const int word = metrics.horizontalAdvance(QStringLiteral("реактивная"));
  struct Case {
    const char* name;
    int width;
    bool wrapped;
    bool scrolls;
  } cases[] = {
      {"one line", 2 * period + 4 * word, false, false},
      {"wrapped", period + 2 * word + 80, true, false},
      {"too narrow", period, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->setGeometry(0, 0, c.width, 150);
    const std::vector<std::string> listed = Shown();
    const QHeaderView* header = grid->horizontalHeader();
    EXPECT_EQ(header->height() >= 2 * metrics.height(), c.wrapped);
    if (c.scrolls) {
      EXPECT_THAT(listed, testing::Contains(HasSubstr("reaches")));
      continue;
    }
    EXPECT_THAT(listed, IsEmpty());
    EXPECT_EQ(header->length(), grid->viewport()->width()) << "the columns fill the grid";
  }
}

}  // namespace

}  // namespace textfittest
