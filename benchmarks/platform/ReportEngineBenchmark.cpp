// What the report layer costs on the protocols' largest cases: the tariff protocol's longest
// schedule (4,032 lines) prepared over pages and written to PDF, and one preview page redrawn after
// an edit.
#include <benchmark/benchmark.h>

#include "platform/Report.h"
#include "platform/ReportLayout.h"
#include "platform/ReportPainter.h"
#include "../BenchmarkApplication.h"

namespace {

const char* ScheduleLayout = R"(<Report name="Schedule">
  <Page name="Page1" width="210" height="297" margins="10">
    <Band name="Title" height="60">
      <Memo name="Title" left="0" top="0" width="718" height="40" text="Протокол программирования тарифов" bold="1"
            halign="center"/>
    </Band>
    <Band name="Rows" kind="master" dataset="Rows" height="16">
      <Memo name="TrfTableFRLabel" left="0" top="0" width="718" height="16" text="[element1]"/>
    </Band>
  </Page>
</Report>)";

void BM_TariffScheduleToPdf(benchmark::State& state) {
  BenchmarkApplication();
  auto report = ParseReportLayout(QByteArray(ScheduleLayout), QStringLiteral("benchmark"));
  report->SetDataSet({QStringLiteral("Rows"), 4032, [](int row, const QString&) {
                        return QStringLiteral("Сезон %1, день %2: 07:00 - тариф 1; 23:00 - тариф 2; 09:30 - тариф 3")
                            .arg(row / 336 + 1)
                            .arg(row % 7 + 1);
                      }});
  for (auto _ : state) {
    if (!report->Prepare()) state.SkipWithError("preparation failed");
    benchmark::DoNotOptimize(ReportPdfBytes(report->Prepared()));
  }
  state.counters["pages"] = double(report->Prepared().Pages.size());
}
BENCHMARK(BM_TariffScheduleToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageRedrawAfterEdit(benchmark::State& state) {
  BenchmarkApplication();
  TPreparedPage page;
  page.Width = 210 * ReportUnitsPerMm;
  page.Height = 297 * ReportUnitsPerMm;
  // A full protocol page: about 150 framed fields in rows of eight.
  for (int i = 0; i < 150; ++i) {
    TReportObject memo;
    memo.Name = QStringLiteral("Field%1").arg(i);
    memo.Left = 40 + (i % 8) * 88;
    memo.Top = 40 + (i / 8) * 50;
    memo.Width = 86;
    memo.Height = 40;
    memo.Frame = FrameAll;
    memo.Text = QStringLiteral("значение %1").arg(i);
    page.Objects.push_back(memo);
  }
  int edit = 0;
  for (auto _ : state) {
    page.Objects[std::size_t(edit % 150)].Text = QStringLiteral("правка %1").arg(edit);
    ++edit;
    benchmark::DoNotOptimize(RenderReportPage(page, 1.0));
  }
}
BENCHMARK(BM_PageRedrawAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
