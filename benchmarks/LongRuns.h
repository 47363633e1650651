// The default benchmark runs are short, for the smoke run of every build. ZOV_BENCHMARK_LONG=1 asks for
// the long runs that the figures are taken from.
#pragma once

#include <QtGlobal>

inline bool LongRunsWanted() { return qEnvironmentVariableIntValue("ZOV_BENCHMARK_LONG") != 0; }

/// `full` for the figures' runs, `smoke` otherwise.
template <typename T>
T LongOrSmoke(T full, T smoke) {
  return LongRunsWanted() ? full : smoke;
}
