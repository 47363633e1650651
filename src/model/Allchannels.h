#pragma once
// The channel list: the one object through which the program reaches its channels. It owns the
// channels in the order they were added, keeps the selected channel, mirrors the channels as
// nodes of the main window's tree, runs the progress window around every exchange, opens and
// closes channels with their icons, and closes idle channels from a 1000 ms poll.
//
// Everything runs on the user-interface thread, the poll included (the timer service delivers it
// through the message loop). A window event may run while a request waits; the operations that
// would destroy or reconfigure a channel under that waiting request refuse while it is busy.

#include <QString>
#include <memory>
#include <vector>

#include "comm/SyncObjects.h"
#include "comm/TimerProc.h"
#include "model/ChProp.h"
#include "model/Channelzovsc.h"

class TChannelTree;
class TChannelTreeNode;
class TProgressOwner;
class TProgressView;
class TStepReporter;

class TAllChannelsZovSc {
 public:
  /// Tree images.
  static constexpr int ClosedChannelImage = 2;
  static constexpr int OpenChannelImage = 3;
  static constexpr int PollIntervalMs = 1000;

  /// No channels; the poll job is set up (1000 ms) and disabled.
  TAllChannelsZovSc();
  /// Frees every channel (each closing its driver), then the lock and the poll job.
  ~TAllChannelsZovSc();
  TAllChannelsZovSc(const TAllChannelsZovSc&) = delete;
  TAllChannelsZovSc& operator=(const TAllChannelsZovSc&) = delete;

  std::vector<std::unique_ptr<TChannelZovSc>> Channels;
  bool TechnologicalMode = false;
  bool ReprogrammingMode = false;
  TChannelZovSc* CurrentChannel = nullptr;
  /// The main window's tree; with none, the node steps are skipped.
  TChannelTree* TreeView = nullptr;
  /// The program's progress window; with none, runs show nothing.
  TProgressView* Progress = nullptr;
  timer_proc::TTimerJob PollJob;
  std::unique_ptr<TCriticalSection> ChannelLock;

  // ---- Channels and their properties. ----

  /// Adds the second root "Поверка и настройка" when the first root has no following sibling.
  bool EnsureBenchNode();
  /// Hands every property to the channel's driver; an answer time-out of 0 becomes the kind's
  /// default (10000 ms GPRS and GSM data, 4000 ms modem, 1500 ms otherwise).
  void ApplyChannelProperties(TChannelZovSc* channel, const TChProp& properties);
  void ReadChannelProperties(TChannelZovSc* channel, TChProp& properties) const;
  void GetCurrentChannelProperties(TChProp& properties) const;
  /// The new channel, selected; null (after a warning) when its COM port is taken.
  TChannelZovSc* AddChannel(const TChProp& properties);
  /// Re-applies the record to the current channel, reopening it when it was open; a change of
  /// channel kind sets the record's answer time-out to 0 so that the new kind's default applies.
  bool ChangeCurrentChannel(TChProp& properties);
  /// Refuses the last channel and a channel whose driver is busy with an exchange.
  bool DeleteChannel(int index);
  bool DeleteCurrentChannel();
  int GetChannelCount() const { return static_cast<int>(Channels.size()); }
  /// 0 when there is no current channel.
  int GetCurrentChannelIndex() const;
  /// Null when no channel is selected.
  TDrvZOVSC* GetCurrentDriver() const;

  // ---- Tree. ----

  /// The first node in absolute order whose data is `data`; null when none or no tree.
  TChannelTreeNode* FindNodeByData(const void* data) const;
  /// Selects the node whose data is `data`; nothing when there is none.
  void SelectNodeByData(const void* data);

  // ---- Progress runs. A run goes on while the bar's position is not 0; runs do not nest. ----

  void SetProgressOwner(TProgressOwner* control, int formStyle);
  void ShowProgress();
  /// Starts a run, or joins the one under way: the caption changes, the maximum grows by
  /// `maximum` and the run steps once.
  void BeginProgress(const QString& caption, const QString& text, int maximum);
  bool SetProgress(const QString& text, int position);
  void StepProgress(const QString& text);
  /// Ends the whole run.
  void EndProgress();
  /// The Cancel button: the current channel's waiting request ends with result 17.
  void OnProgressCancel();
  /// What meter operations report their steps to: the progress window's text line and bar.
  TStepReporter StepReporter();

  // ---- Opening and closing. ----

  /// Opens or closes the driver in a short run of its own (joining a run under way), updates the
  /// channel icon and enables the poll for an opened channel with an idle time-out. False, after
  /// a warning and with the run ended, when the state did not change.
  bool SetChannelOpen(TDrvZOVSC* driver, bool open);
  bool SetCurrentChannelOpen(bool open);
  bool OpenChannel(TDrvZOVSC* driver);
  /// True when the current channel is open afterwards; a channel must be selected.
  bool OpenCurrentChannel();
  void CloseAllChannels();
  void LogToCurrentChannel(const QString& text);
  void SetChannelIdleTimeout(TDrvZOVSC* driver, int seconds);
  void SetCurrentChannelIdleTimeout(int seconds);
  /// The poll: closes every open channel idle past its time-out (a busy one never is), then keeps
  /// the job enabled only while a channel with a time-out was open.
  void OnChannelPollTimer(timer_proc::TTimerJob& job);

 private:
  TChannelZovSc* ChannelOf(const TDrvZOVSC* driver) const;
  TChannelTreeNode* FirstRoot() const;
  void SetChannelIcon(const TChannelZovSc& channel);
  /// Warns and answers true when the channel's driver is in an exchange.
  bool RefuseBusy(const TChannelZovSc& channel, const QString& caption) const;
  bool RunUnderWay() const;
};
