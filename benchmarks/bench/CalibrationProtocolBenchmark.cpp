// One calibration protocol workbook as the calibration run writes it after a meter: the next
// number, a free name in the dated series folder, the 28 values (the computer's address and the
// operator's name looked up each time) and the workbook filled from "TemplateNastr.xlsx" and
// written whole. Target: below 150 ms per protocol.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "../BenchmarkWidgetApplication.h"
#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "platform/ProgramFolder.h"
#include "shell/MainWForm.h"

namespace {

void BM_CalibrationProtocolWorkbook(benchmark::State& state) {
  BenchmarkWidgetApplication();
  QTemporaryDir home;
  qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
  const QString name = QStringLiteral("TemplateNastr.xlsx");
  if (!QFile::copy(QStringLiteral(ZOV_TEMPLATES "/") + name, ProgramPath(name))) {
    state.SkipWithError("the protocol template could not be copied");
    return;
  }
  TMainForm main;
  MainForm = &main;
  TCntTestNSetupForm form;
  form.SetChannels(&main.ChannelList);
  TChProp properties;
  properties.ComPort = 5;
  TSchZovSc* meter = main.ChannelList.AddChannel(properties)->AddMeter(7);
  meter->DevInfo.Build(0, QStringLiteral("0123456789012"), 0, 0);
  meter->CalibrationValues = {1, 1, 1, 1, 1, 1, 2, 0};
  form.SelectUstRG.SetItemIndex(1);
  form.FormShow(&form);
  main.ChannelList.ActiveBench->BoundMeters = {meter};
  main.CtlgMass.CtlgSaveNastrQ48 = home.path() + QStringLiteral("/protocols");

  for (auto _ : state) form.WriteCalibrationProtocol(meter);

  const QString written = main.CtlgMass.CtlgSaveNastrQ48 + QStringLiteral("/Протоколы настройки");
  std::int64_t files = 0;
  for (const QString& month : QDir(written).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    for (const QString& day : QDir(written + QLatin1Char('/') + month).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      files += QDir(written + QLatin1Char('/') + month + QLatin1Char('/') + day).entryList(QDir::Files).size();
  if (files != state.iterations()) state.SkipWithError("a protocol was not written");
  MainForm = nullptr;
}
BENCHMARK(BM_CalibrationProtocolWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace
