// The configuration editor in a real window on an X server (Xvfb, the xcb platform) after a read of
// the emulated meter and a load of the default profile: this program runs its child case under
// xvfb-run, where the editor is drawn and grabbed into a PNG in the build tree. Each row of the meter
// grid stands on the screen level with its pair in the profile grid, and both grids' areas hold a
// picture, not one flat colour. Skipped where xvfb-run is not installed; the child runs only when the parent starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "FrmParamsKit.h"
#include "support/ModalHand.h"
#include "support/TextFit.h"
#include "support/XvfbChild.h"

namespace frmparamswindowtest {

namespace {

/// The folder the child writes its picture to; set by the parent only.
const char* const GrabVariable = "ZOV_CONFIG_EDITOR_GRABS";

/// The area of the widget's viewport in the form, as "x y width height".
QString AreaIn(QWidget& form, QAbstractScrollArea& view) {
  const QRect area(view.viewport()->mapTo(&form, QPoint(0, 0)), view.viewport()->size());
  return QStringLiteral("%1 %2 %3 %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

class FrmParamsWindowChild : public editortest::TEditorLine {};

TEST_F(FrmParamsWindowChild, DrawsBothGridsLevelAndGrabsThem) {
  const QString folder = qEnvironmentVariable(GrabVariable);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of FrmParamsWindow";
  form_.resize(900, 700);
  form_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  ASSERT_TRUE(Read());
  ASSERT_TRUE(form_.LoadOrSaveConfigFile(TFrmParams::ProfileFolder() + TFrmParams::DefaultProfileName(),
                                         TCfgFileDirection::Load));
  QCoreApplication::processEvents();

  // Pair by pair, the two rows stand level on the screen and share their height (expansion and
  // scrolling follow each other, and the meter side leaves room for the profile's tool bar and
  // header). Then once more after the user scrolled the profile grid and closed a category.
  QTreeView& profile = *form_.VGParamsConfig;
  QTreeView& meter = *form_.VGParamsCounter;
  const auto expectLevel = [&](const char* when) {
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    int compared = 0;
    for (int p = 0; p < form_.Rows().PairCount(); ++p) {
      const QRect left = profile.visualRect(form_.Rows().IndexOf(p, TCfgRowModel::ProfileCaption));
      const QRect right = meter.visualRect(form_.Rows().IndexOf(p, TCfgRowModel::MeterValue));
      if (left.isEmpty() && right.isEmpty()) continue;  // hidden or under a collapsed category
      SCOPED_TRACE(form_.Rows().Pair(p).Name[cfgProfile].toStdString());
      ASSERT_FALSE(left.isEmpty() || right.isEmpty()) << "the row shows in one grid only";
      const QPoint leftAt = profile.viewport()->mapToGlobal(left.topLeft());
      const QPoint rightAt = meter.viewport()->mapToGlobal(right.topLeft());
      EXPECT_EQ(leftAt.y(), rightAt.y());
      EXPECT_EQ(left.height(), right.height());
      EXPECT_LT(leftAt.x(), rightAt.x()) << "the profile grid stands left of the meter grid";
      ++compared;
    }
    EXPECT_GT(compared, 20) << "the grids show too few rows to compare";
  };
  expectLevel("after the read and the load");
  // The meter grid shows what the read brought.
  const QRect ratio = meter.visualRect(form_.Rows().IndexOf(form_.Row(QStringLiteral("FKoeffI")).Pair,
                                                           TCfgRowModel::MeterValue));
  EXPECT_TRUE(meter.viewport()->rect().contains(ratio)) << "the ratio row is off the screen";
  profile.verticalScrollBar()->setValue(profile.verticalScrollBar()->maximum() / 2);
  profile.collapse(form_.Rows().IndexOf(form_.Rows().TopCategories().front(), 0));
  expectLevel("after scrolling and closing a category");

  const QString png = QDir(folder).filePath(QStringLiteral("FrmParams.png"));
  ASSERT_TRUE(form_.grab().toImage().save(png, "PNG"));
  QFile areas(png + QStringLiteral(".rect"));
  ASSERT_TRUE(areas.open(QIODevice::WriteOnly));
  areas.write((AreaIn(form_, profile) + QLatin1Char('\n') + AreaIn(form_, meter)).toUtf8());
}

class FrmParamsOpening : public editortest::TEditorLine {};

// The editor opens (modally, as the program opens it) at the size its layout needs, within the
// screen, and at 700 by 600 the layout scrolls instead of being squeezed: the profile grid never
// lies over the meter grid.
TEST_F(FrmParamsOpening, OpensAtItsLayoutsSizeAndNeverSqueezesIt) {
  const QSize needs = form_.Client()->layout()->minimumSize();
  zovtest::TModalHand hand;
  QSize opened;
  QSize frame;
  hand.ThenForm([&](QWidget& window) {
    opened = window.size();
    frame = window.frameGeometry().size() - window.size();
    window.close();
  });
  form_.ShowModal();
  const QSize screen = form_.screen()->availableGeometry().size() - frame;
  EXPECT_GE(opened.width(), std::min(needs.width(), screen.width()));
  EXPECT_GE(opened.height(), std::min(needs.height(), screen.height()));
  for (const QSize shown : {opened, QSize(700, 600)}) {
    SCOPED_TRACE(testing::Message() << shown.width() << "x" << shown.height());
    form_.resize(shown);
    form_.show();
    QCoreApplication::processEvents();
    const QSize client = form_.Client()->size();
    EXPECT_GE(client.width(), needs.width());
    EXPECT_GE(client.height(), needs.height());
    const QRect profile(form_.VGParamsConfig->mapTo(form_.Client(), QPoint(0, 0)), form_.VGParamsConfig->size());
    const QRect meter(form_.VGParamsCounter->mapTo(form_.Client(), QPoint(0, 0)), form_.VGParamsCounter->size());
    EXPECT_FALSE(profile.intersects(meter));
  }
}

// After a read of the meter, at the size it opens with and at 700 by 600, no caption, button or
// value of the editor is cut and no control lies over another: what the window cannot hold scrolls
// (the offscreen screen is smaller than the editor; the program's own test at 1280 by 1024 finds
// nothing out of sight at the opening size).
TEST_F(FrmParamsOpening, AReadEditorShowsItsTextsWholeAtItsOpeningSizeAndWhenSmaller) {
  ASSERT_TRUE(Read());
  const auto scrolls = testing::Each(testing::AnyOf(
      testing::HasSubstr("out of sight"), testing::HasSubstr("scroll bar"), testing::HasSubstr("reaches")));
  zovtest::TModalHand hand;
  std::vector<std::string> atOpening{"not opened"};
  hand.ThenForm([&atOpening](QWidget& window) {
    QCoreApplication::processEvents();
    atOpening = zovtest::CutTexts(window);
    window.close();
  });
  form_.ShowModal();
  EXPECT_THAT(atOpening, scrolls);
  form_.resize(700, 600);
  form_.show();
  QCoreApplication::processEvents();
  EXPECT_THAT(zovtest::CutTexts(form_), scrolls);
}

TEST(FrmParamsWindow, TheEditorDrawsBothGridsInARealWindow) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  const QString png = QDir(shots).filePath(QStringLiteral("FrmParams.png"));
  QFile::remove(png);
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("FrmParamsWindowChild.*"), QString::fromLatin1(GrabVariable), shots);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
  ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  QFile areas(png + QStringLiteral(".rect"));
  ASSERT_TRUE(areas.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = areas.readAll().split('\n');
  ASSERT_EQ(lines.size(), 2);
  for (const QByteArray& line : lines) {
    const QList<QByteArray> f = line.split(' ');
    ASSERT_EQ(f.size(), 4);
    const QRect area(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
    EXPECT_GE(zovtest::ColoursIn(image, area), 2) << "a grid is one flat colour: " << line.toStdString();
  }
}

}  // namespace

}  // namespace frmparamswindowtest
