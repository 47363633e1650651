// Questions put to the main window's tree in an installation of N channels of 10 meters each,
// every meter with its page nodes: which channel holds a meter (asked for each bound meter when the
// bench writes its default parameters), and which meters are selected (asked when the editor writes
// to the selected meters). Each is one walk of the tree, so 100 and 10 000 meters side by side
// should differ by the tree's size, not by its square. Deleting one channel's meters looks among
// that channel's nodes only, so it should not grow with the tree at all.
#include <benchmark/benchmark.h>

#include <memory>

#include "../shell/MainWindowBenchmarkKit.h"
#include "editors/FrmCounterParams.h"
#include "model/Allchannels.h"
#include "model/ChProp.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"

namespace treequerybenchmark {
namespace {

constexpr int MetersPerChannel = 10;

std::unique_ptr<TMeasuredWindow> Installation(benchmark::State& state) {
  BenchmarkWidgetApplication();
  auto window = std::make_unique<TMeasuredWindow>();
  TAllChannelsZovSc& list = window->form->ChannelList;
  for (int c = 1; c <= static_cast<int>(state.range(0)); ++c) {
    TChProp properties;
    properties.ComPort = c;
    list.AddChannel(properties);
    for (int m = 1; m <= MetersPerChannel; ++m) list.AddMeter(static_cast<std::uint8_t>(m));
  }
  state.counters["meters"] = double(state.range(0) * MetersPerChannel);
  return window;
}

// The last meter's node is the last the walk reaches.
void BM_ChannelOfTheLastMeter(benchmark::State& state) {
  const auto window = Installation(state);
  const TChannelZovSc* channel = window->form->ChannelList.Channels.back().get();
  const TSchZovSc* meter = channel->Meters.back().get();
  for (auto _ : state) {
    if (FindChannelOfMeter(window->form.get(), meter) != channel)
      return state.SkipWithError("another channel");
  }
}
BENCHMARK(BM_ChannelOfTheLastMeter)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The last channel's meters are selected, as a user selects one channel's meters to write them all.
void BM_SelectedMetersOfTheLastChannel(benchmark::State& state) {
  const auto window = Installation(state);
  TAllChannelsZovSc& list = window->form->ChannelList;
  TTreeViewMain& tree = *window->form->TreeViewMain;
  tree.SetMultiSelect(true);
  QTreeWidgetItem* channelNode = tree.topLevelItem(0)->child(tree.topLevelItem(0)->childCount() - 1);
  for (int m = 0; m < channelNode->childCount(); ++m) channelNode->child(m)->setSelected(true);
  for (auto _ : state) {
    const std::vector<TSchZovSc*> meters = SelectedMetersOf(tree, list);
    if (meters.size() != MetersPerChannel) return state.SkipWithError("another selection");
  }
}
BENCHMARK(BM_SelectedMetersOfTheLastChannel)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The last channel's meters are deleted, and added again outside the timing.
void BM_DeleteTheLastChannelsMeters(benchmark::State& state) {
  const auto window = Installation(state);
  TAllChannelsZovSc& list = window->form->ChannelList;
  TChannelZovSc* channel = list.Channels.back().get();
  for (auto _ : state) {
    if (!list.DeleteChannelMeters(channel)) return state.SkipWithError("the meters were not deleted");
    state.PauseTiming();
    list.CurrentChannel = channel;
    for (int m = 1; m <= MetersPerChannel; ++m) list.AddMeter(static_cast<std::uint8_t>(m));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteTheLastChannelsMeters)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace treequerybenchmark
