#pragma once
// Qt must never see an exception: every handler runs inside one guard that catches what it
// throws, shows the application's error box and returns, as the class library's application
// object did for every event handler.

#include <QApplication>
#include <QObject>
#include <QString>

#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/HeldKeyGate.h"

/// The text the error box shows for an exception: its what() read as UTF-8 with a full stop
/// appended when it does not end in one; "Неизвестная ошибка." for anything not derived from
/// std::exception.
QString ExceptionMessage(const std::exception_ptr& error);
/// Shows the application's error box (caption: ApplicationTitle()) for the exception. From a
/// thread other than the user-interface thread the box is queued to that thread and this returns at once.
/// On the user-interface thread the after-exception hook runs first.
void ShowException(const std::exception_ptr& error);
/// What runs on the user-interface thread after a handler threw and before its error box: the
/// main window installs what a failed handler must not leave locked (an open progress run). One
/// hook for the program; an empty function removes it. An exception from the hook is dropped.
void SetAfterExceptionHook(std::function<void()> hook);
/// Shows the error box with a message already made (ExceptionMessage); same threading as ShowException.
void ShowExceptionMessage(const QString& message);

/// Runs the callable; an exception it throws is shown and swallowed. Returns the callable's
/// result, or a value-initialised one when it threw.
template <class F, class... A>
std::invoke_result_t<F&, A...> RunGuarded(F& f, A&&... args) {
  using R = std::invoke_result_t<F&, A...>;
  std::exception_ptr error;
  try {
    return std::invoke(f, std::forward<A>(args)...);
  } catch (...) {
    error = std::current_exception();
  }
  // Shown outside the catch block: the box runs a nested event loop.
  ShowException(error);
  if constexpr (!std::is_void_v<R>) return R{};
}

/// The callable wrapped in the guard, callable with the same arguments.
template <class F>
auto Guarded(F f) {
  return [f = std::move(f)]<class... A>(A && ... args) mutable requires std::invocable<F&, A...> {
    return RunGuarded(f, std::forward<A>(args)...);
  };
}

namespace handler_guard_detail {

template <class Signal>
struct TSignalArgs;
template <class R, class C, class... A>
struct TSignalArgs<R (C::*)(A...)> {
  using Type = std::tuple<A...>;
};
template <class R, class C, class... A>
struct TSignalArgs<R (C::*)(A...) const> {
  using Type = std::tuple<A...>;
};

template <class F, class Args, std::size_t... I>
constexpr bool AcceptsFirst(std::index_sequence<I...>) {
  return std::is_invocable_v<F&, std::tuple_element_t<I, Args>...>;
}

/// How many of the signal's leading arguments the slot takes (Qt lets a slot drop trailing ones).
template <class F, class Args, std::size_t N = std::tuple_size_v<Args>>
constexpr std::size_t AcceptedCount() {
  if constexpr (AcceptsFirst<F, Args>(std::make_index_sequence<N>{})) {
    return N;
  } else {
    static_assert(N > 0, "the slot cannot be called with the signal's arguments");
    return AcceptedCount<F, Args, N - 1>();
  }
}

/// A slot with exactly the parameter types Qt passes, running the callable inside the guard.
template <class F, class Args, class Indexes>
struct TGuardedSlot;
template <class F, class Args, std::size_t... I>
struct TGuardedSlot<F, Args, std::index_sequence<I...>> {
  F f;
  void operator()(std::tuple_element_t<I, Args>... args) {
    RunGuarded(f, std::forward<std::tuple_element_t<I, Args>>(args)...);
  }
};

template <class Receiver, class Member>
struct TBoundMember {
  Receiver* receiver;
  Member member;
  template <class... A>
  requires std::invocable<Member, Receiver*, A...>
  decltype(auto) operator()(A&&... args) { return std::invoke(member, receiver, std::forward<A>(args)...); }
};

template <class Signal, class F>
auto MakeGuardedSlot(F f) {
  using Args = typename TSignalArgs<Signal>::Type;
  constexpr std::size_t count = AcceptedCount<F, Args>();
  return TGuardedSlot<F, Args, std::make_index_sequence<count>>{std::move(f)};
}

}  // namespace handler_guard_detail

/// connect() whose slot runs inside the guard. The slot may be a member function of the
/// receiver or any callable (the receiver is then the context object); like connect, it may
/// take fewer arguments than the signal has.
template <class Sender, class Signal, class Receiver, class Slot>
requires std::is_member_function_pointer_v<Slot> && std::derived_from<Receiver, QObject>
    QMetaObject::Connection GuardedConnect(const Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                                           Qt::ConnectionType type = Qt::AutoConnection) {
  using Bound = handler_guard_detail::TBoundMember<Receiver, Slot>;
  return QObject::connect(sender, signal, receiver,
                          handler_guard_detail::MakeGuardedSlot<Signal>(Bound{receiver, slot}), type);
}

template <class Sender, class Signal, class Slot>
requires(!std::is_member_function_pointer_v<std::decay_t<Slot>>) QMetaObject::Connection
    GuardedConnect(const Sender* sender, Signal signal, const QObject* context, Slot&& slot,
                   Qt::ConnectionType type = Qt::AutoConnection) {
  return QObject::connect(
      sender, signal, context,
      handler_guard_detail::MakeGuardedSlot<Signal>(std::decay_t<Slot>(std::forward<Slot>(slot))), type);
}

/// The application object of the program and of the tests: its notify is the last net for an
/// exception that leaves an event handler, which it shows with the same box.
/// It is a net, not the guard: Qt Widgets is built without exception cleanups, so an exception
/// that crosses Qt's own dispatch of input events (keys, mouse, focus) can leave Qt's locals
/// behind. Handlers connected to signals go through GuardedConnect; an overridden input-event
/// handler that can throw wraps its body in RunGuarded.
///
/// It is also where user input enters: mouse, wheel and key events aimed at a widget that is not
/// enabled are dropped here, before any event filter or a view's viewportEvent sees them. Qt checks
/// that only in QWidget::event, so without this a greyed window held by an exchange would still
/// act on a press that a filter or a viewport handler takes first. Keys reach a window only as
/// THeldKeyGate allows: a key held down does not act in the windows that come up after its press.
class TGuardedApplication : public QApplication {
 public:
  TGuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  THeldKeyGate heldKeys_;
};
