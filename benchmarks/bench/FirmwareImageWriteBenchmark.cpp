// The bench form's firmware image write against the meter emulator program (its own process, so its
// CPU is not counted):
//   BM_WriteFirmwareImageBeyondSegments/B: a 256 KiB file in B-byte blocks on an unpaced line, the
//   form's write (file read, framing, CRC, progress, resume mark, flashing order) against the bare
//   driver requests of the same transfer. Counter "beyond_ms_per_block": what the form's write costs
//   per block beyond the segment write.
//   BM_WriteFirmwareImagePaced115200/B: the same write with answers paced at 115200 baud. Counters:
//   the line time (every byte both ways, 10 bits each), the driver's fixed pauses (13 ms a request),
//   the wall time and its ratio to line time plus pauses.
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "../BenchmarkWidgetApplication.h"
#include "../EmulatorLine.h"
#include "../PacedEmulator.h"
#include "bench/CntTestNSetupFrm.h"
#include "comm/ClsAnyFile.h"
#include "comm/Comdriver.h"
#include "driver/FirmwareSegments.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"
#include "shell/ViewSchFormUnit.h"

namespace {

using TSteady = std::chrono::steady_clock;
constexpr int ImageWriteCom = 37;
constexpr int Baud = 115200;
constexpr double PauseMsPerRequest = 13;
constexpr int FileSize = 256 * 1024 - 8;

/// The bench form over one channel on COM `ImageWriteCom` with meter 1, the main window and block-size
/// dialog it takes its record and block size from, and the firmware file.
struct TWriteRig {
  explicit TWriteRig(int block) {
    MainForm = &main;
    ViewSchForm = &dialog;
    dialog.SendBlockComboBox->setCurrentIndex(dialog.SendBlockComboBox->findText(QString::number(block)));
    channels.Progress = &progress;
    auto line = std::make_unique<TChannelZovSc>();
    line->Driver.SetChannelType(TDrvZOVSC::Rs485Channel);
    line->Driver.SetComPort(ImageWriteCom);
    line->Driver.Timeout = 3000;
    line->Driver.Attempts = 1;
    meter = line->AddMeter(1);
    channels.Channels.push_back(std::move(line));
    form.SetChannels(&channels);
    path = folder.filePath(QStringLiteral("meter.bin"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(FileSize, '\x5A'));
    form.FirmwareFileName = path;
  }
  ~TWriteRig() {
    channels.CloseAllChannels();
    ViewSchForm = nullptr;
    MainForm = nullptr;
  }
  TDrvZOVSC& Driver() { return *meter->Driver; }
  /// One whole write through the form; false with the failure shown in `error`.
  bool Write() {
    ClsAnyFile file(path);
    file.dwDesiredAccess = GENERIC_READ;
    file.dwCreationDisposition = OPEN_EXISTING;
    main.WriteResume.Clear();
    const bool done = file.SetOpen(true) && form.WriteFirmwareImage(file, meter);
    channels.EndProgress();
    return done;
  }

  TMainForm main;
  TViewSchForm dialog;
  TProgressForm progress;
  TAllChannelsZovSc channels;
  TCntTestNSetupForm form;
  TSchZovSc* meter = nullptr;
  QTemporaryDir folder;
  QString path;
};

/// The same transfer as bare driver requests: start, every block, flashing order.
bool BareSegments(TDrvZOVSC& driver, const QByteArray& image, int block) {
  QString text;
  if (driver.StartFirmwareTransfer(1, 0, text) != 0) return false;
  const std::int64_t blocks = (image.size() + block - 1) / block;
  for (std::int64_t i = 0; i < blocks; ++i) {
    const int length = static_cast<int>(std::min<std::int64_t>(block, image.size() - i * block));
    if (driver.WriteFirmwareSegment2(1, static_cast<std::uint16_t>(i), length,
                                     QByteArray::fromRawData(image.constData() + i * block, length),
                                     text) != 0)
      return false;
  }
  const int flashed = driver.StartFirmwareFlashing2(1, text);
  return flashed == 0 || flashed == 14;
}

double Seconds(TSteady::time_point since) {
  return std::chrono::duration<double>(TSteady::now() - since).count();
}

void BM_WriteFirmwareImageBeyondSegments(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const int block = static_cast<int>(state.range(0));
  TEmulatorLine emulator(ImageWriteCom, {}, 3000);
  if (emulator.Error() != nullptr) return state.SkipWithError(emulator.Error());
  emulator.Driver().SetActive(false);  // the form's channel takes the line
  TWriteRig rig(block);
  if (!rig.channels.OpenChannel(&rig.Driver())) return state.SkipWithError("the channel did not open");
  const QByteArray image = FrameFirmwareImage(QByteArray(FileSize, '\x5A'));
  const std::int64_t blocks = (image.size() + block - 1) / block;
  double form = 0, bare = 0;
  for (auto _ : state) {
    auto began = TSteady::now();
    if (!rig.Write()) return state.SkipWithError("the form's write failed");
    form += Seconds(began);
    began = TSteady::now();
    if (!BareSegments(rig.Driver(), image, block)) return state.SkipWithError("the bare transfer failed");
    bare += Seconds(began);
  }
  const double n = double(state.iterations());
  state.counters["blocks"] = double(blocks);
  state.counters["form_s"] = form / n;
  state.counters["segments_s"] = bare / n;
  state.counters["beyond_ms_per_block"] = (form - bare) * 1000.0 / n / double(blocks);
}
BENCHMARK(BM_WriteFirmwareImageBeyondSegments)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

void BM_WriteFirmwareImagePaced115200(benchmark::State& state) {
  BenchmarkWidgetApplication();
  const int block = static_cast<int>(state.range(0));
  TPacedEmulator emulator;
  emulator.Start(Baud, {});
  if (emulator.Error() != nullptr) return state.SkipWithError(emulator.Error());
  SetComPortDevicePath(ImageWriteCom, emulator.DevicePath());
  TWriteRig rig(block);
  std::uint64_t received = 0;
  TDrvZOVSC& driver = rig.Driver();
  driver.ComDriver().OnReceive = [&received, &driver](TComDriver*, const std::uint8_t* bytes,
                                                      std::int32_t count) {
    received += static_cast<std::uint64_t>(count);
    driver.OnBytesReceived(bytes, count);
  };
  if (!rig.channels.OpenChannel(&driver)) return state.SkipWithError("the channel did not open");
  const std::int64_t requests = (FileSize + 8 + block - 1) / block + 2;
  double wall = 0, line = 0;
  for (auto _ : state) {
    std::uint64_t requests0 = 0, sent0 = 0, requests1 = 0, sent1 = 0;
    if (!emulator.Count(requests0, sent0)) return state.SkipWithError("the emulator gave no request count");
    const std::uint64_t received0 = received;
    const auto began = TSteady::now();
    if (!rig.Write()) return state.SkipWithError("the form's write failed");
    wall = Seconds(began);
    if (!emulator.Count(requests1, sent1)) return state.SkipWithError("the emulator gave no request count");
    line = double(sent1 - sent0 + received - received0) * 10.0 / Baud;
  }
  const double pauses = double(requests) * PauseMsPerRequest / 1000.0;
  state.counters["requests"] = double(requests);
  state.counters["line_s"] = line;
  state.counters["pauses_s"] = pauses;
  state.counters["wall_s"] = wall;
  state.counters["wall_to_line_and_pauses"] = wall / (line + pauses);
  SetComPortDevicePath(ImageWriteCom, QString());
}
BENCHMARK(BM_WriteFirmwareImagePaced115200)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
