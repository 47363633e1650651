// The hot paths of one exchange with the largest frames: building a request, wrapping it for
// the line, unwrapping it and checking its CRC; and the CAN converter lines of the longest frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "protocol/CANConvertor.h"
#include "protocol/MeterFrame.h"
#include "protocol/SLIPConvertor.h"
#include "protocol/ZovCrc16.h"

namespace {

std::vector<std::uint8_t> RandomData(std::size_t size) {
  std::mt19937 rng(8195);
  std::vector<std::uint8_t> data(size);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  return data;
}

// A request of 8185 data bytes, the most the length word can count: 8195 bytes in all.
void BM_BuildSlipDecodeCheck8195(benchmark::State& state) {
  const std::vector<std::uint8_t> data = RandomData(meter_frame::MaxRequestData);
  const TSLIPConvertor slip;
  for (auto _ : state) {
    const QByteArray frame = MakeRequestFrame(0x21, false, AREQUEST, 11, 1, 2, data.data(), data.size());
    const QByteArray wrapped = slip.Encode(frame);
    QByteArray unwrapped;
    QString error;
    if (!slip.Decode(wrapped, unwrapped, error)) state.SkipWithError("decode failed");
    const std::uint16_t residue =
        CalcCrc16(unwrapped.constData(), static_cast<std::size_t>(unwrapped.size()));
    if (unwrapped.size() != 8195 || residue != 0x0F47) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(residue);
  }
}
BENCHMARK(BM_BuildSlipDecodeCheck8195)->Unit(benchmark::kMicrosecond);

// The longest frame a converter can number: 1792 bytes after the address, 256 CAN frames.
void BM_CanEncodeDecode1792(benchmark::State& state) {
  const std::vector<std::uint8_t> data = RandomData(TCANConvertor::MaxFrameData + 1);
  QByteArray frame(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  frame[1] = '\x02';
  const TCANConvertor convertor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QByteArray text;
    QByteArray back;
    QString error;
    if (!convertor.Encode(frame, text) || !convertor.Decode(text, back, error)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(back.constData());
  }
}
BENCHMARK(BM_CanEncodeDecode1792)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
