// The cost of handing one received chunk record through a driver's mailbox.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "comm/MailBox.h"

namespace {

struct TRecord {
  std::int64_t a = 1;
  std::int64_t b = 2;
};

// Put and a plain Get, as a reader that polls would do.
void BM_MailBoxPutGet(benchmark::State& state) {
  TMailBox box(sizeof(TRecord), 1024, false);
  TRecord in, out;
  for (auto _ : state) {
    box.Put(&in);
    box.Get(&out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_MailBoxPutGet)->Repetitions(5)->ReportAggregatesOnly(true);

// Put and WaitGet with a record waiting, as a driver's receive does.
void BM_MailBoxPutWaitGet(benchmark::State& state) {
  TMailBox box(sizeof(TRecord), 1024, false);
  TRecord in, out;
  for (auto _ : state) {
    box.Put(&in);
    box.WaitGet(&out, 0);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_MailBoxPutWaitGet)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
