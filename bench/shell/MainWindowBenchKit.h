#pragma once
// What the shell's benchmarks share: a widget application on the offscreen platform and the main
// window as far as the start-up has built it before the settings step, with panels that only exist
// so that the tree's change handler has something to show and hide.

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "../BenchWidgetApplication.h"
#include "shell/MainWForm.h"
#include "shell/ScrollWindow.h"
#include "shell/TreeViewMain.h"


class TBenchPanel final : public QWidget, public TChannelListUser {
 public:
  void SetChannels(TAllChannelsZovSc*) override {}
};
class TBenchGroupPanel final : public QWidget, public TGroupPanel {
 public:
  void SetChannels(TAllChannelsZovSc*) override {}
  void RefreshActiveMeters() override {}
};

/// The main window with its frame table and tree; `settings`, when given, is the settings file it
/// reads and writes; `host`, when given, may put the caller's panels in place of the stand-ins.
struct TBenchWindow {
  std::vector<std::unique_ptr<QWidget>> panels;
  std::unique_ptr<TMainForm> form;

  explicit TBenchWindow(const QString& settings = {}, const std::function<void(THostedPanels&)>& host = {}) {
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
    if (host) host(hosted);
    form = std::make_unique<TMainForm>();
    if (!settings.isEmpty()) form->SettingsFileName = settings;
    form->SetHostedPanels(hosted);
    form->CreateFrameTable();
    form->ChannelList.TreeView = form->TreeViewMain;
  }
  // The window goes before the panels it hosts.
  ~TBenchWindow() { form.reset(); }
  TBenchWindow(const TBenchWindow&) = delete;
  TBenchWindow& operator=(const TBenchWindow&) = delete;
};
