// What the load-profile read costs on a line: the meter emulator program answers on a
// pseudo-terminal from its own process, holding a consistent family-0 meter (zovemu::
// TEmuProfileModel, clock 12.06.2024 14:00, hourly commercial slices), and the meter object reads
// its profile with the parameters already read.
//   BM_MonthOfHourlySlices/K/baud: 01.04.2024 00:00 to 01.05.2024 00:00 by time with K hour records
//   per answer, the emulator's answers paced at `baud` (0 = at once). Counters: the requests, the
//   bytes both ways, their line time at 9600 baud (10 bits a byte), the wall time and its ratio to
//   the line time, and whether the profile equals the one read with K = 1.
//   BM_ByIndex24Records/K: the read by record number of a profile of 24 hour records.
//   BM_HalfMonthBack/K: 15.04.2024 00:00 to 01.05.2024 00:00 by time (anchored at 1 May, walking back).
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "../EmulatorLine.h"
#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "model/PowerData.h"
#include "model/Schzovsc.h"
#include "platform/DateTime.h"

namespace {

using TSteady = std::chrono::steady_clock;

constexpr int Com = 23;
constexpr std::uint8_t Address = 1;
constexpr double LineBaud = 9600;

struct TRead {
  std::uint64_t requests = 0;
  std::uint64_t bytes = 0;  ///< requests and answers
  double wallSeconds = 0;
  std::vector<TPowerData> profile;
};

/// The emulator program with the profile model on a pseudo-terminal, a driver on it and a meter
/// object whose parameters count as read.
class TProfileLine {
 public:
  explicit TProfileLine(const QStringList& options)
      : line_(Com, QStringList{QStringLiteral("--profile-model")} + options, 3000) {
    if (line_.Error()) return;
    TDrvZOVSC& driver = line_.Driver();
    driver.ComDriver().OnReceive = [this, &driver](TComDriver*, const std::uint8_t* bytes,
                                                   std::int32_t count) {
      received_ += static_cast<std::uint64_t>(count);
      driver.OnBytesReceived(bytes, count);
    };
    meter_.Driver = &driver;
    meter_.Address = Address;
    meter_.DevInfo.Build(0, QStringLiteral("0123456789"), 0, 0);
    meter_.CurrentRatio = {10, 1};
    meter_.VoltageRatio = {2, 1};
    meter_.ParamsReadTime = 1;
  }

  const char* Error() const { return line_.Error(); }

  /// One commercial profile read; false with the meter object's text in `failure`.
  bool Read(TDateTime start, TDateTime end, TRead& read, std::string& failure) {
    std::uint64_t requestsBefore = 0, requestBytesBefore = 0;
    if (!Requests(requestsBefore, requestBytesBefore)) {
      failure = "the emulator gave no request count";
      return false;
    }
    const std::uint64_t receivedBefore = received_;
    QString error;
    const auto began = TSteady::now();
    const bool ok = meter_.ReadProfile(0, start, end, error);
    read.wallSeconds = std::chrono::duration<double>(TSteady::now() - began).count();
    if (!ok) {
      failure = error.toStdString();
      return false;
    }
    std::uint64_t requests = 0, requestBytes = 0;
    if (!Requests(requests, requestBytes)) {
      failure = "the emulator gave no request count";
      return false;
    }
    read.requests = requests - requestsBefore;
    read.bytes = requestBytes - requestBytesBefore + received_ - receivedBefore;
    read.profile = meter_.CommercialProfile;
    return true;
  }

 private:
  /// The emulator's count of requests and their line bytes since it started.
  bool Requests(std::uint64_t& requests, std::uint64_t& bytes) {
    ::kill(static_cast<pid_t>(line_.Emulator().processId()), SIGUSR1);
    const QList<QByteArray> words = line_.ReadLine().trimmed().split(' ');
    if (words.size() != 4 || words[0] != "requests") return false;
    requests = words[1].toULongLong();
    bytes = words[3].toULongLong();
    return true;
  }

  TEmulatorLine line_;
  TSchZovSc meter_;  // destroyed before the line it reads over
  std::uint64_t received_ = 0;
};

QStringList Options(int perAnswer, int baud, const QStringList& more = {}) {
  QStringList options{QStringLiteral("--period"), QStringLiteral("60"),
                      QStringLiteral("--records-per-answer"), QString::number(perAnswer)};
  if (baud > 0) options << QStringLiteral("--baud") << QString::number(baud);
  return options + more;
}

bool SameProfile(const std::vector<TPowerData>& a, const std::vector<TPowerData>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].ToBytes() != b[i].ToBytes()) return false;
  return true;
}

/// The profiles read with K = 1, to compare the other answer sizes with.
std::map<std::string, std::vector<TPowerData>>& Reference() {
  static std::map<std::string, std::vector<TPowerData>> profiles;
  return profiles;
}

/// Runs the read once per iteration and reports its counters; the profile is compared with the
/// one read with one record per answer when that ran first.
void RunReads(benchmark::State& state, const std::string& name, const QStringList& options, TDateTime start,
              TDateTime end) {
  const int perAnswer = static_cast<int>(state.range(0));
  TProfileLine line(options);
  if (line.Error()) {
    state.SkipWithError(line.Error());
    return;
  }
  TRead read;
  double wall = 0;
  for (auto _ : state) {
    std::string failure;
    if (!line.Read(start, end, read, failure)) {
      state.SkipWithError(failure.c_str());
      return;
    }
    wall += read.wallSeconds;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double lineSeconds = static_cast<double>(read.bytes) * 10 / LineBaud;
  state.counters["requests"] = static_cast<double>(read.requests);
  state.counters["bytes"] = static_cast<double>(read.bytes);
  state.counters["slices"] = static_cast<double>(read.profile.size());
  state.counters["line_time_9600_s"] = lineSeconds;
  state.counters["wall_s"] = wall / iterations;
  state.counters["wall_per_line_time"] = wall / iterations / lineSeconds;
  auto& reference = Reference();
  if (perAnswer == 1) {
    reference[name] = read.profile;
  } else if (const auto found = reference.find(name); found != reference.end()) {
    const bool same = SameProfile(found->second, read.profile);
    state.counters["same_profile_as_K1"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the profile differs from the one read with one record per answer");
  }
}

/// Each case is one whole read over the line, timed by the wall clock.
void OneWholeRead(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
/// One and ten records per answer.
void OneAndTenPerAnswer(benchmark::internal::Benchmark* b) {
  OneWholeRead(b->ArgNames({"K"})->Arg(1)->Arg(10));
}

void BM_MonthOfHourlySlices(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(1));
  RunReads(state, "month" + std::to_string(baud), Options(static_cast<int>(state.range(0)), baud),
           EncodeDate(2024, 4, 1), EncodeDate(2024, 5, 1));
}
BENCHMARK(BM_MonthOfHourlySlices)
    ->ArgNames({"K", "baud"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 9600})
    ->Args({10, 9600})
    ->Apply(OneWholeRead);

void BM_ByIndex24Records(benchmark::State& state) {
  // 24 hour records: 11.06.2024 00:00 to 23:00, the meter's clock at midnight after them.
  RunReads(state, "index",
           Options(static_cast<int>(state.range(0)), 0,
                   {QStringLiteral("--profile-now"), QStringLiteral("2024061200"),
                    QStringLiteral("--profile-first"), QStringLiteral("2024061100")}),
           0, 0);
}
BENCHMARK(BM_ByIndex24Records)->Apply(OneAndTenPerAnswer);

void BM_HalfMonthBack(benchmark::State& state) {
  RunReads(state, "half", Options(static_cast<int>(state.range(0)), 0), EncodeDate(2024, 4, 15),
           EncodeDate(2024, 5, 1));
}
BENCHMARK(BM_HalfMonthBack)->Apply(OneAndTenPerAnswer);

}  // namespace
