// The group query of current parameters (operation 3) as the group panel runs it: every meter node
// of the main window's tree selected, each meter's channel opened, its session and reduced
// parameter read, the channel closed, a record per meter and the protocol workbook at the end.
// Every channel is an RS485 line of its own with its answers paced at 115200 baud, all the lines
// served by one emulator program (one thread and one set of meters a line), so that the benchmark's
// event loop watches one process, not one per channel; the 2 s wait after each close passes at
// once (the clock's counted pauses), while the driver's rests before its requests and the answer
// time-outs stay real.
//
// Counters: the meters, the requests and bytes both ways, their line time (10 bits a byte), the
// pauses the driver took (as many milliseconds as it asked its clock to sleep: 10 + 3 before a
// request, 15 before a raw one), the wall time of the run, the time per meter beyond line time
// and pauses (the program's own share of it, own_ms_per_meter below, is to stay within 10 ms), and
// the time to write the run's protocol again (below 1 s).
// The figure beyond line time also holds what the system and the emulator take for each exchange:
// the late wake-up of each rest, the pseudo-terminal's hand-overs, the emulator program's wake-up
// and its own work. On a virtual machine those wake-ups alone cost some tenths of a millisecond. So
// the same emulator is also asked by a plain blocking client with the program's rhythm
// (fixture_ms_per_request), and own_ms_per_meter is the figure with that share taken out: the
// program's own time. The client asks before and after the run and the mean of both is taken out:
// on a shared machine the wake-ups drift with its load over a run of minutes, and one sample taken
// before would stand for all of it.
//
// The default run is short, for a smoke run (2 channels of 3 meters). ZOV_BENCHMARK_LONG=1 adds the
// runs the figures are taken from: 30 and 100 channels of 10 meters (some minutes).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "../../tests/support/NoPauseClock.h"
#include "../LongRuns.h"
#include "../PlainEmulatorClient.h"
#include "../panels/PacedQueryKit.h"
#include "groupops/GrupOper.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr int Baud = 115200;
constexpr int FirstCom = 101;
/// The plain client's rest before each of its requests: the driver's before a request of its own.
constexpr int PauseMsPerRequest = 10 + 3;
constexpr int RunOperationCode = 3;

/// The main window with the real group panel, `channels` RS485 channels each on its own paced
/// emulator line with meters 1..`meters`, every meter node selected, protocols into the home folder.
class TGroupOpsRig {
 public:
  TGroupOpsRig(int channels, int meters) {
    BenchmarkWidgetApplication();
    qputenv("ZOVCONF_HOME", home_.path().toLocal8Bit());
    const QString name = QStringLiteral("TemplateGroupOperations.xlsx");
    if (!QFile::copy(QStringLiteral(ZOV_TEMPLATES "/") + name, ProgramPath(name))) {
      error_ = "the protocol template could not be copied";
      return;
    }
    QStringList addresses;
    for (int m = 1; m <= meters; ++m) addresses << QStringLiteral("--address") << QString::number(m);
    emulator_.Start(Baud, addresses, channels);
    if ((error_ = emulator_.Error()) != nullptr) return;
    for (int c = 0; c < channels; ++c) SetComPortDevicePath(FirstCom + c, emulator_.DevicePath(c));
    channels_ = channels;
    panel_ = std::make_unique<TFrmGrupOper>();
    window_ = std::make_unique<TMeasuredWindow>(QString(), [this](THostedPanels& hosted) {
      hosted.FrmGrupOper = panel_.get();
      hosted.GroupPanel = panel_.get();
    });
    MainForm = window_->form.get();
    SetPrompt(&prompt_);
    prompt_.expected = QStringLiteral("Все операций");
    TAllChannelsZovSc& list = List();
    panel_->SetChannels(&list);
    for (int c = 0; c < channels; ++c) {
      TChProp properties;
      properties.ComPort = FirstCom + c;
      properties.ChannelType = TDrvZOVSC::Rs485Channel;
      properties.AnswerTimeout = 3000;
      properties.RetryCount = 1;
      list.AddChannel(properties);
      for (int m = 1; m <= meters; ++m) list.AddMeter(static_cast<std::uint8_t>(m));
      TDrvZOVSC& driver = list.CurrentChannel->Driver;
      driver.ComDriver().OnReceive = [this, &driver](TComDriver*, const std::uint8_t* bytes, std::int32_t count) {
        received_ += static_cast<std::uint64_t>(count);
        driver.OnBytesReceived(bytes, count);
      };
    }
    // Every meter node at once: one by one, each selection would run the tree's handler, which
    // counts the selected nodes again.
    panel_->SelectAllMetersInTree();
    window_->form->GroupOper.DefaultFileLog = home_.path() + QStringLiteral("/protocols");
    QDir().mkpath(window_->form->GroupOper.DefaultFileLog);
  }
  ~TGroupOpsRig() {
    if (window_) List().CloseAllChannels();
    SetPrompt(nullptr);
    if (MainForm == (window_ ? window_->form.get() : nullptr)) MainForm = nullptr;
    // The window (and its channel list) goes first: the panel lets go of the list before.
    if (panel_) panel_->SetChannels(nullptr);
    window_.reset();
    panel_.reset();
    for (int c = 0; c < channels_; ++c) SetComPortDevicePath(FirstCom + c, QString());
  }
  TGroupOpsRig(const TGroupOpsRig&) = delete;
  TGroupOpsRig& operator=(const TGroupOpsRig&) = delete;

  const char* Error() const { return error_; }
  QString FirstDevice() const { return emulator_.DevicePath(0); }
  TAllChannelsZovSc& List() { return window_->form->ChannelList; }
  TFrmGrupOper& Panel() { return *panel_; }
  TBoxCountingPrompt& Prompt() { return prompt_; }
  /// The milliseconds the program has slept between its requests so far.
  std::int64_t PausedMs() const { return clock_.SleptMs(); }
  std::uint64_t Received() const { return received_; }

  /// The requests and request bytes of every line so far.
  bool Count(std::uint64_t& requests, std::uint64_t& bytes) { return emulator_.Count(requests, bytes); }
  /// The meters whose record of the run says it went well.
  int Succeeded() {
    int ok = 0;
    for (const auto& channel : List().Channels)
      for (const auto& meter : channel->Meters)
        ok += meter->OngoingActions.size() == 1 &&
                      meter->OngoingActions.front().Result == QStringLiteral("Выполнено успешно")
                  ? 1
                  : 0;
    return ok;
  }

 private:
  zovtest::TNoPauseClock clock_;
  TClockScope clockScope_{clock_};
  QTemporaryDir home_;
  TPacedEmulator emulator_;
  int channels_ = 0;
  // The window goes before the panel it hosts.
  std::unique_ptr<TFrmGrupOper> panel_;
  std::unique_ptr<TMeasuredWindow> window_;
  TBoxCountingPrompt prompt_;
  std::uint64_t received_ = 0;
  const char* error_ = nullptr;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

/// The mean time an exchange with the emulator on `device` takes beyond the line time of its bytes
/// and the rest before it, in milliseconds, asked by a plain blocking client that rests the
/// program's 13 ms before each request; a negative value when the emulator did not answer within a
/// second. The rest's own late wake-up is in it: the program's sleeps wake as late, and that is the
/// system's share, not the program's.
double FixtureMsPerRequest(const QString& device, int exchanges) {
  TPlainEmulatorClient client(device, Baud);
  if (!client.IsOpen()) return -1;
  double beyondUs = 0;
  for (int done = 0; done < exchanges; ++done) {
    const double us = client.ExchangeUs(PauseMsPerRequest);
    if (us < 0) return -1;
    beyondUs += us;
  }
  return beyondUs / 1000 / exchanges;
}

void BM_GroupParameterQuery(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const int meters = channels * static_cast<int>(state.range(1));
  TGroupOpsRig rig(channels, static_cast<int>(state.range(1)));
  if (rig.Error() != nullptr) return state.SkipWithError(rig.Error());
  const double fixtureBefore = FixtureMsPerRequest(rig.FirstDevice(), 200);
  if (fixtureBefore < 0) return state.SkipWithError("the emulator did not answer the plain client");
  double wall = 0, protocol = 0, line = 0, pauses = 0;
  std::uint64_t requests = 0, bytes = 0;
  for (auto _ : state) {
    std::uint64_t r0 = 0, b0 = 0, r1 = 0, b1 = 0;
    if (!rig.Count(r0, b0)) return state.SkipWithError("an emulator gave no request count");
    const std::uint64_t received0 = rig.Received();
    const std::int64_t paused0 = rig.PausedMs();
    const auto began = std::chrono::steady_clock::now();
    rig.Panel().RunOperation(RunOperationCode);
    const auto ran = std::chrono::steady_clock::now();
    pauses = static_cast<double>(rig.PausedMs() - paused0) / 1000;
    // The run wrote its protocol last; the same records written once more time that step alone.
    if (!rig.Panel().WriteProtocol(RunOperationCode)) return state.SkipWithError("the protocol was not written");
    const auto written = std::chrono::steady_clock::now();
    if (!rig.Count(r1, b1)) return state.SkipWithError("an emulator gave no request count");
    requests = r1 - r0;
    bytes = b1 - b0 + rig.Received() - received0;
    protocol = Seconds(written - ran);
    wall = Seconds(ran - began);
    state.SetIterationTime(wall);
    line = static_cast<double>(bytes) * 10 / Baud;
  }
  const double fixtureAfter = FixtureMsPerRequest(rig.FirstDevice(), 200);
  if (fixtureAfter < 0) return state.SkipWithError("the emulator did not answer the plain client after the run");
  const double fixture = (fixtureBefore + fixtureAfter) / 2;
  if (rig.Prompt().boxes != 0)
    return state.SkipWithError(("the run showed a box: " + rig.Prompt().lastText).c_str());
  if (rig.Prompt().expectedBoxes == 0) return state.SkipWithError("the run did not end with its completion box");
  if (rig.Succeeded() != meters) return state.SkipWithError("a meter's query failed");
  state.counters["meters"] = meters;
  state.counters["requests"] = static_cast<double>(requests);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["line_time_s"] = line;
  state.counters["pauses_s"] = pauses;
  state.counters["wall_s"] = wall;
  // The run's wall time holds one protocol write too: it is not the meters' time.
  state.counters["beyond_ms_per_meter"] = (wall - protocol - line - pauses) * 1000 / meters;
  state.counters["protocol_s"] = protocol;
  state.counters["fixture_ms_per_request"] = fixture;
  state.counters["fixture_before_ms"] = fixtureBefore;
  state.counters["fixture_after_ms"] = fixtureAfter;
  state.counters["own_ms_per_meter"] =
      (wall - protocol - line - pauses) * 1000 / meters - fixture * static_cast<double>(requests) / meters;
}
BENCHMARK(BM_GroupParameterQuery)->Args({2, 3})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool longRunRegistered = [] {
  if (!LongRunsWanted()) return false;
  benchmark::RegisterBenchmark("BM_GroupParameterQuery", BM_GroupParameterQuery)
      ->Args({30, 10})
      ->Args({100, 10})
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
