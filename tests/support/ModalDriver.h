#pragma once
// Driving a modal dialog from a test: the dialog's own event loop blocks the test, so the user's
// steps are queued to run once the dialog is up, and a dialog they leave open is closed so that
// the test cannot hang.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>

namespace zovtest {

/// Shows `dialog` through `show`, which runs its event loop (exec, ShowModal, or a click on the
/// button that opens it); `user` runs once the dialog is up and must close it. A dialog left open
/// fails the test and is closed by `closeLeftOpen` (done(Rejected) when empty), so a form whose
/// Cancel button does more than reject can be closed the way its user would. Returns what `show`
/// returned.
inline int RunModal(QDialog& dialog, const std::function<int()>& show, const std::function<void()>& user,
                    const std::function<void()>& closeLeftOpen = {}) {
  bool ran = false;
  QTimer::singleShot(0, &dialog, [&] {
    ran = true;
    EXPECT_TRUE(dialog.isVisible() && dialog.isModal());
    user();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      if (closeLeftOpen)
        closeLeftOpen();
      else
        dialog.done(QDialog::Rejected);
    }
  });
  const int result = show();
  EXPECT_TRUE(ran);
  return result;
}

/// The same for a form shown modally that is not a QDialog (the base panel's ShowModal). A form left
/// open is closed by `closeLeftOpen`, or through its close box (close()) when that is empty.
inline int RunModalForm(QWidget& form, const std::function<int()>& show, const std::function<void()>& user,
                        const std::function<void()>& closeLeftOpen = {}) {
  bool ran = false;
  QTimer::singleShot(0, &form, [&] {
    ran = true;
    EXPECT_TRUE(form.isVisible() && form.isWindow() && form.windowModality() == Qt::ApplicationModal);
    user();
    if (form.isVisible()) {
      ADD_FAILURE() << "the form is still open";
      if (closeLeftOpen)
        closeLeftOpen();
      else
        form.close();
    }
  });
  const int result = show();
  EXPECT_TRUE(ran);
  return result;
}

}  // namespace zovtest
