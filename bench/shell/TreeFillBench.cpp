// Filling the main window's tree as a large settings file does: 100 channels of 10 meters each,
// added through the channel list into the real tree, every add selecting its node and running the
// window's change handler (panel, status texts, action groups).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "model/ChProp.h"
#include "shell/MainWForm.h"
#include "shell/ScrollWindow.h"
#include "shell/TreeViewMain.h"

namespace {

constexpr int Channels = 100;
constexpr int MetersPerChannel = 10;

QApplication& WidgetApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench_shell";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

/// Panels that only exist, so that the handler has something to show and hide.
class TBenchPanel final : public QWidget, public TChannelListUser {
 public:
  void SetChannels(TAllChannelsZovSc*) override {}
};
class TBenchGroupPanel final : public QWidget, public TGroupPanel {
 public:
  void SetChannels(TAllChannelsZovSc*) override {}
  void RefreshActiveMeters() override {}
};

struct TBenchWindow {
  std::vector<std::unique_ptr<QWidget>> panels;
  std::unique_ptr<TMainForm> form;

  TBenchWindow() {
    THostedPanels hosted;
    auto scroll = [this] {
      panels.push_back(std::make_unique<TScrollWindow>());
      return static_cast<TScrollWindow*>(panels.back().get());
    };
    panels.push_back(std::make_unique<TBenchPanel>());
    hosted.PropChForm = static_cast<TBenchPanel*>(panels.back().get());
    for (THostedPanel* place :
         {&hosted.PropSchForm, &hosted.TekDataForm, &hosted.EnergyForm, &hosted.SchTimeForm,
          &hosted.EventArhForm, &hosted.PowerForm, &hosted.TableTarifForm, &hosted.PKEForm, &hosted.TITForm})
      *place = scroll();
    panels.push_back(std::make_unique<TBenchGroupPanel>());
    auto* group = static_cast<TBenchGroupPanel*>(panels.back().get());
    hosted.FrmGrupOper = group;
    hosted.GroupPanel = group;
    hosted.CntTestNSetupForm = scroll();
    form = std::make_unique<TMainForm>();
    form->SetHostedPanels(hosted);
    form->CreateFrameTable();
    form->ChannelList.TreeView = form->TreeViewMain;
    form->show();
  }
  ~TBenchWindow() { form.reset(); }
};

void BM_TreeFill100x10(benchmark::State& state) {
  WidgetApplication();
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<TBenchWindow>();
    state.ResumeTiming();
    TAllChannelsZovSc& list = window->form->ChannelList;
    for (int c = 1; c <= Channels; ++c) {
      TChProp properties;
      properties.ComPort = c;
      list.AddChannel(properties);
      for (int m = 1; m <= MetersPerChannel; ++m) list.AddMeter(static_cast<std::uint8_t>(m));
    }
    benchmark::DoNotOptimize(list.GetChannelCount());
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Channels * MetersPerChannel);
}
BENCHMARK(BM_TreeFill100x10)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
