// A click on a row of the main tree, as the user makes it: the pointer moved there and the left
// button pressed and released on the X server's test pointer (XTEST), so that the click reaches the
// program as a user's does, timed to the end of the drawing it brings, in the program as it starts
// (every form the entry creates, a settings file of N channels of 10 meters) with its window at 1024
// by 768 and at 1280 by 1024. Beside each such click, in the same run and pressed the same way, the
// same click on a bare Qt window of the same size beside it holding a tree of the same nodes: the
// floor. Reported: the median click of the program (the benchmark's time), the floor's median and
// their ratio.
//
// BM_MeterNodeClick: two meters of the middle channel take turns, so that every click is a change.
//
// BM_UserClick measures the clicks users make between meters the emulator gave families 2, 0 and 7
// by a read: a meter to a meter of the same family, 2 and 0 (the same rows), 2 and 7 (rows shown and
// hidden), a channel's row to a meter and back; and for every page a meter's node has, the page to
// the same page of a meter of the same family, of family 0 and of family 7, the page to its meter and
// the page to the next page of its meter; and with each further tab of the pages that have tabs
// chosen, the page to the same page of a meter of the same family and of family 0. Each row clicks
// two nodes in turn and reports each direction beside its floor in the same run: the bare tree's
// click where the panel looks the same at both nodes; where it stays but some of its widgets change,
// the bare tree whose click also changes a replica of the panel as the program's panel changes;
// where another panel comes, the bare tree whose click switches between replicas of both panels
// (PanelReplica.h: every widget of a panel, recursively).
// Medians, the quartiles' spread and the machine's load are reported.
//
// The figures that count come from a release build under Xvfb with a screen that holds both windows
// side by side (QT_QPA_PLATFORM=xcb, xvfb-run -s "-screen 0 2600x1100x24"); offscreen the clicks go
// through Qt's test library and the benchmark only runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../BenchmarkWidgetApplication.h"
#include "../PacedEmulator.h"
#include "../shell/LargeSettings.h"
#include "PanelReplica.h"
#include "ServerClick.h"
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
/// brings no more of it, and the releases of a button that reach a window.
class TDrawing final : public QObject {
 public:
  TDrawing() { QApplication::instance()->installEventFilter(this); }
  ~TDrawing() override { QApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::UpdateRequest || type == QEvent::Paint || type == QEvent::LayoutRequest) ++events;
    if (type == QEvent::MouseButtonRelease && watched->isWindowType()) ++releases;
    return false;
  }
  long events = 0;
  long releases = 0;
};

/// The test pointer of the X server, when the benchmark runs on one.
TServerPointer& Pointer() {
  static TServerPointer pointer;
  return pointer;
}

/// Presses and releases the left button at `at` in the window (through the X server where there is
/// one), lets the application handle and draw everything the click brought, and waits for the window
/// system to have the picture; returns the milliseconds from the press, or -1 when the click never
/// arrived (a hang check: the server had it for seconds).
double ClickAndDraw(QWindow* window, QPoint at, TDrawing& drawing) {
  QElapsedTimer timer;
  timer.start();
  if (Pointer().Usable()) {
    const long released = drawing.releases;
    Pointer().Click(*window, at);
    // Waits for the server's events without spinning, as the program's own loop does.
    QTimer hangCheck;
    hangCheck.setSingleShot(true);
    hangCheck.start(10000);
    while (drawing.releases == released && hangCheck.isActive())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (drawing.releases == released) return -1;
  } else {
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  }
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
    // Beside the program's window, so that a click on the screen reaches the one it is meant for
    // and neither window is ever drawn again for being uncovered.
    window.setGeometry(QRect(QPoint(like.geometry().right() + 10, like.geometry().top()), like.size()));
    tree->setHeaderHidden(source.isHeaderHidden());
    tree->setGeometry(QRect(source.mapTo(&like, QPoint(0, 0)), source.size()));
    QList<QTreeWidgetItem*> top;
    for (int i = 0; i < source.topLevelItemCount(); ++i) top << Copy(*source.topLevelItem(i));
    tree->addTopLevelItems(top);
  }
  /// Whether the screen holds the window whole beside the program's, as a click through the X server
  /// needs.
  bool OnScreen() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->geometry().contains(window.geometry());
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
  const char* fault = nullptr;
  bool clicked = false;
  bool changed = true;
  for (auto _ : state) {
    TStartHooks hooks;
    hooks.RunLoop = [&](TMainForm& main) {
      main.show();
      TBareTree bare(*main.TreeViewMain, main);
      if (Pointer().Usable() && !bare.OnScreen())
        return fault = "the screen does not hold both windows side by side", main.close(), 0;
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
        if (a < 0 || b < 0) return fault = "a click never arrived", main.close(), 0;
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
  if (fault != nullptr) return state.SkipWithError(fault);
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

/// What the floor of a row does beside the bare tree's click: nothing more, or change one replica of
/// the panel as the program's panel changes, or switch between replicas of two panels; Auto takes
/// the first where the panel looks the same at both nodes, else the second.
enum class TFloor { Tree, Rows, Switch, Auto };

struct TClickRow {
  std::string name;
  TNodeAt a, b;
  TFloor floor;
  int tab = 0;  // the tab of the page's tab widget chosen before the clicks
};

/// The pages with tabs: the energy page's six and the tariff page's two.
constexpr std::pair<int, int> PageTabs[] = {{1, 6}, {5, 2}};

/// Meters 1 and 2 of the channel are of family 2, meter 3 of family 0 and meter 4 of family 7.
constexpr std::array<int, 4> ReadFamilies = {2, 2, 0, 7};

/// The rows between meters, then five for each page a meter's node has.
std::vector<TClickRow> ClickRows() {
  std::vector<TClickRow> rows = {
      {"meter to meter of the same family", {0, -1}, {1, -1}, TFloor::Tree},
      {"family 2 and 0", {0, -1}, {2, -1}, TFloor::Tree},
      {"family 2 and 7", {0, -1}, {3, -1}, TFloor::Rows},
      {"channel and meter", {-1, -1}, {0, -1}, TFloor::Switch},
  };
  for (int page = 0; page < TAllChannelsZovSc::PageCount; ++page) {
    const std::string p = "page " + std::to_string(page + 1);
    rows.push_back({p + " and the page of a meter of the same family", {0, page}, {1, page}, TFloor::Auto});
    rows.push_back({p + " of family 2 and of family 0", {0, page}, {2, page}, TFloor::Auto});
    rows.push_back({p + " of family 2 and of family 7", {0, page}, {3, page}, TFloor::Auto});
    rows.push_back({p + " and its meter", {0, page}, {0, -1}, TFloor::Switch});
    rows.push_back({p + " and the next page", {0, page}, {0, (page + 1) % TAllChannelsZovSc::PageCount},
                    TFloor::Switch});
  }
  // The same page of another meter with each further tab of a page chosen.
  for (const auto& [page, tabs] : PageTabs)
    for (int tab = 1; tab < tabs; ++tab) {
      const std::string p = "page " + std::to_string(page + 1) + " tab " + std::to_string(tab + 1);
      rows.push_back({p + " and the page of a meter of the same family", {0, page}, {1, page}, TFloor::Auto, tab});
      rows.push_back({p + " of family 2 and of family 0", {0, page}, {2, page}, TFloor::Auto, tab});
    }
  return rows;
}

/// Whether two looks of a widget show the same.
bool SameLook(const TControlLook& a, const TControlLook& b) {
  if (a.place != b.place || a.shown != b.shown || a.text != b.text || a.cells != b.cells ||
      a.children.size() != b.children.size() || a.picture.cacheKey() != b.picture.cacheKey())
    return false;
  for (std::size_t k = 0; k < a.children.size(); ++k)
    if (!SameLook(a.children[k], b.children[k])) return false;
  return true;
}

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
  for (int meter = 0; meter < node->childCount(); ++meter) tree.collapseItem(node->child(meter));
  for (const TNodeAt at : {row.a, row.b})
    if (at.meter >= 0 && at.page >= 0) tree.expandItem(node->child(at.meter));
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
  const std::vector<TClickRow> rows = ClickRows();
  const TClickRow& row = rows[static_cast<std::size_t>(state.range(0))];
  std::string label = row.name;
  TFloor floorKind = row.floor;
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
      if (Pointer().Usable() && !bare.OnScreen()) return fail("the screen does not hold both windows side by side");
      if (row.a.page >= 0)
        label += " (" + NodeAt(*main.TreeViewMain, channel, row.a)->text(0).toStdString() + ")";
      const std::vector<QPoint> at = RowPoints(*main.TreeViewMain, channel, row);
      const std::vector<QPoint> plainAt = RowPoints(*bare.tree, channel, row);
      if (at.size() != 2 || plainAt.size() != 2) return fail("a node of the row is not on the screen");
      // The looks of the panel at either node, for the floor's replicas.
      std::array<TPanelLook, 2> looks;
      if (row.tab > 0) {
        ClickAndDraw(main.windowHandle(), at[0], drawing);
        auto* tabs = ShownPanel(main) != nullptr ? ShownPanel(main)->findChild<QTabWidget*>() : nullptr;
        if (tabs == nullptr || tabs->count() <= row.tab) return fail("the page has no such tab");
        tabs->setCurrentIndex(row.tab);
        label += ", tab \"" + tabs->tabText(row.tab).toStdString() + "\"";
      }
      for (int side = 0; side < 2; ++side) {
        ClickAndDraw(main.windowHandle(), at[static_cast<std::size_t>(side)], drawing);
        if (QWidget* panel = ShownPanel(main)) looks[static_cast<std::size_t>(side)] = LookOf(*panel, main);
      }
      if (floorKind != TFloor::Switch) SharePictures(looks[0].client, looks[1].client);
      if (floorKind == TFloor::Auto) floorKind = SameLook(looks[0].client, looks[1].client) ? TFloor::Tree : TFloor::Rows;
      std::vector<std::unique_ptr<TPanelReplica>> replicas;
      if (floorKind == TFloor::Rows) replicas.push_back(std::make_unique<TPanelReplica>(bare.window, looks[0]));
      if (floorKind == TFloor::Switch)
        for (const TPanelLook& look : looks) replicas.push_back(std::make_unique<TPanelReplica>(bare.window, look));
      QTreeWidgetItem* plainNodes[] = {NodeAt(*bare.tree, channel, row.a), NodeAt(*bare.tree, channel, row.b)};
      QObject::connect(bare.tree, &QTreeWidget::currentItemChanged, bare.tree, [&](QTreeWidgetItem* current) {
        for (std::size_t side = 0; side < 2; ++side) {
          if (current != plainNodes[side]) continue;
          if (floorKind == TFloor::Rows) replicas[0]->Apply(looks[side]);
          if (floorKind == TFloor::Switch) {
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
        if (a < 0 || b < 0) return fail("a click never arrived");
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
  state.SetLabel(label);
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
  // 0: the bare tree; 1: a replica changed as the panel; 2: replicas of two panels switched.
  state.counters["floor_kind"] = floorKind == TFloor::Tree ? 0 : floorKind == TFloor::Rows ? 1 : 2;
}

void UserClickRows(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"row", "channels", "width", "height"});
  for (const QSize window : {QSize(1024, 768), QSize(1280, 1024)})
    for (int row = 0; row < static_cast<int>(ClickRows().size()); ++row)
      benchmark->Args({row, 1000, window.width(), window.height()});
  // Every row again on a tree of ten channels: the same paths through the pages without the
  // seconds a program of a thousand channels takes to start, for a run that only proves the rows
  // work.
  for (int row = 0; row < static_cast<int>(ClickRows().size()); ++row) benchmark->Args({row, 10, 1024, 768});
}
BENCHMARK(BM_UserClick)->Apply(UserClickRows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meterclickbenchmark
