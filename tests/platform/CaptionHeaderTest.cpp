// Column heads of the grids whose columns share their width: a caption shows whole, on one line or
// wrapped onto the second line of the head; a column the user drags narrower than its caption's
// longest word shows the caption's start with the cut mark, and the whole caption in the tool tip.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include "platform/CaptionHeader.h"
#include "platform/GridColumns.h"
#include "support/TextFit.h"

namespace captionheadertest {

namespace {

/// What the user reads over the section when the pointer rests on it.
QString ToolTipOver(QHeaderView& header, int logical) {
  const QPoint point(header.sectionViewportPosition(logical) + header.sectionSize(logical) / 2, header.height() / 2);
  QHelpEvent help(QEvent::ToolTip, point, header.viewport()->mapToGlobal(point));
  QApplication::sendEvent(header.viewport(), &help);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

TEST(CaptionHeader, ACaptionShowsWholeOrItsStartWithTheMarkAndTheWholeInTheToolTip) {
  QWidget window;
  window.resize(900, 300);
  auto* grid = new QTableWidget(2, 3, &window);
  grid->setGeometry(0, 0, 900, 300);
  const QStringList captions = {QStringLiteral("№ п/п"), QStringLiteral("Завод.№ и год изгот."),
                                QStringLiteral("Допуст. погрешн.")};
  grid->setHorizontalHeaderLabels(captions);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  ShareColumnsToWidth(grid);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* header = qobject_cast<TCaptionHeader*>(grid->horizontalHeader());
  ASSERT_NE(header, nullptr) << "the grid keeps a plain head";
  EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Interactive) << "the head's settings are kept";
  const QFontMetrics metrics(header->font());
  struct TWidthCase {
    const char* name;
    int width;  ///< of column 1; 0: as the grid shares it
    bool whole;
  };
  const TWidthCase cases[] = {
      {"shared", 0, true},
      {"two lines", metrics.horizontalAdvance(QStringLiteral("Завод.№ и")) + 24, true},
      {"narrower than a word", metrics.horizontalAdvance(QStringLiteral("Завод")), false},
  };
  for (const TWidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.width > 0) {
      grid->setColumnWidth(1, c.width);
      header->setMinimumHeight(2 * metrics.lineSpacing() + 8);
    }
    QApplication::processEvents();
    const bool cutSeen = !zovtest::CutHeaderSections(*header).empty();
    EXPECT_EQ(cutSeen, !c.whole);
    const QString shown = header->ShownCaption(1);
    if (c.whole) {
      EXPECT_EQ(shown, captions[1]);
      EXPECT_TRUE(ToolTipOver(*header, 1).isEmpty());
      continue;
    }
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(captions[1].startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(ToolTipOver(*header, 1), captions[1]);
    EXPECT_EQ(header->ShownCaption(0), captions[0]) << "only the cut caption is marked";
  }
}

}  // namespace

}  // namespace captionheadertest
