// The page control whose tabs wrap: at each width every shown tab stands whole inside the control,
// in the order added, on as few rows as the width allows; a hidden tab takes no room and hiding the
// current one moves to the next shown; a click on a tab through the window, the arrow keys on the
// tabs and Ctrl+Tab choose pages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "platform/PageControl.h"
#include "support/TextFit.h"
#include "support/WindowInput.h"

namespace pagecontroltest {

namespace {

const char* const Captions[] = {"Основные параметры", "Пороги",         "Параметры входов/выходов",
                                "Канал GSM",          "Канал Ethernet", "Ретрансляция в RS485-1",
                                "Настройка МЭК",      "Параметры LCD"};

class PageControl : public testing::Test {
 protected:
  PageControl() {
    control_.setObjectName(QStringLiteral("control"));
    for (const char* caption : Captions) {
      auto* page = new QLabel(QString::fromUtf8(caption));
      pages_.push_back(page);
      control_.addTab(page, QString::fromUtf8(caption));
    }
  }
  /// The row of each shown tab, from the tab's place.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (int i = 0; i < control_.count(); ++i)
      if (control_.isTabVisible(i)) rows.push_back(control_.tabRect(i).top() / control_.tabRect(i).height());
    return rows;
  }
  void Show(int width) {
    control_.resize(width, 300);
    control_.show();
    QApplication::processEvents();
  }

  TPageControl control_;
  std::vector<QWidget*> pages_;
};

TEST_F(PageControl, TabsWrapInTheirOrderAndShowTheirCaptionsWholeAtEveryWidth) {
  int oneRow = 0;
  for (const char* caption : Captions)
    oneRow += control_.fontMetrics().horizontalAdvance(QString::fromUtf8(caption));
  for (const int width : {oneRow * 2, oneRow / 2, oneRow / 4}) {
    SCOPED_TRACE(width);
    Show(width);
    EXPECT_THAT(zovtest::CutTexts(control_), testing::IsEmpty());
    const std::vector<int> rows = Rows();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end())) << "the order of the tabs is kept";
    EXPECT_EQ(control_.RowCount(), rows.back() + 1);
    if (width > oneRow) {
      EXPECT_EQ(control_.RowCount(), 1);
    } else {
      EXPECT_GT(control_.RowCount(), 1);
    }
    // The pages stand below the last row.
    EXPECT_GE(pages_[0]->mapTo(&control_, QPoint(0, 0)).y(),
              control_.tabRect(0).height() * control_.RowCount());
  }
}

TEST_F(PageControl, AHiddenTabTakesNoRoomAndHidingTheCurrentOneMovesOn) {
  Show(2000);
  QSignalSpy changed(&control_, &TPageControl::currentChanged);
  control_.setCurrentIndex(3);
  control_.setTabVisible(3, false);
  EXPECT_TRUE(control_.tabRect(3).isEmpty());
  EXPECT_EQ(control_.currentIndex(), 4);
  EXPECT_EQ(control_.tabRect(4).left(), control_.tabRect(2).right() + 1);
  control_.setTabVisible(7, false);
  control_.setCurrentIndex(6);
  control_.setTabVisible(6, false);
  EXPECT_EQ(control_.currentIndex(), 5) << "none follows: the one before";
  EXPECT_EQ(changed.count(), 4);
}

TEST_F(PageControl, AClickTheArrowsAndCtrlTabChooseThePage) {
  Show(400);
  zovtest::ClickThroughWindow(control_, Qt::LeftButton, control_.tabRect(5).center());
  EXPECT_EQ(control_.currentWidget(), pages_[5]);
  control_.setTabVisible(6, false);
  QWidget* tabs = control_.findChild<QWidget*>(QStringLiteral("TabRows"));
  ASSERT_NE(tabs, nullptr);
  tabs->setFocus();
  zovtest::KeyThroughWindow(control_, Qt::Key_Right);
  EXPECT_EQ(control_.currentIndex(), 7) << "the hidden tab is passed over";
  zovtest::KeyThroughWindow(control_, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(control_.currentIndex(), 0) << "round to the first";
  zovtest::KeyThroughWindow(control_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(control_.currentIndex(), 7);
}

}  // namespace

}  // namespace pagecontroltest
