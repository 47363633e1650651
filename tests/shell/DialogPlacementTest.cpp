// Where a dialog opens under a window manager, which frames it only after its showing: its frame's
// centre on its opener's frame's centre (within a pixel), the frame inside the screen's work area.
// Run as a child under xvfb-run, with openbox started beside it managing the windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <string>

#include "shell/DialogPlacement.h"
#include "support/OpenerPlace.h"
#include "support/WindowManagerChild.h"
#include "support/XvfbChild.h"

namespace dialogplacementtest {

namespace {

constexpr char ChildVariable[] = "ZOV_DIALOG_PLACEMENT_CHILD";

bool Framed(const QWidget& window) { return zovtest::FrameOf(window) != window.geometry(); }

TEST(DialogPlacementChild, ADialogsFrameStandsCentredOnItsOpenerOnceTheWindowManagerFramedIt) {
  if (qEnvironmentVariableIsEmpty(ChildVariable)) GTEST_SKIP() << "runs only as the child of DialogPlacement";
  ASSERT_TRUE(zovtest::WaitForWindowManager()) << "the window manager frames no window";
  const TDialogPlacementRule rule;
  QMainWindow main;
  main.setWindowTitle(QStringLiteral("Главное окно"));
  main.resize(700, 500);
  main.show();
  // Hang checks, not time bounds: the window manager frames a window at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.isVisible() && Framed(main); }, 20000)) << "the main window has no frame";
  const QRect area = main.screen()->availableGeometry();
  struct TSizeCase {
    const char* name;
    QSize size;
  };
  const TSizeCase cases[] = {
      {"small", {320, 200}},
      {"as large as the screen", {area.width() - 2, area.height() - 40}},
  };
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Диалог"));
    dialog.resize(c.size);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible() && Framed(dialog); }, 20000))
        << "no frame; " << zovtest::DescribeFraming(dialog.winId());
    const auto placed = [&] {
      const QRect frame = zovtest::FrameOf(dialog);
      const QPoint off = frame.center() - zovtest::PlaceOnOpener(frame, main, area).center();
      return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
    };
    // The frame may come before the place the rule gives by it: a hang check, then the place.
    static_cast<void>(QTest::qWaitFor(placed, 20000));
    const QRect frame = zovtest::FrameOf(dialog);
    const QPoint off = frame.center() - zovtest::PlaceOnOpener(frame, main, area).center();
    const auto text = [](const QRect& r) {
      return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
             std::to_string(r.height());
    };
    const std::string where = "frame " + text(frame) + ", client " + text(dialog.geometry()) + ", opener's frame " +
                              text(zovtest::FrameOf(main));
    EXPECT_LE(std::abs(off.x()), 1) << where;
    EXPECT_LE(std::abs(off.y()), 1) << where;
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "×"
                                      << frame.height();
    dialog.hide();
  }
}

TEST(DialogPlacement, ADialogsFrameStandsCentredOnItsOpenerOnceTheWindowManagerFramedIt) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  if (zovtest::WindowManagerProgram().isEmpty()) GTEST_SKIP() << "openbox is not installed";
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("DialogPlacementChild.*"), QString::fromLatin1(ChildVariable),
                            QStringLiteral("1"), {}, QStringLiteral("1024x768x24"), zovtest::TXvfbDesktop::Managed);
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

}  // namespace

}  // namespace dialogplacementtest
