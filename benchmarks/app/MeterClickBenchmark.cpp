// A click on a meter's row of the main tree, as the user makes it: a press and a release delivered
// to the main window, timed to the end of the drawing that shows the next meter's properties panel,
// in the program as it starts (every form the entry creates, a settings file of N channels of 10
// meters) with its window at 1024 by 768 and at 1280 by 1024. Beside each such click, in the same
// run, the same click on a bare Qt window of the same size holding a tree of the same nodes: the
// floor. Two meters of the middle channel take turns, so that every click is a change. Reported: the
// median click of the program (the benchmark's time), the floor's median and their ratio.
//
// The figures that count come from a release build under Xvfb (QT_QPA_PLATFORM=xcb, xvfb-run with a
// 1280x1024 screen); offscreen the benchmark only runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "../BenchmarkWidgetApplication.h"
#include "../shell/LargeSettings.h"
#include "app/ProgramStart.h"
#include "model/Schzovsc.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/SettingsFile.h"
#include "shell/TreeViewMain.h"

namespace meterclickbenchmark {
namespace {

/// Clicks of each window, after the warm-up.
constexpr int Clicks = 60;
constexpr int WarmUp = 6;

/// A prompt that answers nothing and remembers that it was asked: the benchmark has no user.
class TNoUserPrompt final : public TPrompt {
 public:
  TPromptAnswer Box(const TPromptBox& box) override {
    asked = true;
    return EscapeAnswer(box.buttons);
  }
  bool InputText(const QString&, const QString&, QString&, QWidget*) override { return asked = true, false; }
  QString OpenFile(const TFileRequest&) override { return asked = true, QString(); }
  QString SaveFile(const TFileRequest&) override { return asked = true, QString(); }
  QString ChooseFolder(const QString&, const QString&, QWidget*) override { return asked = true, QString(); }
  bool asked = false;
};

/// Counts what the windows draw and lay out, so that a click is over when a pass of the event loop
/// brings no more of it.
class TDrawing final : public QObject {
 public:
  TDrawing() { QApplication::instance()->installEventFilter(this); }
  ~TDrawing() override { QApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::UpdateRequest || type == QEvent::Paint || type == QEvent::LayoutRequest) ++events;
    return false;
  }
  long events = 0;
};

/// Presses and releases the left button at `at` in the window, lets the application handle and draw
/// everything the click brought, and waits for the window system to have the picture; returns the
/// milliseconds from the press.
double ClickAndDraw(QWindow* window, QPoint at, TDrawing& drawing) {
  QElapsedTimer timer;
  timer.start();
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  long seen = -1;
  while (seen != drawing.events) {
    seen = drawing.events;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  QGuiApplication::sync();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

/// A bare window as large as `like`, with a tree of the same nodes (their texts, not their icons)
/// where `like` has it.
struct TBareTree {
  QWidget window;
  QTreeWidget* tree = new QTreeWidget(&window);

  TBareTree(const QTreeWidget& source, const QWidget& like) {
    window.setWindowTitle(QStringLiteral("Bare tree"));
    window.resize(like.size());
    tree->setHeaderHidden(source.isHeaderHidden());
    tree->setGeometry(QRect(source.mapTo(&like, QPoint(0, 0)), source.size()));
    QList<QTreeWidgetItem*> top;
    for (int i = 0; i < source.topLevelItemCount(); ++i) top << Copy(*source.topLevelItem(i));
    tree->addTopLevelItems(top);
  }
  static QTreeWidgetItem* Copy(const QTreeWidgetItem& from) {
    auto* item = new QTreeWidgetItem(QStringList{from.text(0)});
    for (int i = 0; i < from.childCount(); ++i) item->addChild(Copy(*from.child(i)));
    return item;
  }
};

/// The rows of the middle channel's second and third meters, expanded and scrolled into view, as
/// points in the tree's window.
std::vector<QPoint> MeterRows(QTreeWidget& tree, int channels) {
  QTreeWidgetItem* channel = tree.topLevelItem(0)->child(channels / 2);
  if (channel == nullptr) return {};
  tree.expandItem(channel->parent());
  tree.expandItem(channel);
  tree.scrollToItem(channel, QAbstractItemView::PositionAtTop);
  QCoreApplication::processEvents();
  std::vector<QPoint> rows;
  for (int meter : {1, 2}) {
    const QRect row = tree.visualItemRect(channel->child(meter));
    rows.push_back(tree.viewport()->mapTo(tree.window(), row.center()));
  }
  return rows;
}

void BM_MeterNodeClick(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const int channels = static_cast<int>(state.range(0));
  const QSize window(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  WriteFile(TSettingsFile::DefaultPath(), LargeSettingsFile(channels, window, false));
  TNoUserPrompt prompt;
  SetPrompt(&prompt);
  double median = 0, floor = 0;
  bool clicked = false;
  bool changed = true;
  for (auto _ : state) {
    TStartHooks hooks;
    hooks.RunLoop = [&](TMainForm& main) {
      main.show();
      TBareTree bare(*main.TreeViewMain, main);
      bare.window.show();
      if (!QTest::qWaitForWindowExposed(&main) || !QTest::qWaitForWindowExposed(&bare.window))
        return main.close(), 0;
      const std::vector<QPoint> program = MeterRows(*main.TreeViewMain, channels);
      const std::vector<QPoint> plain = MeterRows(*bare.tree, channels);
      if (program.size() != 2 || plain.size() != 2) return main.close(), 0;
      TDrawing drawing;
      std::vector<double> programTimes, plainTimes;
      // The two take turns click by click, so that both see the same machine.
      for (int k = 0; k < WarmUp + Clicks; ++k) {
        const TSchZovSc* before = main.ChannelList.CurrentMeter;
        const double a = ClickAndDraw(main.windowHandle(), program[static_cast<std::size_t>(k % 2)], drawing);
        // Each click must have chosen the other meter (the first may find it chosen).
        changed = changed && (k == 0 || main.ChannelList.CurrentMeter != before);
        const double b =
            ClickAndDraw(bare.window.windowHandle(), plain[static_cast<std::size_t>(k % 2)], drawing);
        if (k < WarmUp) continue;
        programTimes.push_back(a);
        plainTimes.push_back(b);
      }
      clicked = main.ChannelList.CurrentMeter != nullptr;
      median = Median(programTimes);
      floor = Median(plainTimes);
      main.close();
      return 0;
    };
    if (RunProgram(hooks) != 0) state.SkipWithError("the program did not start");
    state.SetIterationTime(median / 1e3);
  }
  SetPrompt(nullptr);
  if (!clicked || !changed) state.SkipWithError("a click did not choose the other meter");
  if (prompt.asked) state.SkipWithError("the program asked the user something");
  state.counters["meters"] = channels * LargeSettingsMetersPerChannel;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = floor > 0 ? median / floor : 0;
}
BENCHMARK(BM_MeterNodeClick)
    ->ArgNames({"channels", "width", "height"})
    ->Args({10, 1024, 768})
    ->Args({10, 1280, 1024})
    ->Args({1000, 1024, 768})
    ->Args({1000, 1280, 1024})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meterclickbenchmark
