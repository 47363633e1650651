#pragma once
// What the shell's benchmarks share: a widget application on the offscreen platform and the main
// window as far as the start-up has built it before the settings step, with panels that only exist
// so that the tree's change handler has something to show and hide.

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "../BenchmarkWidgetApplication.h"
#include "shell/MainWForm.h"
#include "shell/ScrollWindow.h"
#include "shell/TreeViewMain.h"


class TStandInPanel final : public QWidget, public TChannelListUser {
 public:
  void SetChannels(TAllChannelsZovSc*) override {}
};
class TStandInGroupPanel final : public QWidget, public TGroupPanel {
 public:
  void SetChannels(TAllChannelsZovSc*) override {}
  void RefreshActiveMeters() override {}
};

/// The main window with its frame table and tree; `settings`, when given, is the settings file it
/// reads and writes; `host`, when given, may put the caller's panels in place of the stand-ins.
struct TMeasuredWindow {
  std::vector<std::unique_ptr<QWidget>> panels;
  std::unique_ptr<TMainForm> form;

  explicit TMeasuredWindow(const QString& settings = {}, const std::function<void(THostedPanels&)>& host = {}) {
    THostedPanels hosted;
    auto scroll = [this] {
      panels.push_back(std::make_unique<TScrollWindow>());
      return static_cast<TScrollWindow*>(panels.back().get());
    };
    panels.push_back(std::make_unique<TStandInPanel>());
    hosted.PropChForm = static_cast<TStandInPanel*>(panels.back().get());
    for (THostedPanel* place :
         {&hosted.PropSchForm, &hosted.TekDataForm, &hosted.EnergyForm, &hosted.SchTimeForm,
          &hosted.EventArhForm, &hosted.PowerForm, &hosted.TableTarifForm, &hosted.PKEForm, &hosted.TITForm})
      *place = scroll();
    panels.push_back(std::make_unique<TStandInGroupPanel>());
    auto* group = static_cast<TStandInGroupPanel*>(panels.back().get());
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
  ~TMeasuredWindow() { form.reset(); }
  TMeasuredWindow(const TMeasuredWindow&) = delete;
  TMeasuredWindow& operator=(const TMeasuredWindow&) = delete;
};
