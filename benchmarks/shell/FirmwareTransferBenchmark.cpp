// What a firmware transfer costs besides the line: the transfer unit sends a framed image through a
// driver to the meter emulator program (its own process, answers paced at the line speed) with the
// program's progress window moving at every block.
//   BM_NewerImageToPacedMeter/B: a 256 KiB image in B-byte blocks at 115200 baud. Counters: blocks,
//   wall time, line time (every byte both ways, 10 bits each), and the overhead per block beyond the
//   line time and 13 ms per block.
//   BM_BuildImageOf5000000Bytes: the file checks, its read and the framing of a 5,000,000-byte file.
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "../EmulatorLine.h"
#include "../PacedEmulator.h"
#include "MainWindowBenchmarkKit.h"
#include "comm/Comdriver.h"
#include "driver/FirmwareSegments.h"
#include "model/Allchannels.h"
#include "model/FirmwareTransfer.h"
#include "model/Schzovsc.h"
#include "shell/Progressunit.h"

namespace {

using TSteady = std::chrono::steady_clock;
constexpr int Com = 29;
constexpr int Baud = 115200;
constexpr double MeterMsPerBlock = 13;

class TNoReport final : public TFirmwareReport {
 public:
  void Failure(TFirmwareFailure, const QString& text) override { last = text.toStdString(); }
  std::string last;
};

void BM_NewerImageToPacedMeter(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const int block = static_cast<int>(state.range(0));
  TPacedEmulator emulator;
  emulator.Start(Baud, {});
  if (emulator.Error() != nullptr) return state.SkipWithError(emulator.Error());
  SetComPortDevicePath(Com, emulator.DevicePath());
  TDrvZOVSC driver;
  driver.SetComPort(Com);
  driver.Timeout = 3000;
  driver.Attempts = 1;
  std::uint64_t received = 0;
  driver.ComDriver().OnReceive = [&received, &driver](TComDriver*, const std::uint8_t* bytes,
                                                      std::int32_t count) {
    received += static_cast<std::uint64_t>(count);
    driver.OnBytesReceived(bytes, count);
  };
  driver.SetActive(true);
  if (!driver.IsActive()) return state.SkipWithError("the driver could not open the pseudo-terminal");
  TSchZovSc meter;
  meter.Driver = &driver;
  meter.Address = 1;
  TProgressForm progress;
  TAllChannelsZovSc channels;
  channels.Progress = &progress;
  TNoReport report;
  const QByteArray image = FrameFirmwareImage(QByteArray(256 * 1024 - 8, '\x5A'));
  const std::int64_t blocks = (image.size() + block - 1) / block;
  double wall = 0, line = 0;
  for (auto _ : state) {
    std::uint64_t requests0 = 0, sent0 = 0, requests1 = 0, sent1 = 0;
    if (!emulator.Count(requests0, sent0)) return state.SkipWithError("the emulator gave no request count");
    const std::uint64_t received0 = received;
    TFirmwareResume resume;
    resume.Start(&meter, QString(), block);
    const auto began = TSteady::now();
    const bool sent =
        SendFirmwareNew({channels, meter, report, nullptr}, image, resume, TFirmwareTarget::Meter);
    channels.EndProgress();
    wall = std::chrono::duration<double>(TSteady::now() - began).count();
    if (!sent) return state.SkipWithError(report.last.c_str());
    if (!emulator.Count(requests1, sent1)) return state.SkipWithError("the emulator gave no request count");
    line = double(sent1 - sent0 + received - received0) * 10.0 / Baud;
  }
  state.counters["blocks"] = double(blocks);
  state.counters["wall_s"] = wall;
  state.counters["line_s"] = line;
  state.counters["overhead_ms_per_block"] = (wall - line) * 1000.0 / double(blocks) - MeterMsPerBlock;
}
BENCHMARK(BM_NewerImageToPacedMeter)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BuildImageOf5000000Bytes(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("meter.bin"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(5000000)) return state.SkipWithError("no file");
  }
  TNoReport report;
  QByteArray image;
  for (auto _ : state) {
    if (!LoadFirmwareFile(path, {}, TFirmwareSet::Newer, 1024, TFirmwareSet::Newer, report, image))
      return state.SkipWithError(report.last.c_str());
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_BuildImageOf5000000Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
