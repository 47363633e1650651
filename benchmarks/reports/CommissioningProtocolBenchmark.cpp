// The commissioning protocol after the meter was read: the shipped two-page form filled from a
// meter object with every value present (the current-data panel redrawn and its two charts drawn
// into the pictures, a scheme bitmap loaded and placed), prepared and written to PDF.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include "panels/TekDataUnit.h"
#include "platform/ReportPainter.h"
#include "reports/SchSborDMUnit.h"
#include "shell/CommissioningReport.h"
#include "shell/RepVklEditData.h"
#include "../shell/MainWindowBenchmarkKit.h"

namespace {

// The panel is a widget: the widget application exists before any benchmark of this program runs.
[[maybe_unused]] QApplication& WidgetApplication = BenchmarkWidgetApplication();

void BM_CommissioningProtocolToPdf(benchmark::State& state) {
  TSchSborDM module;
  TAllChannelsZovSc channels;
  TChProp properties;
  properties.ComPort = 90;
  channels.AddChannel(properties);
  TSchZovSc* meter = channels.AddMeter(1);
  meter->DevInfo.Build(0, QStringLiteral("2211234567890"), 2, 0);
  meter->CurrentRatio.Value = 1;
  meter->CurrentRatio.ReadTime = 45000;
  meter->VoltageRatio.Value = 1;
  meter->VoltageRatio.ReadTime = 45000;
  meter->InstantReadTime = 45000;
  for (int k = 0; k < 3; ++k) {
    meter->InstantValues[std::size_t(k)] = 1100;
    meter->InstantValues[std::size_t(4 + k)] = 250;
    meter->InstantValues[std::size_t(13 + k)] = 230;
    meter->InstantValues[std::size_t(16 + k)] = 5;
    meter->InstantValues[std::size_t(20 + k)] = 0.95;
  }
  meter->Energy[0][0] = TIntervalData();
  meter->Energy[0][0].APlus = 123456;
  TTekDataForm panel;
  panel.SetChannels(&channels);
  QTemporaryDir folder;
  const QString scheme = folder.filePath(QStringLiteral("scheme.bmp"));
  QImage bitmap(700, 350, QImage::Format_RGB32);
  bitmap.fill(Qt::darkCyan);
  bitmap.save(scheme, "BMP");
  TRepVklEditData data;
  data.Doer = QStringLiteral("ООО Наладка");
  data.TestProtocol = QStringLiteral("ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм");
  std::size_t bytes = 0;
  for (auto _ : state) {
    FillCommissioningReport(*module.frxReportVkl, *meter, data, &panel, scheme);
    if (!module.frxReportVkl->Prepare()) state.SkipWithError("preparation failed");
    bytes = std::size_t(ReportPdfBytes(module.frxReportVkl->Prepared()).size());
  }
  state.counters["pdf_bytes"] = double(bytes);
  state.counters["pages"] = double(module.frxReportVkl->Prepared().Pages.size());
}
BENCHMARK(BM_CommissioningProtocolToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
