#pragma once
// What the panels' query benchmarks share: the meter emulator program on a pseudo-terminal with its
// answers paced at a line speed, a channel list with meter 1 on it, the bytes counted both ways, and
// a prompt that counts boxes instead of showing them.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "../PacedEmulator.h"
#include "../shell/MainWindowBenchmarkKit.h"
#include "comm/Comdriver.h"
#include "model/Allchannels.h"
#include "platform/ComPortMap.h"
#include "platform/Prompt.h"

/// Counts the boxes instead of showing them: a run that shows one is not measuring the query.
class TBoxCountingPrompt final : public TPrompt {
 public:
  using TPrompt::OpenFile;
  using TPrompt::SaveFile;
  TPromptAnswer Box(const TPromptBox& box) override {
    if (!expected.isEmpty() && box.text.contains(expected)) {
      ++expectedBoxes;
      return TPromptAnswer::Ok;
    }
    ++boxes;
    lastText = box.text.toStdString();
    return TPromptAnswer::Ok;
  }
  bool InputText(const QString&, const QString&, QString&, QWidget*) override { return false; }
  QString OpenFile(const TFileRequest&) override { return {}; }
  QString SaveFile(const TFileRequest&) override { return {}; }
  QString ChooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
  int boxes = 0;
  std::string lastText;
  /// A box whose text holds this is part of the measured path: counted apart, not an error.
  QString expected;
  int expectedBoxes = 0;
};

/// The emulator program paced at `baud` with `arguments` beside, COM `com` mapped to it and one RS485
/// channel with meter 1 in `list`. Error() says what went wrong, or is null.
class TPacedQuery {
 public:
  TPacedQuery(int com, int baud, const QStringList& arguments) : com_(com), baud_(baud) {
    BenchmarkWidgetApplication();
    emulator_.Start(baud, arguments);
    if ((error_ = emulator_.Error()) != nullptr) return;
    SetComPortDevicePath(com_, emulator_.DevicePath());
    SetPrompt(&prompt);
    TChProp properties;
    properties.ComPort = com_;
    properties.ChannelType = TDrvZOVSC::Rs485Channel;
    properties.AnswerTimeout = 3000;
    properties.RetryCount = 1;
    list.AddChannel(properties);
    meter = list.AddMeter(1);
    list.CurrentMeter = meter;
    TDrvZOVSC& driver = list.CurrentChannel->Driver;
    driver.ComDriver().OnReceive = [this, &driver](TComDriver*, const std::uint8_t* bytes, std::int32_t count) {
      received_ += static_cast<std::uint64_t>(count);
      driver.OnBytesReceived(bytes, count);
    };
  }
  ~TPacedQuery() {
    list.CloseAllChannels();
    SetPrompt(nullptr);
    SetComPortDevicePath(com_, QString());
  }
  TPacedQuery(const TPacedQuery&) = delete;
  TPacedQuery& operator=(const TPacedQuery&) = delete;

  const char* Error() const { return error_; }

  /// Runs `query` once per iteration and sets the counters: the requests and bytes of one run, their
  /// line time (10 bits a byte), the bound factor x (line time + pauseMs per request + fixedSeconds,
  /// the driver's own waits in the run), the wall time and its ratio to the bound.
  template <class TQuery>
  void Measure(benchmark::State& state, double factor, double pauseMs, TQuery&& query, double fixedSeconds = 0) {
    std::uint64_t requests = 0, requestBytes = 0, answerBytes = 0;
    double wall = 0;
    for (auto _ : state) {
      std::uint64_t r0 = 0, b0 = 0, r1 = 0, b1 = 0;
      if (!emulator_.Count(r0, b0)) return state.SkipWithError("the emulator gave no request count");
      const std::uint64_t received0 = received_;
      const auto began = std::chrono::steady_clock::now();
      query();
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      if (!emulator_.Count(r1, b1)) return state.SkipWithError("the emulator gave no request count");
      requests = r1 - r0;
      requestBytes = b1 - b0;
      answerBytes = received_ - received0;
    }
    if (prompt.boxes != 0) state.SkipWithError(("the run showed a box: " + prompt.lastText).c_str());
    const double lineSeconds = static_cast<double>(requestBytes + answerBytes) * 10 / baud_;
    const double bound = factor * (lineSeconds + pauseMs / 1000 * static_cast<double>(requests) + fixedSeconds);
    const double wallPerRun = wall / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["bytes"] = static_cast<double>(requestBytes + answerBytes);
    state.counters["line_time_s"] = lineSeconds;
    state.counters["bound_s"] = bound;
    state.counters["wall_s"] = wallPerRun;
    state.counters["wall_per_bound"] = wallPerRun / bound;
  }

  TAllChannelsZovSc list;
  TSchZovSc* meter = nullptr;
  TBoxCountingPrompt prompt;

 private:
  const int com_;
  const double baud_;
  TPacedEmulator emulator_;
  std::uint64_t received_ = 0;
  const char* error_ = nullptr;
};
