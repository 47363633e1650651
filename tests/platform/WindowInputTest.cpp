// The tests' window-system input must meet the same walls a user's input meets: a window behind a
// modal dialog and a disabled window get nothing, while the dialog on top gets its clicks, keys and
// close requests. A helper that went around them would let a dead Cancel pass its test.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "support/WindowInput.h"

namespace windowinputtest {

namespace {

using zovtest::ClickThroughWindow;
using zovtest::CloseThroughWindow;
using zovtest::DoubleClickThroughWindow;
using zovtest::KeyThroughWindow;
using zovtest::TypeThroughWindow;

// A top-level window with one counting button, as the main window with its tool bar stands for.
struct TWindow {
  QWidget window;
  QPushButton* button = new QPushButton(QStringLiteral("Кнопка"), &window);
  int clicks = 0;

  TWindow() {
    window.setObjectName(QStringLiteral("window"));
    (new QVBoxLayout(&window))->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    window.show();
  }
};

// A modal dialog with a counting button and a line edit; `during` runs once it is shown.
struct TDialog {
  QDialog dialog;
  QPushButton* button = new QPushButton(QStringLiteral("Отмена"), &dialog);
  QLineEdit* edit = new QLineEdit(&dialog);
  int clicks = 0;

  TDialog() {
    dialog.setObjectName(QStringLiteral("dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(button);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
  }
  int ExecWhile(std::function<void()> during) {
    QTimer::singleShot(0, &dialog, [this, during = std::move(during)] {
      during();
      if (dialog.isVisible()) dialog.done(100);
    });
    return dialog.exec();
  }
};

TEST(WindowInput, AClickReachesAShownWindowButNotOneBehindAModalDialog) {
  TWindow main;
  ClickThroughWindow(*main.button);
  EXPECT_EQ(main.clicks, 1);

  TDialog box;
  box.ExecWhile([&] {
    ClickThroughWindow(*main.button);
    ClickThroughWindow(*box.button);
  });
  EXPECT_EQ(main.clicks, 1) << "the click behind the modal dialog arrived";
  EXPECT_EQ(box.clicks, 1);
}

/// A widget that counts the double clicks it gets.
class TDoubleClickCount final : public QWidget {
 public:
  using QWidget::QWidget;
  int count = 0;

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { ++count; }
};

TEST(WindowInput, ADoubleClickReachesAShownWindowButNotOneBehindAModalDialog) {
  QWidget window;
  auto* area = new TDoubleClickCount(&window);
  area->setMinimumSize(40, 40);
  (new QVBoxLayout(&window))->addWidget(area);
  window.show();
  DoubleClickThroughWindow(*area);
  EXPECT_EQ(area->count, 1);

  TDialog box;
  box.ExecWhile([&] { DoubleClickThroughWindow(*area); });
  EXPECT_EQ(area->count, 1) << "the double click behind the modal dialog arrived";
}

TEST(WindowInput, ADisabledWindowGetsNoClick) {
  TWindow main;
  main.window.setEnabled(false);
  ClickThroughWindow(*main.button);
  EXPECT_EQ(main.clicks, 0);
}

TEST(WindowInput, KeysReachTheModalDialogsFocusWidget) {
  TDialog box;
  const int result = box.ExecWhile([&] {
    box.edit->setFocus();
    TypeThroughWindow(*box.edit, QStringLiteral("12,5 Ом"));
    EXPECT_EQ(box.edit->text(), QStringLiteral("12,5 Ом"));
    KeyThroughWindow(box.dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(result, QDialog::Rejected);
}

TEST(WindowInput, ACloseRequestIsRefusedBehindAModalDialogAndTakenWithout) {
  TWindow main;
  TDialog box;
  box.ExecWhile([&] {
    EXPECT_FALSE(CloseThroughWindow(main.window));
    EXPECT_TRUE(main.window.isVisible());
  });
  EXPECT_TRUE(CloseThroughWindow(main.window));
  EXPECT_FALSE(main.window.isVisible());
}

}  // namespace

}  // namespace windowinputtest
