// Decoding and encoding a large single-byte text, as when a data file or a long log of meter
// texts is read: 1 MB of Russian prose with ASCII digits and punctuation mixed in.
#include "platform/Win1251.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray MegabyteOfText() {
  const QByteArray line = EncodeWin1251(QStringLiteral(
      "Счётчик №12345678: энергия 123456,789 кВт·ч — «Ввод 1», тариф Т2; 2024-05-17 10:20:30\r\n"));
  QByteArray text;
  text.reserve(1 << 20);
  while (text.size() < (1 << 20)) text += line;
  text.truncate(1 << 20);
  return text;
}

void BM_DecodeWin1251(benchmark::State& state) {
  const QByteArray bytes = MegabyteOfText();
  for (auto _ : state) {
    QString text = DecodeWin1251(bytes);
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeWin1251)->Unit(benchmark::kMicrosecond);

void BM_EncodeWin1251Strict(benchmark::State& state) {
  const QString text = DecodeWin1251(MegabyteOfText());
  for (auto _ : state) {
    QByteArray bytes;
    benchmark::DoNotOptimize(EncodeWin1251Strict(text, bytes));
    benchmark::DoNotOptimize(bytes.constData());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EncodeWin1251Strict)->Unit(benchmark::kMicrosecond);

}  // namespace
