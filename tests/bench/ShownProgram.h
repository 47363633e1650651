#pragma once
// The whole program as a user meets it: started, its window shown with the tree open, the user's
// work, then the window closed.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "app/ProgramStart.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

namespace benchtest {

/// Runs the program until its loop: `beforeShow` (when given) prepares the started program, then
/// the window is shown and exposed with every node of the tree open, the user works in it, and
/// the window closes. The program's exit code.
inline int RunShownAndClose(const std::function<void(TMainForm&)>& user,
                            const std::function<void(TMainForm&)>& beforeShow = {}) {
  TStartHooks hooks;
  hooks.RunLoop = [&](TMainForm& form) {
    if (beforeShow) beforeShow(form);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.TreeViewMain->expandAll();
    user(form);
    form.close();
    return 0;
  };
  return RunProgram(hooks);
}

}  // namespace benchtest
