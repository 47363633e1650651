#pragma once
// A test that leaves a process-wide record changed (a settings record read from its own file, a
// decimal separator, a clock) changes what later tests in the same process see: one group failed
// in a whole-suite run only because an earlier test had left its report folder behind. This
// listener fails, at its end, a test that left any registered record other than at a fresh start,
// names the record, and puts it back so the next test starts clean.

#include <gtest/gtest.h>

namespace zovtest {

class TProcessRecordCheck : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& test) override;
};

/// Appends the check to GoogleTest's listeners, after the result printer: end events reach the
/// listeners in reverse order, so the failure is recorded before the test's result is printed.
void InstallProcessRecordCheck();

}  // namespace zovtest
