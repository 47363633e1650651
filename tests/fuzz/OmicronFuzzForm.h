// The bench form of the OMICRON fuzz programs: "Омикрон" chosen, the simulated engine library as the
// test set, boxes answered at once, and a clock that rushes on (a minute per reading of steady
// time; a timed wait ends at once), so that a script's waits and pulse loops of any length end in a
// bounded number of passes. No meter is on a line.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "SilentPrompt.h"
#include "bench/BenchDevices.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Omikron.h"
#include "comm/TimerProc.h"
#include "model/Allchannels.h"
#include "platform/Clock.h"
#include "platform/CmEngine.h"

namespace omicronfuzz {

class TRushClock final : public TClock {
 public:
  TDateTime Now() override { return 45366.5 + double(ns_.load()) / 8.64e13; }
  std::int64_t SteadyMs() override { return (ns_ += Step) / 1000000; }
  std::int64_t SteadyNs() override { return ns_ += Step; }
  void Sleep(std::int64_t) override { ns_ += Step; }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    if (timeoutMs < 0) {
      cv.wait(lock, pred);
      return true;
    }
    ns_ += Step;
    return pred();
  }

 private:
  static constexpr std::int64_t Step = 60'000'000'000;
  std::atomic<std::int64_t> ns_{0};
};

/// Everything the form needs, made once per fuzz program.
struct TOmicronFuzzForm {
  TOmicronFuzzForm() {
    SetClock(&clock);
    SetPrompt(&prompt);
    InstallBenchFactory();
    channels = new TAllChannelsZovSc;
    form = new TCntTestNSetupForm;
    form->SetChannels(channels);
    form->SelectUstRG.SetItemIndex(3);
    form->FormShow(form);
    cmengine::SetLibraryPath(QStringLiteral(ZOV_CMC_SIMULATOR));
    QString error;
    omikron()->Prepare(error);
    omikron()->Activate(error);
    void* module = dlopen(ZOV_CMC_SIMULATOR, RTLD_NOW | RTLD_NOLOAD);
    if (module) control = reinterpret_cast<TControl>(dlsym(module, "ZovCmcControl"));
  }
  TOmikron* omikron() { return BenchAs<TOmikron>(form->ActiveBench()); }
  /// A control line of the simulator; its answer is dropped.
  void Sim(const std::string& line) {
    std::string answer(4096, '\0');
    if (control) control(line.c_str(), answer.data(), std::int32_t(answer.size()));
  }
  /// Back to a fresh test set with the outputs of a 230 V, 5 A point on, and an empty log.
  void Fresh() {
    Sim("reset");
    QString error;
    omikron()->Activate(error);
    form->LogsMemo->clear();
    form->RunCancelled = false;
    form->CancelRequested = false;
  }

  using TControl = std::int32_t (*)(const char*, char*, std::int32_t);
  TRushClock clock;
  TSilentPrompt prompt;
  timer_proc::TTimerProc timers;
  timer_proc::TTimerProcScope timerScope{timers};
  TAllChannelsZovSc* channels = nullptr;
  TCntTestNSetupForm* form = nullptr;
  TControl control = nullptr;
};

/// The application, a writable program folder and the form; call from LLVMFuzzerInitialize.
inline TOmicronFuzzForm& Setup(const char* program) {
  static char folder[] = "/tmp/zov_fuzz_omicron_XXXXXX";
  static const bool made = mkdtemp(folder) != nullptr;
  setenv("ZOVCONF_HOME", made ? folder : "/dev/null/zovconf", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static std::string name = program;
  static char* argv[] = {name.data(), nullptr};
  static QApplication app(argc, argv);
  static TOmicronFuzzForm* form = new TOmicronFuzzForm;
  // The drivers' threads still wait on the synchronisation objects that the static destructors would
  // take down under them: the program ends without those destructors.
  static const bool quickEnd = std::atexit([] { std::_Exit(0); }) == 0;
  (void)quickEnd;
  return *form;
}

}  // namespace omicronfuzz
