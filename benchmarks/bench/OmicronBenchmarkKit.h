// The bench form with "Омикрон" chosen and the simulated CMC test set connected, for the benchmarks
// of what the OMICRON run's waits cost the computer. Built only beside the tests, which build the
// simulator (ZOV_CMC_SIMULATOR).
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QFile>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdint>

#include "../BenchmarkWidgetApplication.h"
#include "../ProcessCpu.h"
#include "bench/BenchDevices.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Omikron.h"
#include "comm/TimerProc.h"
#include "model/Allchannels.h"
#include "platform/CmEngine.h"

#ifdef ZOV_CMC_SIMULATOR

/// The simulator's control entry: a control line in, its answer out.
using TCmcControl = std::int32_t (*)(const char*, char*, std::int32_t);

/// Calls `body(form, omikron, control)` with the test set connected from a clean simulator (no meter
/// on any input, the steady clock), then lets the test set go. The benchmark is skipped when the
/// simulator cannot be loaded or the test set does not connect.
template <typename Body>
void RunOnOmicronTestSet(benchmark::State& state, Body&& body) {
  BenchmarkWidgetApplication();
  const QString library = QStringLiteral(ZOV_CMC_SIMULATOR);
  void* module = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  auto control = module ? reinterpret_cast<TCmcControl>(dlsym(module, "ZovCmcControl")) : nullptr;
  if (control == nullptr) {
    if (module) dlclose(module);
    state.SkipWithError("the CMC simulator cannot be loaded");
    return;
  }
  char answer[256];
  control("reset", answer, sizeof answer);
  cmengine::SetLibraryPath(library);
  InstallBenchFactory();
  {
    timer_proc::TTimerProc timers;
    timer_proc::TTimerProcScope timerScope(timers);
    TAllChannelsZovSc channels;
    TCntTestNSetupForm form;
    form.SetChannels(&channels);
    form.SelectUstRG.SetItemIndex(3);
    form.FormShow(&form);
    auto* omikron = BenchAs<TOmikron>(form.ActiveBench());
    QString error;
    if (omikron == nullptr || !omikron->Prepare(error) || !omikron->Activate(error)) {
      state.SkipWithError("the test set did not connect");
    } else {
      body(form, *omikron, control);
      omikron->Release();
    }
  }
  SetBenchFactory({});
  cmengine::SetLibraryPath(QString());
  dlclose(module);
}

/// Runs `call` once per iteration and sets "cpu_per_wall": the process's CPU time per wall second of
/// it (1 = one core). The form's log is emptied between iterations, outside the timing.
template <typename Call>
void MeasureCpuPerWall(benchmark::State& state, TCntTestNSetupForm& form, Call&& call) {
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(call());
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    state.counters["cpu_per_wall"] = (ProcessCpuSeconds() - cpu) / wallSeconds;
    state.PauseTiming();
    form.LogsMemo->clear();
    state.ResumeTiming();
  }
}

#endif
