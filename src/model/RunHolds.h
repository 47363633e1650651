#pragma once
// What the runs under way hold: the one place that decides, for every action of the main window and
// every start of an exchange, whether a run holds what it would touch.
//
// Three kinds of run hold things:
// - a meter exchange holds its channel from the BeginProgress that starts its run to its EndProgress;
// - a long bench run (calibration, verification) holds its meters and their channels from "Старт"
//   to its last line;
// - a group operation holds the channels of its meters for its whole walk.
// The long runs wait with the message loop running, and the main window is enabled whenever one of
// their progress windows ends before they do: while one holds, the main window's actions that
// would start other work are off, and an exchange start refuses what a run holds unless the call
// is that run's own.
//
// A call is a run's own when it comes from the code that took the hold, also from a dialog that
// code shows; a handler run inside one of that code's waits (a click, a timer such as the idle
// poll) is not. The hold keeps the pumping wait it was taken in (TPumpingWait::Innermost), and a
// call made inside another wait is someone else's.

#include <functional>
#include <vector>

class TChannelZovSc;
class TSchZovSc;

class TRunHolds {
 public:
  enum class TKind { Exchange, BenchRun, GroupRun };

  /// Takes a hold of `kind` on the channels and meters, for the code now running; the id lets it go.
  int Take(TKind kind, std::vector<const TChannelZovSc*> channels, std::vector<const TSchZovSc*> meters);
  /// Lets the hold go; an id that holds nothing (any more) is ignored.
  void Release(int id);

  /// A bench run holds its meters.
  bool BenchRunHolds() const { return Holds(TKind::BenchRun); }
  /// A group operation holds its meters' channels.
  bool GroupRunHolds() const { return Holds(TKind::GroupRun); }
  /// A bench run or a group operation holds: the main window keeps its work actions off.
  bool LongRunHolds() const { return Holds(TKind::BenchRun) || Holds(TKind::GroupRun); }
  /// A run of any kind holds the channel (itself, or through a meter of its run).
  bool HoldsChannel(const TChannelZovSc* channel) const;
  /// A bench run holds the meter.
  bool BenchRunHoldsMeter(const TSchZovSc* meter) const;
  /// The decision of an exchange start on the channel and meter (either may be null): true when a
  /// run holds either and the call is not that run's own.
  bool Refuses(const TChannelZovSc* channel, const TSchZovSc* meter) const;

  /// Told whenever a bench run or a group operation takes or lets go its hold.
  std::function<void()> OnLongRunChanged;

 private:
  struct THold {
    int Id = 0;
    TKind Kind = TKind::Exchange;
    /// The pumping wait the hold was taken in; null outside any.
    const void* Origin = nullptr;
    std::vector<const TChannelZovSc*> Channels;
    std::vector<const TSchZovSc*> Meters;
  };

  bool Holds(TKind kind) const;
  static bool Covers(const THold& hold, const TChannelZovSc* channel, const TSchZovSc* meter);

  std::vector<THold> holds_;
  int nextId_ = 0;
};
