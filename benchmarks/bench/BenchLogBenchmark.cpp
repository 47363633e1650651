// The bench form's operator log over a long run: 20,000 lines into the memo and the run's log
// file. The counters give the time per line of the first and of the last thousand, so that a log
// that slows down as it grows shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>

#include "../BenchmarkWidgetApplication.h"
#include "bench/CntTestNSetupFrm.h"
#include "comm/ClsAnyFile.h"

namespace {

constexpr int Lines = 20000;
constexpr int Slice = 1000;

/// The form is a widget: the program needs a widget application before any benchmark runs.
[[maybe_unused]] QApplication& Application = BenchmarkWidgetApplication();

void BM_AddLogTwentyThousandLines(benchmark::State& state) {
  QTemporaryDir folder;
  double firstMs = 0;
  double lastMs = 0;
  for (auto _ : state) {
    TCntTestNSetupForm form;
    ClsAnyFile file(QDir(folder.path()).filePath(QStringLiteral("run.txt")));
    if (!file.SetOpen(true)) {
      state.SkipWithError("the run log did not open");
      return;
    }
    form.RunLogFile = &file;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Lines; ++i) {
      if (i == Lines - Slice) start = std::chrono::steady_clock::now();
      form.AddLog(QStringLiteral("Счетчик %1: погрешность 0,12 %").arg(i), i % 10 == 0,
                  i % 3 == 0 ? TCntTestNSetupForm::clRed : TCntTestNSetupForm::clWindowText);
      if (i == Slice - 1)
        firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    form.RunLogFile = nullptr;
    file.SetOpen(false);
  }
  state.counters["first_1000_ms_per_line"] = firstMs / Slice;
  state.counters["last_1000_ms_per_line"] = lastMs / Slice;
}
BENCHMARK(BM_AddLogTwentyThousandLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
