// Twelve meters' verification reports into a fresh local SQLite database, as the end of an OMICRON
// run sends them one after the other: each on the worker thread with its own connection and one
// transaction, while the calling thread waits handling events. The protocols are files of the size
// of a filled protocol workbook (60 KB). Target: the twelve reports well under 4 s together with
// their protocols.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "../BenchmarkApplication.h"
#include "bench/verification/VerificationDb.h"
#include "platform/DateTime.h"

namespace {

constexpr int Meters = 12;
constexpr int ProtocolBytes = 60 * 1024;

void BM_TwelveSqliteReports(benchmark::State& state) {
  BenchmarkApplication();
  QTemporaryDir home;
  const QString protocol = home.filePath(QStringLiteral("protocol.xlsx"));
  {
    QFile file(protocol);
    if (!file.open(QIODevice::WriteOnly)) {
      state.SkipWithError("the protocol file could not be written");
      return;
    }
    QByteArray bytes(ProtocolBytes, '\0');
    for (int i = 0; i < ProtocolBytes; ++i) bytes[i] = static_cast<char>((i * 131) & 0xFF);
    file.write(bytes);
  }
  TOmicronReportSettings settings = DefaultOmicronReportSettings();
  settings.DbFolder = home.filePath(QStringLiteral("db"));
  TDataForSQL record;
  record.baseName = QStringLiteral("torvina");
  record.path = protocol;
  record.stand_id = 17;
  record.methodology_id = 4;
  record.result = true;
  record.PoverkaStartData = EncodeDateTime(2026, 12, 14, 9, 0, 0, 0);
  record.PoverkaEndData = record.dr = EncodeDateTime(2026, 12, 14, 9, 42, 0, 0);
  record.offset = 360;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    record.baseName = QStringLiteral("torvina") + QString::number(++run);  // a fresh file each run
    state.ResumeTiming();
    for (int m = 0; m < Meters; ++m) {
      record.mesto = m + 1;
      record.sn = QStringLiteral("64000000%1").arg(m, 2, 10, QLatin1Char('0'));
      record.name = record.sn + QStringLiteral(".xlsx");
      const QString error = verificationdb::SendReportPumping(record, settings, Now());
      if (!error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
      }
    }
  }
}
BENCHMARK(BM_TwelveSqliteReports)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
