#include "shell/RunInputHold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <algorithm>

#include "shell/Progressunit.h"

namespace {

bool ReadOnlyText(const QWidget* widget) {
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return plain->isReadOnly();
  if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) return rich->isReadOnly();
  return false;
}

/// A scroll bar to watch with, not one of a list, table or tree: such a view keeps the keyboard,
/// whose keys would move its current item.
bool WatchingScrollBar(const QWidget* widget) {
  if (qobject_cast<const QScrollBar*>(widget) == nullptr) return false;
  for (const QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(up) != nullptr) return false;
  return true;
}

/// Whether the widget or a widget inside it (not in a window of its own) is offered.
bool HoldsOffered(const QWidget* widget) {
  if (TRunInputHold::Offered(widget)) return true;
  for (const QObject* child : widget->children()) {
    const auto* inner = qobject_cast<const QWidget*>(child);
    if (inner != nullptr && !inner->isWindow() && HoldsOffered(inner)) return true;
  }
  return false;
}

}  // namespace

TRunInputHold::~TRunInputHold() {
  if (held_) End();
}

bool TRunInputHold::Offered(const QWidget* widget) {
  return qobject_cast<const QTabBar*>(widget) != nullptr || WatchingScrollBar(widget) ||
         qobject_cast<const QMenuBar*>(widget) != nullptr || qobject_cast<const QToolBar*>(widget) != nullptr ||
         ReadOnlyText(widget);
}

void TRunInputHold::Follow(bool held) {
  if (held == held_) return;
  held_ = held;
  if (held)
    Begin();
  else
    End();
}

void TRunInputHold::Begin() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // The run's own windows: its progress window, and its questions, which are modal; hidden
    // windows come up later only when the run shows them.
    if (!window->isVisible() || window->isModal() || window->windowModality() != Qt::NonModal ||
        qobject_cast<TProgressForm*>(window) != nullptr)
      continue;
    Walk(window, window);
  }
  qApp->installEventFilter(this);
}

void TRunInputHold::End() {
  qApp->removeEventFilter(this);
  // Inner subtrees first, so that each gets its state back under its window.
  for (auto it = off_.rbegin(); it != off_.rend(); ++it)
    if (it->Widget != nullptr) GiveBack(it->Widget);
  off_.clear();
}

void TRunInputHold::Walk(QWidget* widget, QWidget* window) {
  if (Offered(widget)) return;
  if (!HoldsOffered(widget)) {
    TurnOff(widget, window);
    return;
  }
  for (QObject* child : widget->children()) {
    auto* inner = qobject_cast<QWidget*>(child);
    if (inner != nullptr && !inner->isWindow()) Walk(inner, window);
  }
}

void TRunInputHold::TurnOff(QWidget* widget, QWidget* window) {
  off_.push_back({widget, window});
  // Off by code already: its mark says so, and code may still turn it on during the run.
  if (!widget->testAttribute(Qt::WA_ForceDisabled)) HoldOff(widget);
}

void TRunInputHold::HoldOff(QWidget* widget) {
  const bool offByCode = widget->testAttribute(Qt::WA_ForceDisabled);
  turning_ = true;
  widget->setEnabled(false);
  widget->setAttribute(Qt::WA_ForceDisabled, offByCode);
  turning_ = false;
}

void TRunInputHold::GiveBack(QWidget* widget) {
  // setEnabled(true) under a parent that is off leaves the widget off, as Qt does for any child.
  if (!widget->testAttribute(Qt::WA_ForceDisabled)) widget->setEnabled(true);
}

void TRunInputHold::Release(const QWidget* window) {
  turning_ = true;
  for (auto it = off_.rbegin(); it != off_.rend(); ++it)
    if (it->Window == window && it->Widget != nullptr) GiveBack(it->Widget);
  turning_ = false;
  off_.erase(std::remove_if(off_.begin(), off_.end(), [window](const TTurnedOff& e) { return e.Window == window; }),
             off_.end());
}

bool TRunInputHold::eventFilter(QObject* watched, QEvent* event) {
  if (turning_ || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (event->type() == QEvent::EnabledChange) {
    // Something turned a held widget on during the run: code (a page that follows its bench's
    // port, whose wish the cleared mark keeps), or a parent turned on again. It stays off until
    // the end.
    if (widget->isEnabled() &&
        std::any_of(off_.begin(), off_.end(), [widget](const TTurnedOff& e) { return e.Widget == widget; }))
      HoldOff(widget);
  } else if (event->type() == QEvent::Show && widget->isWindow() && widget->windowModality() != Qt::NonModal) {
    // A window restored, shown again or focused by the window system (or by code standing in for
    // it) stays held; one the run shows as modal is what the run waits on.
    if (std::any_of(off_.begin(), off_.end(), [widget](const TTurnedOff& e) { return e.Window == widget; }))
      Release(widget);
  }
  return false;
}
