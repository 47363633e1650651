#pragma once
// A user's hand on the whole program started in this process: clicks on the channel tree's nodes,
// presses of shown buttons, entries of the meter's popup menu and tab captions, each delivered
// through the window system; and the opening of a modal window, looked at and left as a user leaves it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItem>
#include <cstdint>
#include <functional>
#include <string>

#include "model/Allchannels.h"
#include "model/ChProp.h"
#include "model/Schzovsc.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/ModalHand.h"
#include "support/WindowInput.h"
#include "support/XvfbChild.h"

namespace zovtest {

/// The started program: its tree, its panels' buttons and menus, as the user reaches them, with the
/// meter at `MeterAddress` on the channel of port `LineCom`.
template <int LineCom, std::uint8_t MeterAddress>
class TProgramHand {
 public:
  explicit TProgramHand(TMainForm& main) : main_(main) {}

  QTreeWidgetItem* Node(const QStringList& path) const {
    TTreeViewMain* tree = main_.TreeViewMain;
    QTreeWidgetItem* at = nullptr;
    for (const QString& text : path) {
      const int count = at == nullptr ? tree->topLevelItemCount() : at->childCount();
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < count && next == nullptr; ++i) {
        QTreeWidgetItem* child = at == nullptr ? tree->topLevelItem(i) : at->child(i);
        if (child->text(0) == text) next = child;
      }
      at = next;
    }
    EXPECT_NE(at, nullptr) << path.join(QLatin1Char('/')).toStdString();
    return at;
  }
  /// The user clicks the node with `button`.
  void ClickNode(const QStringList& path, Qt::MouseButton button = Qt::LeftButton) const {
    QTreeWidgetItem* node = Node(path);
    if (node == nullptr) return;
    TTreeViewMain* tree = main_.TreeViewMain;
    tree->expandAll();
    tree->scrollToItem(node);
    QApplication::processEvents();
    Activate(main_);
    zovtest::ClickThroughWindow(*tree->viewport(), button, tree->visualItemRect(node).center());
    QApplication::processEvents();
  }
  /// A channel on port `LineCom` with the meter on it, read through its properties panel as the user
  /// reads it first: the meter, or nullptr with a failure added when it was not read.
  TSchZovSc* AddAndReadMeter() const {
    TChProp properties;
    properties.ComPort = LineCom;
    properties.RetryCount = 1;
    // A hang check, not a time the test relies on: the emulated meter answers in milliseconds, but a
    // machine busy with other suites once let the program's own 1.5 s pass before its answer came.
    properties.AnswerTimeout = 30000;
    main_.ChannelList.AddChannel(properties);
    main_.ChannelList.AddMeter(MeterAddress);
    ClickNode(MeterPath());
    Press("QPropSchButton");
    TSchZovSc* meter = main_.ChannelList.CurrentMeter;
    if (meter != nullptr && meter->ParamsReadTime != 0) return meter;
    ADD_FAILURE() << "the meter was not read";
    return nullptr;
  }
  /// The user presses the shown push button of that name, scrolled into sight first, once the
  /// window before has gone and the button's window takes clicks again.
  static void Press(const char* name) {
    QPushButton* button = Shown<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(QTest::qWaitFor(
        [button] {
          const QWidget* modal = QApplication::activeModalWidget();
          return (modal == nullptr || modal == button->window()) && button->isEnabled();
        },
        XServerHangCheckMs))
        << name << ": still up: " << NameOf(QApplication::activeModalWidget())
        << "; enabled: " << button->isEnabled();
    Reach(*button);
    // The user aims at the button where the window draws it: a panel the tree has just switched to
    // may still be on its way into place.
    QWidget* top = button->window();
    const auto under = [button, top] {
      zovtest::SettleLayouts();
      return top->childAt(button->mapTo(top, button->rect().center()));
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QWidget* hit = under();
          return hit == button || (hit != nullptr && button->isAncestorOf(hit));
        },
        XServerHangCheckMs))
        << name << ": under its centre lies " << NameOf(under());
    Activate(*top);
    bool pressed = false, clicked = false;
    const QMetaObject::Connection onPress =
        QObject::connect(button, &QPushButton::pressed, [&pressed] { pressed = true; });
    const QMetaObject::Connection onClick =
        QObject::connect(button, &QPushButton::clicked, [&clicked] { clicked = true; });
    zovtest::QuickClickThroughWindow(*button);
    QObject::disconnect(onPress);
    QObject::disconnect(onClick);
    LastPress() =
        std::string(name) + (pressed ? " pressed" : " not pressed") + (clicked ? ", clicked" : ", not clicked");
  }
  static std::string& LastPress() {
    static std::string last;
    return last;
  }
  /// The user scrolls every area that holds `control` until it is in sight, as on a window smaller
  /// than its form.
  static void Reach(QWidget& control) {
    for (QWidget* at = control.parentWidget(); at != nullptr; at = at->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(at)) area->ensureWidgetVisible(&control);
    QApplication::processEvents();
  }
  /// The user picks the entry of `action` in the meter's popup menu, through `submenu` when given.
  void PickFromMeterMenu(const char* action, const char* submenu = nullptr) const {
    // The user right-clicks once the window before has gone and the tree takes clicks again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::activeModalWidget() == nullptr && main_.TreeViewMain->isEnabled(); },
        XServerHangCheckMs))
        << "still up: " << NameOf(QApplication::activeModalWidget());
    ClickNode(MeterPath(), Qt::RightButton);
    // The menu pops up on the press itself: the wait is a hang check only.
    const bool up =
        QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, XServerHangCheckMs);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(up && menu != nullptr)
        << "no popup menu; active window: " << NameOf(QApplication::activeWindow());
    if (submenu != nullptr) {
      QMenu* inner = menu->findChild<QMenu*>(QLatin1String(submenu));
      ASSERT_NE(inner, nullptr) << submenu;
      zovtest::ClickThroughWindow(*menu, Qt::LeftButton, menu->actionGeometry(inner->menuAction()).center());
      menu = inner;
      ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, XServerHangCheckMs)) << submenu;
    }
    QAction* entry = main_.Action(QLatin1String(action));
    ASSERT_TRUE(menu->actions().contains(entry)) << action;
    zovtest::ClickThroughWindow(*menu, Qt::LeftButton, menu->actionGeometry(entry).center());
  }
  /// The user makes the tab that holds `control` the current one, by a click on its caption.
  void ShowTabOf(QWidget& control) const {
    for (QWidget* at = control.parentWidget(); at != nullptr; at = at->parentWidget()) {
      auto* tabs = qobject_cast<QTabWidget*>(at);
      if (tabs == nullptr) continue;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(&control)) {
          QTabBar* bar = tabs->tabBar();
          zovtest::SettleLayouts();
          zovtest::ClickThroughWindow(*bar, Qt::LeftButton, bar->tabRect(i).center());
        }
    }
    QApplication::processEvents();
  }
  /// The user opens the bench's time dialog: the bench node, the OMICRON bench chosen first (the
  /// dialog belongs to it), then "TimeChangeButton" on its tab.
  void OpenBenchTimeDialog() const {
    ClickNode({QStringLiteral("Настройка и поверка")});
    QRadioButton* omicron = nullptr;
    for (QRadioButton* each : main_.findChildren<QRadioButton*>())
      if (each->text() == QStringLiteral("Омикрон")) omicron = each;
    ASSERT_NE(omicron, nullptr);
    ShowTabOf(*omicron);
    Reach(*omicron);
    // On its round mark: a radio button takes clicks on its mark and caption only.
    zovtest::ClickThroughWindow(*omicron, Qt::LeftButton, QPoint(omicron->height() / 2, omicron->height() / 2));
    QApplication::processEvents();
    QPushButton* button = Shown<QPushButton>("TimeChangeButton");
    ASSERT_NE(button, nullptr);
    ShowTabOf(*button);
    Press("TimeChangeButton");
  }
  /// Lets what the window system still has to say about the windows before (a dialog gone, the focus
  /// it leaves, its deferred deletion) arrive and be handled: the X server answers a round trip only
  /// after every event it made before it, so that no late focus change takes the activation a click
  /// is about to rely on (a popup menu closes when the program loses its active window).
  static void SettleWindowSystem() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QGuiApplication::sync();
    QApplication::processEvents();
  }
  /// A click on a window makes it the active window, as a window manager does; under a bare X server
  /// nothing gives it back the focus a closed dialog took. Waits (pumping, a hang check only) until
  /// the window is active, then until the X server's focus events of that change are handled: one
  /// that came between a press and its release would take the focus from the pressed button, which
  /// then lets go without a click.
  static void Activate(QWidget& window) {
    SettleWindowSystem();
    if (window.isActiveWindow()) return;
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, XServerHangCheckMs))
        << NameOf(&window) << " does not become active";
    SettleWindowSystem();
  }
  /// The user opens a modal window by `open` (a press, a menu entry); `look` is handed the window
  /// once it is up, and the user then leaves it with Escape (it is closed outright when Escape
  /// leaves it up; a window `look` has closed is left as it is). A window that does not come up
  /// fails the test.
  static void OpenAndLeave(TModalHand& hand, const std::function<void()>& open,
                           const std::function<void(QWidget& window)>& look) {
    hand.ThenForm([&look](QWidget& window) {
      look(window);
      if (window.isVisible()) zovtest::KeyThroughWindow(window, Qt::Key_Escape);
      if (window.isVisible()) window.close();
    });
    open();
    // A press through the window system reaches the program when the X server hands it over, not
    // before open() returns: the window is awaited (pumping; the limit is a hang check only).
    EXPECT_TRUE(QTest::qWaitFor([&hand] { return hand.Pending() == 0; }, XServerHangCheckMs))
        << "the dialog did not open; still up: " << NameOf(QApplication::activeModalWidget())
        << "; active window: " << NameOf(QApplication::activeWindow()) << "; " << ListState()
        << "; last press: " << LastPress();
    hand.Clear();
  }
  /// The shown widget of that name, wherever it is hosted.
  template <class T>
  static T* Shown(const char* name) {
    for (QWidget* each : QApplication::allWidgets())
      if (auto* widget = qobject_cast<T*>(each);
          widget != nullptr && widget->objectName() == QLatin1String(name))
        if (widget->isVisible()) return widget;
    return nullptr;
  }
  /// What decides whether the program takes a press: the selection, the holds and the line.
  static std::string ListState() {
    if (MainForm == nullptr) return "no main window";
    const TAllChannelsZovSc& list = MainForm->ChannelList;
    const QTreeWidgetItem* node = MainForm->TreeViewMain->currentItem();
    std::string state = "current node: " + (node == nullptr ? std::string("none") : node->text(0).toStdString());
    state += "; current meter: " + (list.CurrentMeter == nullptr ? std::string("none")
                                                                  : std::to_string(list.CurrentMeter->Address));
    state += "; held: " + std::string(list.Holds.Refuses(list.CurrentChannel, list.CurrentMeter) ? "yes" : "no");
    state += "; line busy: " +
             std::string(list.CurrentChannel != nullptr && list.CurrentChannel->Driver.IsBusy() ? "yes" : "no");
    state += "; window enabled: " + std::string(MainForm->isEnabled() ? "yes" : "no");
    return state;
  }
  static std::string NameOf(const QWidget* widget) {
    if (widget == nullptr) return "none";
    return widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString();
  }
  static QStringList MeterPath() {
    return {QStringLiteral("Каналы связи"), QStringLiteral("Канал %1").arg(LineCom),
            QStringLiteral("Счетчик %1").arg(MeterAddress)};
  }

  TMainForm& main_;
};

}  // namespace zovtest
