// Moving a 256 KiB second-generation image into a meter in 1024-byte segments, as a firmware
// change does, over a pseudo-terminal to the meter emulator program, with the driver log on
// (level 1). Reports the mean time per segment; 13 ms of it are the driver's fixed pauses before
// each request (10 ms) and its attempt (3 ms).
//
// The emulator program is taken from ZOV_METER_EMULATOR when set, else from the build tree beside
// this program (tests/zov-meter-emulator).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>

#include "../BenchmarkApplication.h"
#include "../EmulatorLine.h"
#include "driver/Drvzovsc.h"
#include "driver/FirmwareSegments.h"
#include "platform/ComPortMap.h"

namespace {

constexpr int FirmwareCom = 90;
constexpr int ImageSize = 256 * 1024;
constexpr int SegmentSize = 1024;

/// Starts the emulator on a pseudo-terminal; its device path, or empty when it did not start.
QString StartEmulator(QProcess& emulator) {
  emulator.setProgram(EmulatorProgram());
  emulator.setArguments(
      {QStringLiteral("--pty"), QStringLiteral("--address"), QString::number(EmulatorMeterAddress)});
  emulator.start();
  if (!emulator.waitForStarted(10000)) return {};
  while (!emulator.canReadLine())
    if (!emulator.waitForReadyRead(10000)) return {};
  return QString::fromUtf8(emulator.readLine()).trimmed();
}

void BM_WriteImage256KiBIn1024ByteSegments(benchmark::State& state) {
  BenchmarkApplication();
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  QProcess emulator;
  const QString path = StartEmulator(emulator);
  if (path.isEmpty()) {
    state.SkipWithError("the meter emulator program did not start (set ZOV_METER_EMULATOR)");
    return;
  }
  SetComPortDevicePath(FirmwareCom, path);
  QByteArray file(ImageSize - 8, '\0');
  for (int i = 0; i < file.size(); ++i) file[i] = char((i * 31 + 7) & 0xFF);
  const QByteArray image = FrameFirmwareImage(file);
  const int segments = int((image.size() + SegmentSize - 1) / SegmentSize);
  {
    TDrvZOVSC driver;
    driver.SetChannelType(TDrvZOVSC::Rs485Channel);
    driver.SetComPort(FirmwareCom);
    driver.SetBaudRate(115200);
    driver.SetLogLevel(1);
    driver.Timeout = 3000;
    driver.SetActive(true);
    if (!driver.IsActive()) {
      state.SkipWithError("the driver could not open the pseudo-terminal");
    } else {
      QString message;
      double seconds = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (driver.StartFirmwareTransfer(EmulatorMeterAddress, 0, message) != 0) {
          state.SkipWithError("the transfer did not start");
          break;
        }
        bool written = true;
        for (int n = 0; n < segments && written; ++n) {
          const QByteArray piece = image.mid(qsizetype(n) * SegmentSize, SegmentSize);
          written = driver.WriteFirmwareSegment2(EmulatorMeterAddress, std::uint16_t(n), int(piece.size()),
                                                 piece, message) == 0;
        }
        if (!written || driver.StartFirmwareFlashing2(EmulatorMeterAddress, message) != 0) {
          state.SkipWithError("a segment or the flashing start failed");
          break;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        seconds += took.count();
        state.SetIterationTime(took.count());
      }
      if (state.iterations() > 0)
        state.counters["ms_per_segment"] =
            1000.0 * seconds / double(state.iterations() * std::uint64_t(segments));
      state.counters["segments"] = segments;
    }
    driver.SetActive(false);
  }
  ClearComPortOverrides();
  emulator.terminate();
  emulator.waitForFinished(10000);
}
BENCHMARK(BM_WriteImage256KiBIn1024ByteSegments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
