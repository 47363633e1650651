// The receiving half of the largest exchange as the driver runs it: unwrap an 8195-byte answer
// from its SLIP frame and run the whole answer check (log closed, as it is by default).
#include <benchmark/benchmark.h>

#include <random>

#include "driver/Drvzovsc.h"
#include "protocol/MeterFrame.h"
#include "protocol/SLIPConvertor.h"
#include "protocol/ZovCrc16.h"

namespace {

void BM_SlipDecodeValidateAnswer8195(benchmark::State& state) {
  TDrvZOVSC driver;
  driver.SetRequestCopy(MakeRequestFrame(0x21, false, AREQUEST, 2, 1, 6, nullptr, 0));
  // Answer: head, code 0, 8184 data bytes, CRC.
  QByteArray answer(8195, '\0');
  std::mt19937 rng(8195);
  for (auto& c : answer) c = static_cast<char>(rng());
  const std::uint16_t word = ARESPONSE << 13 | (8195 - 4);
  const std::uint8_t head[] = {
      0x21, 1, static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8), 0, 2, 1, 6, 0};
  for (std::size_t i = 0; i < sizeof head; ++i)
    answer[static_cast<qsizetype>(i)] = static_cast<char>(head[i]);
  StoreCrc16(reinterpret_cast<std::uint8_t*>(answer.data()), static_cast<std::size_t>(answer.size()));
  const TSLIPConvertor slip;
  const QByteArray wrapped = slip.Encode(answer);
  for (auto _ : state) {
    QByteArray unwrapped;
    QString error;
    QString message;
    if (!slip.Decode(wrapped, unwrapped, error) || driver.ValidateAnswer(unwrapped, message) != 0)
      state.SkipWithError("check failed");
    benchmark::DoNotOptimize(unwrapped.constData());
  }
}
BENCHMARK(BM_SlipDecodeValidateAnswer8195)->Unit(benchmark::kMicrosecond);

}  // namespace
