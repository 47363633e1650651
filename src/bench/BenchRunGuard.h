#pragma once
// The hold of a long bench run (calibration, every verification) from "Старт" to its last line,
// results, reports and form waits included. The run waits with the message loop running, and the
// main window is enabled again whenever a progress window ends before the run does; so while the
// guard lives the form's run controls are off and their handlers return at once, the bench keeps
// its bound meters, the program does not close, and the run holds its meters and their channels
// (TAllChannelsZovSc::Holds): the main window's work actions are off, nobody else opens, closes,
// polls or queries them, and they cannot be deleted. The hold also turns every window's input off
// but what the run offers (the main window's TRunInputHold, the tree with it), and is the one owner
// of that state: the guard keeps no copy of a control's state of its own.
// The run's meter list is fixed when the guard is taken.
//
// Its end is where every run ends: with the OMICRON test set the outputs go off and the test set is
// let go on every way out, a fault while doing so logged and never thrown out of the cleanup.

#include <vector>

#include "bench/CntTestNSetupFrm.h"

class TAllChannelsZovSc;
class TCUManage;
class TOmikron;
class TSchZovSc;

class TBenchRunGuard {
 public:
  /// Holds the form, the main window's tree and the meters now bound to `bench`. `testSet`: the run
  /// drives the OMICRON test set, which its end switches off and lets go.
  TBenchRunGuard(TCntTestNSetupForm& form, TCUManage& bench, TOmikron* testSet);
  ~TBenchRunGuard();
  TBenchRunGuard(const TBenchRunGuard&) = delete;
  TBenchRunGuard& operator=(const TBenchRunGuard&) = delete;

  /// The test set's outputs off and the test set let go, once; before any box of a failed run waits.
  void EndTestSetUse() noexcept;

 private:
  TCntTestNSetupForm& form_;
  TAllChannelsZovSc* channels_;
  TCUManage& bench_;
  TOmikron* testSet_;
  TCntTestNSetupForm::TRunControlsOff controlsOff_;
  std::vector<const TSchZovSc*> meters_;
  int hold_ = 0;
  int destroyingListener_ = -1;
};
