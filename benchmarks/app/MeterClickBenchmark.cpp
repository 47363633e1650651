// A click on a meter's row of the main tree, as the user makes it: a press and a release delivered
// to the main window, timed to the end of the drawing that shows the next meter's properties panel,
// in the program as it starts (every form the entry creates, a settings file of N channels of 10
// meters) with its window at 1024 by 768 and at 1280 by 1024. Beside each such click, in the same
// run, the same click on a bare Qt window of the same size holding a tree of the same nodes: the
// floor. Two meters of the middle channel take turns, so that every click is a change. Reported: the
// median click of the program (the benchmark's time), the floor's median and their ratio.
//
// BM_UserClick measures the clicks users make between meters the emulator gave families 2, 0 and 7
// by a read: a meter to a meter of the same family, 2 and 0 (the same rows), 2 and 7 (rows shown and
// hidden), a channel's row and a page's row to a meter and back, and a page to the same page of
// another meter or to another page of its meter. Each row clicks two nodes in turn and reports each
// direction beside its floor in the same run: the bare tree's click, and where the click changes the
// panel (2 and 7, channel or page and meter) the bare tree whose click also changes a replica of
// the panel as the program's panel changes (PanelReplica.h). Medians, the quartiles' spread and the
// machine's load are reported; page to page has no floor of its own beyond the bare tree.
//
// The figures that count come from a release build under Xvfb (QT_QPA_PLATFORM=xcb, xvfb-run with a
// 1280x1024 screen); offscreen the benchmark only runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "../BenchmarkWidgetApplication.h"
#include "../PacedEmulator.h"
#include "../shell/LargeSettings.h"
#include "PanelReplica.h"
#include "app/ProgramStart.h"
#include "model/Allchannels.h"
#include "panels/PropSchUnit.h"
#include "platform/ComPortMap.h"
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

/// A node of the tree near the middle channel: its channel (meter -1), a meter's row (page -1) or a
/// page of a meter.
struct TNodeAt {
  int meter;
  int page;
};

/// What the floor of a row does beside the bare tree's click.
enum class TFloor { Tree, Rows, Switch };

struct TClickRow {
  const char* name;
  TNodeAt a, b;
  TFloor floor;
};

/// Meters 1 and 2 of the channel are of family 2, meter 3 of family 0 and meter 4 of family 7.
constexpr std::array<int, 4> ReadFamilies = {2, 2, 0, 7};

constexpr TClickRow ClickRows[] = {
    {"meter to meter of the same family", {0, -1}, {1, -1}, TFloor::Tree},
    {"family 2 and 0", {0, -1}, {2, -1}, TFloor::Tree},
    {"family 2 and 7", {0, -1}, {3, -1}, TFloor::Rows},
    {"channel and meter", {-1, -1}, {0, -1}, TFloor::Switch},
    {"page and meter", {0, 0}, {0, -1}, TFloor::Switch},
    {"page and the page of another meter", {0, 0}, {1, 0}, TFloor::Tree},
    {"page and another page", {0, 0}, {0, 1}, TFloor::Tree},
};

/// A channel of the direct kind near the middle of the settings file (LargeSettingsFile gives
/// channel i the kind i % 7, 0 being the serial line), its COM port i + 1.
int ReadChannel(int channels) {
  return channels / 2 / 7 * 7;
}

QTreeWidgetItem* NodeAt(QTreeWidget& tree, int channel, TNodeAt at) {
  QTreeWidgetItem* node = tree.topLevelItem(0)->child(channel);
  if (node == nullptr || at.meter < 0) return node;
  node = node->child(at.meter);
  return node == nullptr || at.page < 0 ? node : node->child(at.page);
}

/// Opens the nodes of the row and brings them into view; their points in the tree's window, or none
/// when one is not on the screen.
std::vector<QPoint> RowPoints(QTreeWidget& tree, int channel, const TClickRow& row) {
  QTreeWidgetItem* node = NodeAt(tree, channel, {-1, -1});
  if (node == nullptr) return {};
  tree.expandItem(node->parent());
  tree.expandItem(node);
  for (int meter : {0, 1}) tree.expandItem(node->child(meter));
  tree.scrollToItem(node, QAbstractItemView::PositionAtTop);
  QCoreApplication::processEvents();
  std::vector<QPoint> points;
  for (const TNodeAt at : {row.a, row.b}) {
    QTreeWidgetItem* item = NodeAt(tree, channel, at);
    if (item == nullptr) return {};
    const QRect place = tree.visualItemRect(item);
    if (!tree.viewport()->rect().contains(place)) return {};
    points.push_back(tree.viewport()->mapTo(tree.window(), place.center()));
  }
  return points;
}

/// The panel the program shows beside its tree.
QWidget* ShownPanel(TMainForm& main) {
  for (const QPointer<QWidget>& panel : main.FrameTable)
    if (panel != nullptr && panel->isVisible()) return panel;
  return nullptr;
}

/// The median's direction-wise figures of one side (the program or the floor).
struct TSideTimes {
  std::vector<double> there, back;
};

double Quartile(std::vector<double> values, int quarter) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) * static_cast<std::size_t>(quarter) / 4];
}

/// The first figure of /proc/loadavg: the machine's load while the row ran.
double LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return file.readLine().split(' ').value(0).toDouble();
}

/// Reads meters 1 to 4 of the channel through the panel's query button, as the user does; false when
/// a read did not give the meter its family.
bool ReadMeters(TMainForm& main, int channel, TDrawing& drawing) {
  QTreeWidget& tree = *main.TreeViewMain;
  QTreeWidgetItem* node = NodeAt(tree, channel, {-1, -1});
  tree.expandItem(node->parent());
  tree.expandItem(node);
  for (int meter = 0; meter < static_cast<int>(ReadFamilies.size()); ++meter) {
    QTreeWidgetItem* item = node->child(meter);
    tree.scrollToItem(item);
    QCoreApplication::processEvents();
    ClickAndDraw(main.windowHandle(), tree.viewport()->mapTo(&main, tree.visualItemRect(item).center()), drawing);
    if (PropSchForm == nullptr || !PropSchForm->isVisible()) return false;
    PropSchForm->QPropSchButton->click();
    const TSchZovSc* read = main.ChannelList.CurrentMeter;
    if (read == nullptr || read->DevInfo.GetFamily() != ReadFamilies[static_cast<std::size_t>(meter)]) return false;
  }
  return true;
}

void BM_UserClick(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const TClickRow& row = ClickRows[state.range(0)];
  state.SetLabel(row.name);
  const int channels = static_cast<int>(state.range(1));
  const QSize window(static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  const int channel = ReadChannel(channels);
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  WriteFile(TSettingsFile::DefaultPath(), LargeSettingsFile(channels, window, false));
  QStringList meters;
  for (std::size_t i = 0; i < ReadFamilies.size(); ++i)
    meters << QStringLiteral("--address") << QString::number(i + 1) << QStringLiteral("--family")
           << QStringLiteral("%1:%2").arg(i + 1).arg(ReadFamilies[i]);
  TPacedEmulator emulator;
  emulator.Start(0, meters);
  if (emulator.Error() != nullptr) return state.SkipWithError(emulator.Error());
  TNoUserPrompt prompt;
  SetPrompt(&prompt);
  TSideTimes program, floor;
  const char* fault = nullptr;
  double load = 0;
  for (auto _ : state) {
    TStartHooks hooks;
    hooks.RunLoop = [&](TMainForm& main) {
      const auto fail = [&main, &fault](const char* why) { return fault = why, main.close(), 0; };
      SetComPortDevicePath(channel + 1, emulator.DevicePath());
      main.show();
      if (!QTest::qWaitForWindowExposed(&main)) return fail("the window was not shown");
      TDrawing drawing;
      if (!ReadMeters(main, channel, drawing)) return fail("a read did not give a meter its family");
      TBareTree bare(*main.TreeViewMain, main);
      const std::vector<QPoint> at = RowPoints(*main.TreeViewMain, channel, row);
      const std::vector<QPoint> plainAt = RowPoints(*bare.tree, channel, row);
      if (at.size() != 2 || plainAt.size() != 2) return fail("a node of the row is not on the screen");
      // The looks of the panel at either node, for the floor's replicas.
      std::array<TPanelLook, 2> looks;
      for (int side = 0; side < 2; ++side) {
        ClickAndDraw(main.windowHandle(), at[static_cast<std::size_t>(side)], drawing);
        if (QWidget* panel = ShownPanel(main)) looks[static_cast<std::size_t>(side)] = LookOf(*panel, main);
      }
      std::vector<std::unique_ptr<TPanelReplica>> replicas;
      if (row.floor == TFloor::Rows) replicas.push_back(std::make_unique<TPanelReplica>(bare.window, looks[0]));
      if (row.floor == TFloor::Switch)
        for (const TPanelLook& look : looks) replicas.push_back(std::make_unique<TPanelReplica>(bare.window, look));
      QTreeWidgetItem* plainNodes[] = {NodeAt(*bare.tree, channel, row.a), NodeAt(*bare.tree, channel, row.b)};
      QObject::connect(bare.tree, &QTreeWidget::currentItemChanged, bare.tree, [&](QTreeWidgetItem* current) {
        for (std::size_t side = 0; side < 2; ++side) {
          if (current != plainNodes[side]) continue;
          if (row.floor == TFloor::Rows) replicas[0]->Apply(looks[side]);
          if (row.floor == TFloor::Switch) {
            replicas[1 - side]->Area().hide();
            replicas[side]->Area().show();
          }
        }
      });
      bare.window.show();
      if (!QTest::qWaitForWindowExposed(&bare.window)) return fail("the bare window was not shown");
      ClickAndDraw(main.windowHandle(), at[0], drawing);
      ClickAndDraw(bare.window.windowHandle(), plainAt[0], drawing);
      // The two take turns click by click, so that both see the same machine; even clicks go from
      // the row's first node to its second, odd ones back.
      for (int k = 0; k < WarmUp + Clicks; ++k) {
        const std::size_t to = (k + 1) % 2;
        const double a = ClickAndDraw(main.windowHandle(), at[to], drawing);
        if (ShownPanel(main) == nullptr) return fail("the click showed no panel");
        const double b = ClickAndDraw(bare.window.windowHandle(), plainAt[to], drawing);
        if (k < WarmUp) continue;
        (to == 1 ? program.there : program.back).push_back(a);
        (to == 1 ? floor.there : floor.back).push_back(b);
      }
      load = LoadAverage();
      main.close();
      return 0;
    };
    if (RunProgram(hooks) != 0) state.SkipWithError("the program did not start");
    state.SetIterationTime((Median(program.there) + Median(program.back)) / 2 / 1e3);
  }
  SetPrompt(nullptr);
  SetComPortDevicePath(channel + 1, QString());
  if (fault != nullptr) return state.SkipWithError(fault);
  if (prompt.asked) return state.SkipWithError("the program asked the user something");
  const auto spread = [](const std::vector<double>& times) { return Quartile(times, 3) - Quartile(times, 1); };
  state.counters["there_ms"] = Median(program.there);
  state.counters["back_ms"] = Median(program.back);
  state.counters["floor_there_ms"] = Median(floor.there);
  state.counters["floor_back_ms"] = Median(floor.back);
  state.counters["ratio_there"] = Median(floor.there) > 0 ? Median(program.there) / Median(floor.there) : 0;
  state.counters["ratio_back"] = Median(floor.back) > 0 ? Median(program.back) / Median(floor.back) : 0;
  state.counters["iqr_there_ms"] = spread(program.there);
  state.counters["iqr_back_ms"] = spread(program.back);
  state.counters["floor_iqr_ms"] = (spread(floor.there) + spread(floor.back)) / 2;
  state.counters["load"] = load;
}

void UserClickRows(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"row", "channels", "width", "height"});
  for (const QSize window : {QSize(1024, 768), QSize(1280, 1024)})
    for (int row = 0; row < static_cast<int>(std::size(ClickRows)); ++row)
      benchmark->Args({row, 1000, window.width(), window.height()});
}
BENCHMARK(BM_UserClick)->Apply(UserClickRows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meterclickbenchmark
