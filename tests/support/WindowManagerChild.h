#pragma once
// A window manager (openbox) on the X server this test program draws on, for cases that must see
// what a managed desktop does to the program's windows: frames, activation of new windows, minimize
// and restore from the title bar. Started inside a child run under xvfb-run (RunXvfbChild); gone with
// the object.

#include <xcb/xcb.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <cstdlib>
#include <memory>

namespace zovtest {

/// openbox's path; empty where it is not installed (the caller skips).
inline QString WindowManagerProgram() {
  return QStandardPaths::findExecutable(QStringLiteral("openbox"));
}

/// Whether a window manager runs on the X server of DISPLAY: it names its check window on the root
/// window, as every EWMH window manager does.
inline bool WindowManagerRuns() {
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
  if (xcb_connection_has_error(x.get()) != 0) return false;
  static const char name[] = "_NET_SUPPORTING_WM_CHECK";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 1, sizeof name - 1, name), nullptr), &std::free);
  if (atom == nullptr || atom->atom == XCB_NONE) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(x.get(), xcb_get_property(x.get(), 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
      &std::free);
  return property != nullptr && xcb_get_property_value_length(property.get()) >= 4;
}

class TWindowManagerChild {
 public:
  /// Starts the window manager and waits until it manages the screen; Up() says whether it does.
  TWindowManagerChild() {
    const QString program = WindowManagerProgram();
    if (program.isEmpty()) return;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, {QStringLiteral("--sm-disable")});
    if (!process_.waitForStarted()) return;
    // A hang check, not a time bound: the window manager names its check window at once.
    up_ = QTest::qWaitFor([] { return WindowManagerRuns(); }, 30000);
  }
  ~TWindowManagerChild() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished();
  }
  TWindowManagerChild(const TWindowManagerChild&) = delete;
  TWindowManagerChild& operator=(const TWindowManagerChild&) = delete;

  bool Up() const { return up_; }

 private:
  QProcess process_;
  bool up_ = false;
};

}  // namespace zovtest
