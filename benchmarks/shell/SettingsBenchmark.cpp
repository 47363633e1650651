// The settings file at the size of a large installation: 100 channels of 10 meters each, every
// channel with its modem commands. Measured: reading the file and building the tree through the
// channel list (the start-up's settings step), writing it at close, and the whole start of the
// real program, from before its application object to its main window shown offscreen, for 100 and
// for 1000 channels, with the time from the window shown to the process's end (the close) and the
// program's peak resident memory.

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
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

// The program draws its shown window into ZOVCONF_GRAB and closes; the modification time of the
// rectangles file it writes straight after drawing is when the window was shown, measured from
// just before the process was started. close_ms is from the picture, written after the
// rectangles, to the process's end; peak_rss_mib is the largest resident size of any program this
// benchmark has waited for, so the sizes are run smallest first; faults_per_start counts the
// program's first touches of memory and page_touch_us what one such touch costs on this machine
// just after each start.
void BM_ProgramStartToShownWindow(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const QString program = ProgramPath();
  if (!QFileInfo(program).isExecutable()) {
    state.SkipWithError("the program zovconf was not found beside the benchmark (set ZOVCONF_PROGRAM)");
    return;
  }
  QTemporaryDir home;
  const QString picture = home.filePath("shown.png");
  const int channels = static_cast<int>(state.range(0));
  double closeSeconds = 0;
  double touchUs = 0;
  struct rusage before {};
  getrusage(RUSAGE_CHILDREN, &before);
  for (auto _ : state) {
    WriteFile(home.filePath("zovconf.ini"), LargeSettingsFile(channels));
    QFile::remove(picture);
    QFile::remove(picture + QStringLiteral(".rects"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZOVCONF_HOME", home.path());
    environment.insert("ZOVCONF_GRAB", picture);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double started = WallSeconds();
    child.start(program, {});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      state.SkipWithError("the program did not start and close");
      return;
    }
    const double ended = WallSeconds();
    const double shown = ModifiedSeconds(picture + QStringLiteral(".rects"));
    const double drawn = ModifiedSeconds(picture);
    if (shown < 0 || drawn < 0) {
      state.SkipWithError("the program drew no picture");
      return;
    }
    state.SetIterationTime(shown - started);
    closeSeconds += ended - drawn;
    touchUs += FirstTouchMicrosecondsPerPage();
  }
  struct rusage children {};
  getrusage(RUSAGE_CHILDREN, &children);
  const auto starts = double(state.iterations());
  state.counters["close_ms"] = benchmark::Counter(closeSeconds * 1e3 / starts);
  state.counters["faults_per_start"] = double(children.ru_minflt - before.ru_minflt) / starts;
  state.counters["page_touch_us"] = touchUs / starts;
  state.counters["peak_rss_mib"] = double(children.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ProgramStartToShownWindow)
    ->Arg(SettingsChannels)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
