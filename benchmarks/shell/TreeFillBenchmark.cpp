// Filling the main window's tree as a large settings file does: 100 channels of 10 meters each,
// added through the channel list into the real tree, every add selecting its node and running the
// window's change handler (panel, status texts, action groups).

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "MainWindowBenchmarkKit.h"
#include "model/ChProp.h"

namespace {

constexpr int TreeChannels = 100;
constexpr int TreeMetersPerChannel = 10;

void BM_TreeFill100x10(benchmark::State& state) {
  BenchmarkWidgetApplication();
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<TMeasuredWindow>();
    window->form->show();
    state.ResumeTiming();
    TAllChannelsZovSc& list = window->form->ChannelList;
    for (int c = 1; c <= TreeChannels; ++c) {
      TChProp properties;
      properties.ComPort = c;
      list.AddChannel(properties);
      for (int m = 1; m <= TreeMetersPerChannel; ++m) list.AddMeter(static_cast<std::uint8_t>(m));
    }
    benchmark::DoNotOptimize(list.GetChannelCount());
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * TreeChannels * TreeMetersPerChannel);
}
BENCHMARK(BM_TreeFill100x10)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
