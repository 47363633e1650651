#pragma once
// A window manager (openbox) on the X server this test program draws on, for cases that must see
// what a managed desktop does to the program's windows: frames, activation of new windows, minimize
// and restore from the title bar. RunXvfbChild starts it beside the child (TXvfbDesktop::Managed);
// the child waits here until it frames new windows.

#include <xcb/xcb.h>

#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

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

/// A probe window of a client of its own: once a window manager manages new windows it frames the
/// probe (its parent is no longer the root window). A window manager that has named its check
/// window may still be starting, and a window mapped then is never framed nor shown.
class TFramedProbe {
 public:
  TFramedProbe() : x_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
    if (xcb_connection_has_error(x_.get()) != 0) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_.get())).data;
    root_ = screen->root;
    window_ = xcb_generate_id(x_.get());
    xcb_create_window(x_.get(), XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(x_.get(), window_);
    xcb_flush(x_.get());
  }
  ~TFramedProbe() {
    if (window_ == XCB_NONE) return;
    xcb_destroy_window(x_.get(), window_);
    xcb_flush(x_.get());
  }
  TFramedProbe(const TFramedProbe&) = delete;
  TFramedProbe& operator=(const TFramedProbe&) = delete;

  bool Framed() const {
    if (window_ == XCB_NONE) return false;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(x_.get(), xcb_query_tree(x_.get(), window_), nullptr), &std::free);
    return tree != nullptr && tree->parent != root_;
  }

 private:
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x_;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t window_ = XCB_NONE;
};

/// What the X server holds of a window's framing, for a failure's message: its parent (the root
/// before a window manager framed it), the frame extents the manager gave it, and whether a window
/// manager still runs.
inline std::string DescribeFraming(xcb_window_t window) {
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
  if (xcb_connection_has_error(x.get()) != 0) return "no X connection";
  std::string text;
  const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr), &std::free);
  if (tree == nullptr) return "no such window";
  text += tree->parent == tree->root ? "parent: the root" : "parent: " + std::to_string(tree->parent);
  static const char name[] = "_NET_FRAME_EXTENTS";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 1, sizeof name - 1, name), nullptr), &std::free);
  text += "; frame extents:";
  if (atom != nullptr && atom->atom != XCB_NONE) {
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> extents(
        xcb_get_property_reply(x.get(), xcb_get_property(x.get(), 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (extents != nullptr && xcb_get_property_value_length(extents.get()) == 16) {
      const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
      for (int i = 0; i < 4; ++i) text += " " + std::to_string(values[i]);
    } else {
      text += " none";
    }
  }
  text += WindowManagerRuns() ? "; a window manager runs" : "; no window manager runs";
  return text;
}

/// Waits until the window manager started beside this child (RunXvfbChild with
/// TXvfbDesktop::Managed) frames new windows; false when none does.
inline bool WaitForWindowManager() {
  if (WindowManagerProgram().isEmpty()) return false;
  // Hang checks, not time bounds: the window manager starts at once.
  if (!QTest::qWaitFor([] { return WindowManagerRuns(); }, 30000)) return false;
  const TFramedProbe probe;
  return QTest::qWaitFor([&probe] { return probe.Framed(); }, 30000);
}

}  // namespace zovtest
