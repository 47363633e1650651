// The CPU time this process has used, for benchmarks that report processor time per wall second.
#pragma once

#include <time.h>

inline double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
