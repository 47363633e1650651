#pragma once
// The channel list: the one object through which the program reaches its channels, meters and
// test benches. It owns the channels in the order they were added (each with its meters), keeps
// the selected channel and meter, mirrors channels, meters and meter pages as nodes of the main
// window's tree, runs the progress window around every exchange, opens and closes channels with
// their icons, closes idle channels from a 1000 ms poll, and raises a meter's access level.
//
// Everything runs on the user-interface thread, the poll included (the timer service delivers it
// through the message loop). A window event may run while a request waits; the operations that
// would destroy or reconfigure a channel under that waiting request refuse while it is busy, and
// what a run holds (Holds) is refused to everyone but that run.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "comm/SyncObjects.h"
#include "comm/TimerProc.h"
#include "model/CUManage.h"
#include "driver/DevInfo.h"
#include "model/ChProp.h"
#include "model/Channelzovsc.h"
#include "model/Listeners.h"
#include "model/RunHolds.h"

class TAccessLevelDialog;
class TChannelTree;
class TChannelTreeNode;
class TProgressOwner;
class TProgressView;
class TStepReporter;

/// The access level and password a meter's session was opened with.
struct TMeterAccess {
  int Level = 0;
  QString Password;
};

class TAllChannelsZovSc {
 public:
  /// Tree images.
  static constexpr int ClosedChannelImage = 2;
  static constexpr int OpenChannelImage = 3;
  static constexpr int MeterImage = 25;
  static constexpr int PollIntervalMs = 1000;
  /// Meter pages under each meter node: page p (1..8) is child p-1.
  static constexpr int PageCount = 8;

  /// No channels; the poll job is set up (1000 ms) and disabled.
  TAllChannelsZovSc();
  /// Frees every channel (each closing its driver), then the lock and the poll job.
  ~TAllChannelsZovSc();
  TAllChannelsZovSc(const TAllChannelsZovSc&) = delete;
  TAllChannelsZovSc& operator=(const TAllChannelsZovSc&) = delete;

  std::vector<std::unique_ptr<TChannelZovSc>> Channels;
  bool TechnologicalMode = false;
  bool ReprogrammingMode = false;
  /// The three bench device objects, made by the program's bench factory.
  std::unique_ptr<TCUManage> CUState;
  std::unique_ptr<TCUManage> CU7009;
  std::unique_ptr<TCUManage> Omikron;
  /// The current bench device: one of the three, or null.
  TCUManage* ActiveBench = nullptr;
  TChannelZovSc* CurrentChannel = nullptr;
  /// The selected meter; when set, one of CurrentChannel's.
  TSchZovSc* CurrentMeter = nullptr;
  /// The main window's tree; with none, the node steps are skipped.
  TChannelTree* TreeView = nullptr;
  /// The program's progress window; with none, runs show nothing.
  TProgressView* Progress = nullptr;
  /// Told of every meter just before the list frees it (with its channel or alone), so that what
  /// refers to a meter elsewhere can let go.
  std::function<void(const TSchZovSc*)> OnMeterDestroying;
  /// Further listeners of the same news (a group run's meter list, resume records), told after
  /// OnMeterDestroying in the order they were added. Returns the id that removes the listener.
  int AddMeterDestroyingListener(std::function<void(const TSchZovSc*)> listener);
  void RemoveMeterDestroyingListener(int id);
  /// Told when what the screen shows of a channel or a meter changed: a channel's port or kind, a
  /// meter's address, metering-point name or identity (a read or a loaded file found another
  /// model). The object's tree row already reads what it is now; listeners redraw the rest of what
  /// shows it (status bar, the panel shown, captions). The object is the channel or the meter.
  /// Returns the id that removes the listener.
  int AddNodeChangedListener(std::function<void(const void*)> listener);
  void RemoveNodeChangedListener(int id);
  /// Renames the object's node from what it is now and tells the listeners.
  void NodeChanged(const TChannelZovSc& channel);
  void NodeChanged(const TSchZovSc& meter);
  /// Told when a channel's driver reported a change of its line by itself (a peer gone, a carrier
  /// lost, a port closed), once the channel's icon shows it; the channel panel listens here.
  std::function<void(TChannelZovSc&)> OnChannelNotify;
  /// The access-level dialog; with none, the level cannot be changed.
  TAccessLevelDialog* LevelDialog = nullptr;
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
  /// While one lives, added channels and meters do not select their nodes one by one: the node
  /// the last add would have selected is selected once, when the last hold ends. A settings file
  /// adds thousands of nodes, and each selection costs the tree a step through its selection
  /// model. Only adds may happen while it lives.
  class TSelectionHold {
   public:
    explicit TSelectionHold(TAllChannelsZovSc& list) : List(list) { ++List.SelectionHolds; }
    ~TSelectionHold();
    TSelectionHold(const TSelectionHold&) = delete;
    TSelectionHold& operator=(const TSelectionHold&) = delete;

   private:
    TAllChannelsZovSc& List;
  };
  /// Re-applies the record to the current channel, reopening it when it was open; a change of
  /// channel kind sets the record's answer time-out to 0 so that the new kind's default applies.
  /// The channel is the one current at the call, whatever is selected during its closing.
  bool ChangeCurrentChannel(TChProp& properties);
  /// Refuses the last channel and a channel whose driver is busy with an exchange.
  bool DeleteChannel(int index);
  bool DeleteCurrentChannel();
  int GetChannelCount() const { return static_cast<int>(Channels.size()); }
  /// The meters of every channel.
  int GetMeterCount() const;
  /// 0 when there is no current channel.
  int GetCurrentChannelIndex() const;
  /// The channels as they are now, for a walk that may run events on the way (a modem's hang-up,
  /// a progress run): a channel may be deleted or added meanwhile, so the walk goes over this copy
  /// and asks IsListed before it uses each channel again.
  std::vector<TChannelZovSc*> ChannelSnapshot() const;
  /// True while the channel is one of the list's.
  bool IsListed(const TChannelZovSc* channel) const;
  /// Null when no channel is selected.
  TDrvZOVSC* GetCurrentDriver() const;

  // ---- Meters. ----

  /// A new meter of the current channel with its node and page nodes, selected; null (after a
  /// warning) with no channel or with the address taken.
  TSchZovSc* AddMeter(std::uint8_t address);
  /// Re-addresses the current meter (address and session address), optionally forgetting what
  /// was read, renames its node and refreshes the panel shown.
  bool ChangeCurrentMeterAddress(std::uint8_t address, const QString& key, bool resetData);
  /// The same with the two addresses apart: after an address change written inside an open
  /// session, a family-7 meter's session still closes with the address it was opened with.
  bool ChangeCurrentMeterAddresses(std::uint8_t address, std::uint8_t sessionAddress, bool resetData);
  /// Frees the meter with its node; refused while its channel's driver is in an exchange.
  bool DeleteMeter(TChannelZovSc* channel, TSchZovSc* meter);
  /// Frees every meter of the channel with their nodes; refused while its driver is busy.
  bool DeleteChannelMeters(TChannelZovSc* channel);
  bool DeleteCurrentMeter();
  bool DeleteCurrentChannelMeters();
  /// "Счетчик <address> Канал <COM port>", with "?" for what is not selected.
  QString GetCurrentMeterCaption() const;

  // ---- Tree. ----

  /// The first node in absolute order whose data is `data`; null when none or no tree.
  TChannelTreeNode* FindNodeByData(const void* data) const;
  /// Selects the node whose data is `data`; nothing when there is none.
  void SelectNodeByData(const void* data);
  void SelectCurrentMeterNode();
  /// Page 0: the meter node; pages 1..8: that page of the current meter.
  void SelectCurrentMeterItem(int page);
  void SelectMeterNode(const TSchZovSc* meter);

  // ---- Benches and access levels. ----

  /// Types 0 and 1: the ЦУ6804М, 2: the ЦУ7009, 3: the OMICRON test set, others: none.
  TCUManage* SelectBenchDevice(unsigned type);
  /// Every meter gets the program's default password and access level.
  void ApplyDefaultAccessToAllMeters();
  /// Asks for a level and password and opens a session with them on the current meter, which
  /// then keeps them; true when they are in force afterwards, and then `accepted` (when given)
  /// receives them. The channel's opening and the session run under a progress run of their own
  /// (or the one under way). Refused with a warning while the current channel is in an exchange.
  bool ChangeAccessLevel(TMeterAccess* accepted = nullptr);
  /// True when the current meter holds at least `level`, asking the user to raise it first.
  bool EnsureAccessLevel(int level);

#include "model/Allchannels_Jobs.inc"

  // ---- Progress runs. A run goes on from the BeginProgress that starts it to EndProgress; a
  // BeginProgress inside it joins it. ----

  void SetProgressOwner(TProgressOwner* control, int formStyle);
  void ShowProgress();
  /// Starts a run, or joins the one under way: the caption changes, the maximum grows by
  /// `maximum` and the run steps once.
  void BeginProgress(const QString& caption, const QString& text, int maximum);
  bool SetProgress(const QString& text, int position);
  void StepProgress(const QString& text);
  /// Ends the whole run; nothing while a held run (BeginHeldProgress) lasts.
  void EndProgress();
  /// A run that spans several jobs, each of which begins and ends a run of its own: they join it,
  /// and their ends leave it going, so that the window and one Cancel cover them all. Inside a
  /// run under way it joins it, and its end ends that run as any joined step's does. Each is
  /// ended by one EndHeldProgress.
  void BeginHeldProgress(const QString& caption, const QString& text, int maximum);
  void EndHeldProgress();
  /// Ends the run at once, held runs and all: a failure's box must not come while the run's window
  /// and its Cancel still show, and the operation stops there. The held runs' own ends then find
  /// no run.
  void EndFailedProgress();
  /// The Cancel button: the waiting request of the channel the run began on, and of any other
  /// channel in an exchange, ends with result 17, and the current bench's wait ends; the ЦУ7009
  /// cannot be stopped twice, so Cancel stays off until the run ends.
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

  // ---- What runs hold ----
  /// Every hold of a run under way, and the one decision of what a run holds: the main window asks
  /// it for its actions, and every exchange start of the list, the poll included, asks it for its
  /// channel and meter. A meter exchange holds its channel from BeginProgress to EndProgress.
  TRunHolds Holds;
  /// A long bench run (calibration, verification) holds its meters and their channels from "Старт"
  /// to its last line: nobody else reaches them, they are not deleted, and the program does not
  /// close. The id ends the hold (ReleaseRun).
  int HoldForBenchRun(const std::vector<const TSchZovSc*>& meters);
  /// A group operation holds the channels of its meters for its walk. The id ends the hold.
  int HoldForGroupRun(const std::vector<const TChannelZovSc*>& channels);
  void ReleaseRun(int id);
  /// A walk that works through several meters holds their channels as a group operation does, for
  /// its scope: the window's work actions are off, and a close leaves it running with a notice
  /// instead of cancelling the meter under way (only its own "Отмена" stops it).
  class TGroupRunScope {
   public:
    TGroupRunScope(TAllChannelsZovSc& list, const std::vector<const TChannelZovSc*>& channels)
        : list_(list), id_(list.HoldForGroupRun(channels)) {}
    ~TGroupRunScope() { list_.ReleaseRun(id_); }
    TGroupRunScope(const TGroupRunScope&) = delete;
    TGroupRunScope& operator=(const TGroupRunScope&) = delete;

   private:
    TAllChannelsZovSc& list_;
    int id_;
  };
  bool BenchRunHeld() const { return Holds.BenchRunHolds(); }
  bool HeldByBenchRun(const TSchZovSc* meter) const { return Holds.BenchRunHoldsMeter(meter); }

 private:
  TChannelZovSc* ChannelOf(const TDrvZOVSC* driver) const;
  TChannelZovSc* ChannelOfMeter(const TSchZovSc* meter) const;
  /// The meter's node, looked for among its channel's nodes before the whole tree.
  TChannelTreeNode* MeterNodeOf(const TChannelZovSc& channel, const TSchZovSc* meter) const;
  /// Sets both addresses, forgets the data when asked, renames the node and reruns the handler.
  bool ReaddressCurrentMeter(std::uint8_t address, std::uint8_t sessionAddress, bool resetData);
  TChannelTreeNode* FirstRoot() const;
  /// Selects an added node, or keeps it for the end of a selection hold.
  void SelectAdded(TChannelTreeNode* node);
  void SetChannelIcon(const TChannelZovSc& channel);
  /// The channel's driver notified: the icon follows the line, and the listener hears of it.
  void ChannelNotified(TChannelZovSc& channel);
  /// Warns and answers true when the channel's driver is in an exchange.
  bool RefuseBusy(const TChannelZovSc& channel, const QString& caption) const;
  /// A deletion's check: warns and answers true when a bench run holds the meter (meter null: any
  /// meter of the channel), or the channel's driver is in an exchange. A group operation's walk
  /// skips a meter deleted under it.
  bool RefuseHeld(const TChannelZovSc& channel, const TSchZovSc* meter, const QString& caption) const;
  /// The meter a one-shot job works on: `meter`, or null when there is none or a run holds it or
  /// its channel and the job is not that run's.
  TSchZovSc* JobMeter(TSchZovSc* meter) const;
  bool RunUnderWay() const;
  void TellMeterDestroying(const TSchZovSc* meter) const;

  /// What the screen shows of the selected channel and meter, to tell what a run changed of it.
  struct TShownFace {
    const TChannelZovSc* Channel = nullptr;
    int Port = 0;
    int Kind = 0;
    const TSchZovSc* Meter = nullptr;
    std::uint8_t Address = 0;
    QString PointName;
    std::array<std::uint8_t, TDevInfo::Size> Identity{};
  };
  TShownFace FaceOfCurrent() const;
  /// Tells of the selected channel and meter whatever of their face changed since `before`, when
  /// they are still the ones selected then.
  void TellFaceChanges(const TShownFace& before);

  TListeners<const TSchZovSc*> DestroyingListeners;
  TListeners<const void*> NodeChangedListeners;
  /// The face of the selected channel and meter when the run under way began.
  TShownFace RunFace;
  /// A progress run is under way (its own state, not the bar's position).
  bool RunActive = false;
  /// Held runs open (BeginHeldProgress); while any is, EndProgress leaves the run going.
  int RunHolds = 0;
  /// The channel selected when the run began; Cancel stops its exchange.
  const TChannelZovSc* RunChannel = nullptr;
  /// The run's hold of that channel; 0 when none.
  int RunHold = 0;
  int SelectionHolds = 0;
  /// The node the last add under a selection hold selects when the hold ends.
  TChannelTreeNode* HeldSelection = nullptr;
};
