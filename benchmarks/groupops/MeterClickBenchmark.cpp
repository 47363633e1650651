// A click on a meter node of the main window's tree, with the real group panel hosted (its meter
// list is refreshed on every meter click), in an installation of N channels of 10 meters each. The
// click selects the node and runs the window's change handler as a mouse click does; two meters of
// the middle channel take turns, so that every click is a change. The figure should not grow with
// the number of meters in the program: 100 and 10 000 meters are measured side by side.
#include <benchmark/benchmark.h>

#include <memory>

#include "../shell/MainWindowBenchmarkKit.h"
#include "groupops/GrupOper.h"
#include "model/ChProp.h"
#include "shell/TreeViewMain.h"

namespace meterclickbenchmark {
namespace {

constexpr int MetersPerChannel = 10;

void BM_MeterNodeClick(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const int channels = static_cast<int>(state.range(0));
  auto panel = std::make_unique<TFrmGrupOper>();
  auto window = std::make_unique<TMeasuredWindow>(QString(), [&panel](THostedPanels& hosted) {
    hosted.FrmGrupOper = panel.get();
    hosted.GroupPanel = panel.get();
  });
  MainForm = window->form.get();
  TAllChannelsZovSc& list = window->form->ChannelList;
  panel->SetChannels(&list);
  window->form->show();
  for (int c = 1; c <= channels; ++c) {
    TChProp properties;
    properties.ComPort = c;
    list.AddChannel(properties);
    for (int m = 1; m <= MetersPerChannel; ++m) list.AddMeter(static_cast<std::uint8_t>(m));
  }
  TTreeViewMain* tree = window->form->TreeViewMain;
  QTreeWidgetItem* channelNode = tree->topLevelItem(0)->child(channels / 2);
  QTreeWidgetItem* clicked[] = {channelNode->child(1), channelNode->child(2)};
  int turn = 0;
  for (auto _ : state) {
    tree->SelectItem(clicked[turn]);
    turn ^= 1;
  }
  if (list.CurrentMeter == nullptr) state.SkipWithError("the click selected no meter");
  state.counters["meters"] = channels * MetersPerChannel;
  panel->SetChannels(nullptr);
  window.reset();
  MainForm = nullptr;
  panel.reset();
}
BENCHMARK(BM_MeterNodeClick)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace meterclickbenchmark
