#pragma once
// A click as a user's arrives: pressed and released on the X server's test pointer (XTEST) from a
// client of its own, at a point of the screen, so that it reaches the program through the server, the
// window under the pointer and Qt's own event handling. Only on the xcb platform.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QWindow>
#include <memory>

class TServerPointer {
 public:
  TServerPointer() : x_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
    if (xcb_connection_has_error(x_.get()) != 0 || QGuiApplication::platformName() != QLatin1String("xcb")) {
      x_.reset();
      return;
    }
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(x_.get(), &xcb_test_id);
    if (test == nullptr || test->present == 0) {
      x_.reset();
      return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x_.get())).data->root;
  }

  /// Whether clicks can be sent: an X server with the XTEST extension, and Qt on it.
  bool Usable() const { return x_ != nullptr; }

  /// Moves the pointer to `at` in the window and presses and releases the left button there; returns
  /// once the server has the requests.
  void Click(const QWindow& window, QPoint at) {
    const QPoint screen = window.mapToGlobal(at);
    xcb_connection_t* x = x_.get();
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(screen.x()),
                        std::int16_t(screen.y()), 0);
    xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x);
  }

 private:
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x_;
  xcb_window_t root_ = XCB_NONE;
};
