#pragma once
// For tests that run the program in a child process of a death test: a prompt that prints each box
// to stderr, where the test's pattern finds it, instead of showing it; and the escape that lets such
// a pattern hold a text of the program's literally.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Prompt.h"

namespace zovtest {

class TPrintingPrompt final : public TPrompt {
 public:
  /// `line` gives what follows "BOX " for a box: the parts of it the test looks at.
  explicit TPrintingPrompt(std::function<std::string(const TPromptBox&)> line) : line_(std::move(line)) {}

  int Boxes = 0;
  /// Printed and given the answer of a closed box.
  TPromptAnswer Box(const TPromptBox& box) override {
    ++Boxes;
    std::fprintf(stderr, "BOX %s\n", line_(box).c_str());
    return EscapeAnswer(box.buttons);
  }
  bool InputText(const QString&, const QString&, QString&, QWidget*) override { return false; }
  QString OpenFile(const TFileRequest&) override { return {}; }
  QString SaveFile(const TFileRequest&) override { return {}; }
  QString ChooseFolder(const QString&, const QString&, QWidget*) override { return {}; }

 private:
  std::function<std::string(const TPromptBox&)> line_;
};

/// `text` escaped so that an extended regular expression matches it literally.
inline std::string Literal(const std::string& text) {
  std::string pattern;
  for (const char c : text) {
    if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace zovtest
