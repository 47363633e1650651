// The doubles every test runs with: no box waits for a user and no sound is played.
#include <gtest/gtest.h>

#include "support/PromptDouble.h"
#include "support/SoundDouble.h"
#include "support/TestEnvironment.h"

namespace zovtest {

namespace {

/// Gives each test a clean prompt and sound record, and fails a test whose queued answers
/// were never asked for: a box the test expected did not come.
class TDoublesListener final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    Prompts().Clear();
    Sounds().Clear();
  }
  // Listeners hear the end of a test before the result printer does (end events run in reverse
  // order of registration), so a failure added here still counts for the test that just ran.
  void OnTestEnd(const ::testing::TestInfo&) override { Prompts().CheckAllUsed(); }
};

}  // namespace

void InstallDoubles() {
  SetPrompt(&Prompts());
  SetSoundPlayer(&Sounds());
  ::testing::UnitTest::GetInstance()->listeners().Append(new TDoublesListener);
}

}  // namespace zovtest
