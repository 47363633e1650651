// The window check of the window tests, on small hand-placed windows: a text is cut exactly when it
// needs more than the room Qt draws it in (one pixel less than it needs is cut, what it needs is
// not), a wrapping text may take the lines its height holds, overlapping siblings are named, and
// contents scrolled out of a scroll area's view are not cut. Also the column fitting of the grids,
// which the check must then find whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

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

TEST_F(TextFit, OverlappingSiblingsAreNamedAndScrolledContentsAreNotCut) {
  auto* left = new QLabel(QStringLiteral("А"), &window_);
  auto* right = new QLabel(QStringLiteral("Б"), &window_);
  left->setObjectName(QStringLiteral("left"));
  right->setObjectName(QStringLiteral("right"));
  left->setGeometry(0, 0, 40, 20);
  right->setGeometry(39, 0, 40, 20);
  EXPECT_THAT(Shown(), ElementsAre("window/left over window/right"));
  right->move(40, 0);
  auto* area = new QScrollArea(&window_);
  area->setGeometry(0, 100, 100, 60);
  auto* contents = new QWidget;
  contents->resize(400, 400);
  auto* far = new QLabel(QStringLiteral("Далеко"), contents);
  far->setGeometry(300, 300, 90, 20);
  area->setWidget(contents);
  EXPECT_THAT(Shown(), IsEmpty());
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

}  // namespace

}  // namespace textfittest
