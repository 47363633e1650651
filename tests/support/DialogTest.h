#pragma once
// A test of one modal dialog that has a ShowModal: the dialog, its boxes answered by the prompt
// double, and the dialog shown with the user's steps run once it is up.

#include <gtest/gtest.h>

#include <functional>

#include "support/ModalDriver.h"
#include "support/PromptDouble.h"

namespace zovtest {

/// The prompt double starts empty and must have used every queued answer by the end of the test.
template <class Form>
class TDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override { Prompts().CheckAllUsed(); }

  /// Shows the dialog modally; `user` runs once it is up and must close it. Returns ShowModal's answer.
  bool RunModal(const std::function<void()>& user) {
    return zovtest::RunModal(
        form_, [this] { return form_.ShowModal(); }, user);
  }

  Form form_;
};

}  // namespace zovtest
