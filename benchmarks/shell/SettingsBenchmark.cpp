// The settings file at the size of a large installation: 100 channels of 10 meters each, every
// channel with its modem commands. Measured: reading the file and building the tree through the
// channel list (the start-up's settings step), writing it at close, and the whole start of the
// real program, from before its application object to its main window shown (on the X server the
// benchmark runs on, else offscreen), for 100 and
// for 1000 channels, with the time from the window shown to the process's end (the close), the
// program's peak resident memory at the shown window, and, beside each start, a bare Qt program
// that builds and draws the same tree: the floor of the start less the program's own forms.

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "LargeSettings.h"
#include "MainWindowBenchmarkKit.h"
#include "shell/SettingsFile.h"

namespace {

constexpr int SettingsChannels = 100;

void BM_SettingsReadAndTree(benchmark::State& state) {
  BenchmarkWidgetApplication();
  QTemporaryDir home;
  const QString path = home.filePath("zovconf.ini");
  WriteFile(path, LargeSettingsFile(SettingsChannels));
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<TMeasuredWindow>(path);
    state.ResumeTiming();
    window->form->LoadSettings();
    benchmark::DoNotOptimize(window->form->ChannelList.GetChannelCount());
    state.PauseTiming();
    if (window->form->ChannelList.GetChannelCount() != SettingsChannels)
      state.SkipWithError("the channels were not read");
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SettingsReadAndTree)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SettingsWrite(benchmark::State& state) {
  BenchmarkWidgetApplication();
  QTemporaryDir home;
  const QString path = home.filePath("zovconf.ini");
  WriteFile(path, LargeSettingsFile(SettingsChannels));
  TMeasuredWindow window(path);
  window.form->LoadSettings();
  for (auto _ : state) {
    QString error;
    if (!window.form->SaveSettings(error)) state.SkipWithError(error.toStdString().c_str());
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

/// The program beside this benchmark in the build tree, or the one named by ZOVCONF_PROGRAM.
QString ProgramPath() {
  const QString named = qEnvironmentVariable("ZOVCONF_PROGRAM");
  if (!named.isEmpty()) return named;
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/zovconf");
}

/// Microseconds to touch a fresh page of memory for the first time, measured beside the program's
/// starts: on a virtual machine it changes several-fold with the host's load, and the start of a
/// large installation touches tens of thousands of pages.
double FirstTouchMicrosecondsPerPage() {
  constexpr std::size_t Bytes = 64 << 20;
  void* area = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return 0;
  const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < Bytes; at += page) static_cast<volatile char*>(area)[at] = 1;
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  ::munmap(area, Bytes);
  return us / double(Bytes / page);
}

/// Seconds of the wall clock, the clock of the files' modification times.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double ModifiedSeconds(const QString& path) {
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
}

/// The bare tree's program built beside this benchmark.
QString BareProgramPath() {
#ifdef ZOV_BARE_TREE_START
  return QStringLiteral(ZOV_BARE_TREE_START);
#else
  return {};
#endif
}

/// The tree the program builds from `settings`, one node a line as the bare program reads it.
QByteArray TreeNodes(const QString& settings) {
  TMeasuredWindow window(settings);
  window.form->LoadSettings();
  QByteArray nodes;
  const std::function<void(const QTreeWidgetItem&, int)> add = [&](const QTreeWidgetItem& item, int depth) {
    nodes += QByteArray(depth, '\t') + (item.isExpanded() ? '+' : '-') + item.text(0).toUtf8() + '\n';
    for (int i = 0; i < item.childCount(); ++i) add(*item.child(i), depth + 1);
  };
  const QTreeWidget& tree = *window.form->TreeViewMain;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) add(*tree.topLevelItem(i), 0);
  return nodes;
}

/// The value after `name` on its own line of `path` ("name value"), or -1.
double FileValue(const QString& path, const QByteArray& name) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() == 2 && fields[0] == name) return fields[1].toDouble();
  }
  return -1;
}

/// One line of the program's rectangles file: the rectangle of the control `name`.
QRect ControlRect(const QString& path, const QByteArray& name) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() == 5 && f[0] == name) return {f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()};
  }
  return {};
}

/// Starts `program` and waits for its end; false when it did not end well.
bool RunToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(program, arguments);
  return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// The program draws its shown window into ZOVCONF_GRAB and closes; the modification time of the
// rectangles file it writes straight after drawing is when the window was shown, measured from
// just before the process was started. close_ms is from the picture, written after the
// rectangles, to the process's end; forms_ms is what the program measured of its own start for
// creating its forms; peak_rss_mib is the program's largest resident size at the drawn window,
// before the picture is taken (the largest of the starts); faults_per_start counts the program's first touches of memory and
// page_touch_us what one such touch costs on this machine just after each start. After each start
// a bare Qt program builds the same tree in a window of the same size and draws it, timed the same
// way: floor_ms, floor_peak_rss_mib, and beyond_forms_ratio = (start - forms) / floor over the starts.
void BM_ProgramStartToShownWindow(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const QString program = ProgramPath();
  if (!QFileInfo(program).isExecutable()) {
    state.SkipWithError("the program zovconf was not found beside the benchmark (set ZOVCONF_PROGRAM)");
    return;
  }
  const QString bare = BareProgramPath();
  if (!QFileInfo(bare).isExecutable()) {
    state.SkipWithError("the bare tree's program was not built beside the benchmark");
    return;
  }
  QTemporaryDir home;
  const QString settings = home.filePath("zovconf.ini");
  const QString picture = home.filePath("shown.png");
  const QString rectsFile = picture + QStringLiteral(".rects");
  const QString formsFile = picture + QStringLiteral(".forms");
  const QString nodesFile = home.filePath("nodes.txt");
  const QString bareMarker = home.filePath("bare.drawn");
  const int channels = static_cast<int>(state.range(0));
  WriteFile(settings, LargeSettingsFile(channels));
  {
    QFile nodes(nodesFile);
    if (!nodes.open(QIODevice::WriteOnly) || nodes.write(TreeNodes(settings)) < 0) {
      state.SkipWithError("the tree's nodes were not written");
      return;
    }
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ZOVCONF_HOME", home.path());
  environment.insert("ZOVCONF_GRAB", picture);
  // On the window system the benchmark runs on (an Xvfb with QT_QPA_PLATFORM=xcb for the figures
  // that count, the window shown and exposed as a user's); offscreen where there is none.
  if (!environment.contains("DISPLAY")) environment.insert("QT_QPA_PLATFORM", "offscreen");
  double closeSeconds = 0, touchUs = 0, startSeconds = 0, formsMs = 0, floorSeconds = 0;
  double peakKib = 0, floorPeakKib = 0, faults = 0;
  for (auto _ : state) {
    WriteFile(settings, LargeSettingsFile(channels));
    for (const QString& file : {picture, rectsFile, formsFile, bareMarker}) QFile::remove(file);
    struct rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    const double started = WallSeconds();
    if (!RunToEnd(program, {}, environment)) {
      state.SkipWithError("the program did not start and close");
      return;
    }
    const double ended = WallSeconds();
    struct rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    const double shown = ModifiedSeconds(rectsFile);
    const double drawn = ModifiedSeconds(picture);
    const double forms = FileValue(formsFile, "forms_ms");
    const double peak = FileValue(rectsFile, "peak_rss_kib");
    if (shown < 0 || drawn < 0 || forms < 0 || peak < 0) {
      state.SkipWithError("the program drew no picture or left out its forms' time or its size");
      return;
    }
    state.SetIterationTime(shown - started);
    startSeconds += shown - started;
    closeSeconds += ended - drawn;
    formsMs += forms;
    peakKib = std::max(peakKib, peak);
    faults += double(after.ru_minflt - before.ru_minflt);
    touchUs += FirstTouchMicrosecondsPerPage();

    const QImage image(picture);
    const QRect tree = ControlRect(rectsFile, "TreeViewMain");
    QStringList arguments{nodesFile, bareMarker, QString::number(image.width()), QString::number(image.height())};
    for (int value : {tree.x(), tree.y(), tree.width(), tree.height()}) arguments << QString::number(value);
    const double bareStarted = WallSeconds();
    if (image.isNull() || tree.isEmpty() || !RunToEnd(bare, arguments, environment)) {
      state.SkipWithError("the bare tree's program did not start and end");
      return;
    }
    const double bareDrawn = ModifiedSeconds(bareMarker);
    const double barePeak = FileValue(bareMarker, "peak_rss_kib");
    if (bareDrawn < 0 || barePeak < 0) {
      state.SkipWithError("the bare tree's program drew nothing");
      return;
    }
    floorSeconds += bareDrawn - bareStarted;
    floorPeakKib = std::max(floorPeakKib, barePeak);
  }
  const auto starts = double(state.iterations());
  state.counters["close_ms"] = benchmark::Counter(closeSeconds * 1e3 / starts);
  state.counters["faults_per_start"] = faults / starts;
  state.counters["page_touch_us"] = touchUs / starts;
  state.counters["peak_rss_mib"] = peakKib / 1024.0;
  state.counters["forms_ms"] = formsMs / starts;
  state.counters["floor_ms"] = floorSeconds * 1e3 / starts;
  state.counters["floor_peak_rss_mib"] = floorPeakKib / 1024.0;
  state.counters["beyond_forms_ratio"] = (startSeconds * 1e3 - formsMs) / (floorSeconds * 1e3);
}
BENCHMARK(BM_ProgramStartToShownWindow)
    ->Arg(SettingsChannels)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
