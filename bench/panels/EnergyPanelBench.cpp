// What the energy panel costs.
//   BM_QueryAllOneTariff: "Запросить все" for the sum of tariffs against the meter emulator program on a
//   pseudo-terminal, its answers paced at 9600 baud, the meter's parameters already read. Counters: the
//   requests, the bytes both ways, their line time at 9600 baud (10 bits a byte), the bound of 1.2 x
//   (line time + 13 ms of prescribed pauses per request), the wall time and its ratio to that bound.
//   BM_ShowDaysInUnits: the redraw of the daily tab with 123 day records (245 data rows) in units.
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.

#include <benchmark/benchmark.h>
#include <signal.h>

#include <QCheckBox>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <chrono>

#include "../EmulatorLine.h"
#include "../shell/MainWindowBenchKit.h"
#include "comm/Comdriver.h"
#include "model/Allchannels.h"
#include "panels/EnergyUnit.h"
#include "platform/ComPortMap.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"

namespace {

using TSteady = std::chrono::steady_clock;

constexpr int Com = 24;
constexpr double LineBaud = 9600;
constexpr double PauseSecondsPerRequest = 0.013;

/// Counts the boxes instead of showing them: a benchmark whose run shows one is not measuring the run.
class TCountingPrompt final : public TPrompt {
 public:
  using TPrompt::OpenFile;
  using TPrompt::SaveFile;
  TPromptAnswer Box(const TPromptBox&) override {
    ++boxes;
    return TPromptAnswer::Ok;
  }
  bool InputText(const QString&, const QString&, QString&, QWidget*) override { return false; }
  QString OpenFile(const TFileRequest&) override { return {}; }
  QString SaveFile(const TFileRequest&) override { return {}; }
  QString ChooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
  int boxes = 0;
};

/// A meter object identified as the emulator's default meter (family 2), ratios read.
void Identify(TSchZovSc& meter) {
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), 2, 3);
  meter.CurrentRatio = {40, 1};
  meter.VoltageRatio = {1, 1};
  meter.ParamsReadTime = 1;
}

void BM_QueryAllOneTariff(benchmark::State& state) {
  BenchWidgetApplication();
  QProcess emulator;
  emulator.start(EmulatorProgram(),
                 {QStringLiteral("--pty"), QStringLiteral("--baud"), QStringLiteral("9600")});
  if (!emulator.waitForStarted(10000) || !emulator.waitForReadyRead(10000)) {
    state.SkipWithError("zov-meter-emulator did not start (set ZOV_METER_EMULATOR)");
    return;
  }
  const auto readLine = [&emulator] {
    while (!emulator.canReadLine())
      if (!emulator.waitForReadyRead(10000)) return QByteArray();
    return emulator.readLine().trimmed();
  };
  SetComPortDevicePath(Com, QString::fromLocal8Bit(readLine()));
  const auto requestCount = [&](std::uint64_t& requests, std::uint64_t& bytes) {
    ::kill(static_cast<pid_t>(emulator.processId()), SIGUSR1);
    const QList<QByteArray> words = readLine().split(' ');
    if (words.size() != 4 || words[0] != "requests") return false;
    requests = words[1].toULongLong();
    bytes = words[3].toULongLong();
    return true;
  };

  TCountingPrompt prompt;
  SetPrompt(&prompt);
  {
    TAllChannelsZovSc list;
    TChProp properties;
    properties.ComPort = Com;
    properties.ChannelType = TDrvZOVSC::Rs485Channel;
    properties.AnswerTimeout = 3000;
    properties.RetryCount = 1;
    list.AddChannel(properties);
    Identify(*list.AddMeter(1));
    TDrvZOVSC& driver = list.CurrentChannel->Driver;
    std::uint64_t received = 0;
    driver.ComDriver().OnReceive = [&received, &driver](TComDriver*, const std::uint8_t* bytes,
                                                        std::int32_t count) {
      received += static_cast<std::uint64_t>(count);
      driver.OnBytesReceived(bytes, count);
    };
    TEnergyForm panel;
    panel.SetChannels(&list);
    panel.CheckBoxQALL->setChecked(true);
    std::uint64_t requests = 0, requestBytes = 0, answerBytes = 0;
    double wall = 0;
    for (auto _ : state) {
      std::uint64_t r0 = 0, b0 = 0;
      if (!requestCount(r0, b0)) break;
      const std::uint64_t received0 = received;
      const auto began = TSteady::now();
      panel.QueryAll();
      wall += std::chrono::duration<double>(TSteady::now() - began).count();
      std::uint64_t r1 = 0, b1 = 0;
      if (!requestCount(r1, b1)) break;
      requests = r1 - r0;
      requestBytes = b1 - b0;
      answerBytes = received - received0;
    }
    if (prompt.boxes != 0) state.SkipWithError("the run showed a box");
    const double lineSeconds = static_cast<double>(requestBytes + answerBytes) * 10 / LineBaud;
    const double bound = 1.2 * (lineSeconds + PauseSecondsPerRequest * static_cast<double>(requests));
    const double wallPerRun =
        wall / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["bytes"] = static_cast<double>(requestBytes + answerBytes);
    state.counters["line_time_9600_s"] = lineSeconds;
    state.counters["bound_s"] = bound;
    state.counters["wall_s"] = wallPerRun;
    state.counters["wall_per_bound"] = wallPerRun / bound;
    list.CloseAllChannels();
  }
  SetPrompt(nullptr);
  SetComPortDevicePath(Com, QString());
  emulator.terminate();
  emulator.waitForFinished(10000);
}
BENCHMARK(BM_QueryAllOneTariff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ShowDaysInUnits(benchmark::State& state) {
  BenchWidgetApplication();
  TAllChannelsZovSc list;
  TChProp properties;
  properties.ComPort = Com;
  list.AddChannel(properties);
  TSchZovSc* meter = list.AddMeter(1);
  Identify(*meter);
  const TDateTime today = EncodeDate(2024, 3, 9);
  for (int k = 0; k < 123; ++k) {
    TIntervalData day;
    day.Time = today - k;
    day.APlus = static_cast<std::uint32_t>(900000 - 700 * k);
    day.AMinus = static_cast<std::uint32_t>(1000 - k);
    day.RPlus = static_cast<std::uint32_t>(300000 - 200 * k);
    day.RMinus = static_cast<std::uint32_t>(500 - k);
    meter->DayEnergy[8].push_back(day);
  }
  TEnergyForm panel;
  panel.SetChannels(&list);
  panel.PageControl1->setCurrentWidget(panel.EnergyDaysTabSheet);
  for (auto _ : state) panel.ShowDays();
  state.counters["rows"] = panel.EnergDaysStringGrid->rowCount();
}
BENCHMARK(BM_ShowDaysInUnits)->Unit(benchmark::kMillisecond);

}  // namespace
