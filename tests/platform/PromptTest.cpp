#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/Prompt.h"
#include "support/PromptDouble.h"
#include "support/TextFit.h"
#include "support/WindowInput.h"
#include "support/XvfbChild.h"

namespace prompttest {

namespace {

// Acts on the dialog of type D once the prompt's exec() has shown it. The check is re-armed
// through the event loop until the dialog is visible; if it never comes, every visible dialog
// is rejected so that the test fails instead of hanging.
template <class D>
void WhenShown(std::function<void(D*)> act, int triesLeft = 1000) {
  QTimer::singleShot(0, [act, triesLeft] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<D*>(widget); dialog && dialog->isVisible()) {
        act(dialog);
        return;
      }
    }
    if (triesLeft > 0) return WhenShown<D>(act, triesLeft - 1);
    ADD_FAILURE() << "The expected dialog was not shown";
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
  });
}

QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  texts.sort();
  return texts;
}

QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons())
    if (button->text() == text) return button;
  return nullptr;
}

struct TBoxCase {
  const char* name;
  TPromptButtons buttons;
  TPromptAnswer defaultAnswer;
  QStringList buttonTexts;  // sorted
  QString click;            // a button's text, or "Escape" / "Return" for a key
  TPromptAnswer expected;
};

TEST(QtPromptTest, MessageBoxShowsRussianButtonsAndReturnsThePressedOne) {
  const QString yes = QStringLiteral("Да"), no = QStringLiteral("Нет"), cancel = QStringLiteral("Отмена"),
                ok = QStringLiteral("OK");
  const TBoxCase cases[] = {
      {"ok clicked", TPromptButtons::Ok, TPromptAnswer::Ok, {ok}, ok, TPromptAnswer::Ok},
      {"ok escaped", TPromptButtons::Ok, TPromptAnswer::Ok, {ok}, "Escape", TPromptAnswer::Ok},
      {"yes clicked", TPromptButtons::YesNo, TPromptAnswer::Yes, {yes, no}, yes, TPromptAnswer::Yes},
      {"no clicked", TPromptButtons::YesNo, TPromptAnswer::Yes, {yes, no}, no, TPromptAnswer::No},
      {"yes/no escaped is no",
       TPromptButtons::YesNo,
       TPromptAnswer::Yes,
       {yes, no},
       "Escape",
       TPromptAnswer::No},
      {"return takes the default",
       TPromptButtons::YesNo,
       TPromptAnswer::Yes,
       {yes, no},
       "Return",
       TPromptAnswer::Yes},
      {"return takes a second default",
       TPromptButtons::YesNo,
       TPromptAnswer::No,
       {yes, no},
       "Return",
       TPromptAnswer::No},
      {"cancel clicked",
       TPromptButtons::YesNoCancel,
       TPromptAnswer::Yes,
       {yes, no, cancel},
       cancel,
       TPromptAnswer::Cancel},
      {"yes/no/cancel escaped",
       TPromptButtons::YesNoCancel,
       TPromptAnswer::Yes,
       {yes, no, cancel},
       "Escape",
       TPromptAnswer::Cancel},
      {"ok/cancel escaped",
       TPromptButtons::OkCancel,
       TPromptAnswer::Ok,
       {ok, cancel},
       "Escape",
       TPromptAnswer::Cancel},
      {"ok/cancel ok", TPromptButtons::OkCancel, TPromptAnswer::Ok, {ok, cancel}, ok, TPromptAnswer::Ok},
  };
  for (const TBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList expectedTexts = c.buttonTexts;
    expectedTexts.sort();
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Заголовок"));
      EXPECT_EQ(box->text(), QStringLiteral("Текст"));
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      EXPECT_EQ(ButtonTexts(box), expectedTexts);
      if (c.click == QLatin1String("Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (c.click == QLatin1String("Return")) {
        QTest::keyClick(box, Qt::Key_Return);
      } else if (QAbstractButton* button = ButtonWithText(box, c.click)) {
        button->click();
      } else {
        ADD_FAILURE() << "no button " << c.click.toStdString();
        box->reject();
      }
    });
    TQtPrompt prompt;
    const TPromptAnswer answer = prompt.Box({TPromptIcon::Question, c.buttons, QStringLiteral("Заголовок"),
                                             QStringLiteral("Текст"), c.defaultAnswer});
    EXPECT_EQ(zovtest::ToText(answer).toStdString(), zovtest::ToText(c.expected).toStdString());
  }
}

// A box stands over the window that asked for it; asked for by nobody, over the window the user
// works in, and with none of the program's windows active (another program in front), over the main
// window: a box owned by no window may be stacked under the main window and never seen.
TEST(QtPromptTest, ABoxWithoutParentStandsOverTheActiveWindowElseTheMainWindow) {
  QMainWindow main;
  main.setWindowTitle(QStringLiteral("Главное"));
  main.show();
  QDialog other;
  other.setWindowTitle(QStringLiteral("Другое"));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, zovtest::XServerHangCheckMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, zovtest::XServerHangCheckMs));
  struct TOwnerCase {
    const char* name;
    QWidget* parent;
    QWidget* active;
    QWidget* expected;
  };
  const TOwnerCase cases[] = {
      {"parent given", &other, &main, &other},
      {"another window active", nullptr, &other, &other},
      {"main window active", nullptr, &main, &main},
      {"no window active", nullptr, nullptr, &main},
  };
  for (const TOwnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::setActiveWindow(c.active);
    ASSERT_EQ(QApplication::activeWindow(), c.active);
    QWidget* owner = nullptr;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      owner = box->parentWidget();
      box->reject();
    });
    TQtPrompt prompt;
    prompt.Box({TPromptIcon::Warning, TPromptButtons::Ok, QStringLiteral("Заголовок"), QStringLiteral("Текст"),
                TPromptAnswer::Ok, c.parent});
    EXPECT_EQ(owner == nullptr ? QString() : owner->windowTitle(), c.expected->windowTitle());
  }
}

TEST(QtPromptTest, TextIsShownAsPlainTextWithTheIconOfTheCall) {
  struct TIconCase {
    std::function<void(TPrompt&)> show;
    QMessageBox::Icon icon;
  };
  const QString markup = QStringLiteral("<b>Ответ</b> & <i>счётчик</i>");
  const TIconCase cases[] = {
      {[&](TPrompt& p) { p.Warn("c", markup); }, QMessageBox::Warning},
      {[&](TPrompt& p) { p.Info("c", markup); }, QMessageBox::Information},
      {[&](TPrompt& p) { p.Error("c", markup); }, QMessageBox::Critical},
      {[&](TPrompt& p) { p.Plain("c", markup); }, QMessageBox::NoIcon},
  };
  for (const TIconCase& c : cases) {
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->text(), markup);
      EXPECT_EQ(box->icon(), c.icon);
      box->buttons().value(0)->click();
    });
    TQtPrompt prompt;
    c.show(prompt);
  }
}

// A notice comes up without a loop of its own: Notice returns with the box shown, modeless, with only
// "OK", and usable over the window it speaks for while that window is disabled, also by work that
// begins while the notice is up. OK pressed through the window system closes it, and so does its
// owner's Close.
TEST(QtPromptTest, ANoticeReturnsAtOnceAndStaysUsableOverADisabledWindow) {
  QWidget window;
  window.resize(320, 200);
  window.show();
  window.setEnabled(false);
  // Hang check: a notice that waited in a loop of its own would never let Notice return.
  bool hung = false;
  QTimer hang;
  hang.setSingleShot(true);
  QObject::connect(&hang, &QTimer::timeout, [&] {
    hung = true;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) box->close();
  });
  TQtPrompt prompt;
  for (const bool byUser : {true, false}) {
    SCOPED_TRACE(byUser ? "OK pressed" : "closed by its owner");
    hang.start(30000);
    const std::shared_ptr<TPromptNotice> notice =
        prompt.Notice({TPromptIcon::Warning, TPromptButtons::YesNo, QStringLiteral("Заголовок"),
                       QStringLiteral("<b>Текст</b>"), TPromptAnswer::Yes, &window});
    hang.stop();
    ASSERT_FALSE(hung);
    // The work ends and the next begins: the window is enabled and disabled again under the notice.
    window.setEnabled(true);
    window.setEnabled(false);
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible()) box = shown;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(notice->Up());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Заголовок"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("<b>Текст</b>"));
    EXPECT_EQ(ButtonTexts(box), QStringList{QStringLiteral("OK")});
    if (byUser)
      zovtest::ClickThroughWindow(*box->buttons().value(0));
    else
      notice->Close();
    EXPECT_FALSE(notice->Up());
  }
}

TEST(QtPromptTest, InputTextReturnsTheEditedValueOrLeavesItOnCancel) {
  TQtPrompt prompt;
  QString value = QStringLiteral("старое");
  WhenShown<QInputDialog>([](QInputDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ввод"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Пароль:"));
    EXPECT_EQ(dialog->textValue(), QStringLiteral("старое"));
    EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("Отмена"));
    dialog->setTextValue(QStringLiteral("новое"));
    dialog->accept();
  });
  EXPECT_TRUE(prompt.InputText(QStringLiteral("Ввод"), QStringLiteral("Пароль:"), value));
  EXPECT_EQ(value, QStringLiteral("новое"));

  WhenShown<QInputDialog>([](QInputDialog* dialog) {
    dialog->setTextValue(QStringLiteral("брошенное"));
    dialog->reject();
  });
  EXPECT_FALSE(prompt.InputText(QStringLiteral("Ввод"), QStringLiteral("Пароль:"), value));
  EXPECT_EQ(value, QStringLiteral("новое"));
}

TEST(QtPromptTest, SaveFileAppendsTheDefaultSuffixAndUsesTheSystemsFilter) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WhenShown<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Сохранить данные"));
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({QStringLiteral("Файлы данных (*.dat)"), QStringLiteral("Все (*)")}));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Сохранить"));
    dialog->selectFile(QStringLiteral("счётчик"));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, checks and all
  });
  TQtPrompt prompt;
  const QString chosen =
      prompt.SaveFile(QStringLiteral("Сохранить данные"), folder.path(),
                      QStringLiteral("Файлы данных (*.dat)|*.dat|Все|*.*"), QStringLiteral(".dat"));
  EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(folder.filePath(QStringLiteral("счётчик.dat"))));

  WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_TRUE(prompt.OpenFile(QStringLiteral("Открыть"), folder.path(), QStringLiteral("*.dat")).isEmpty());
}

// The file dialogs on an X server (Xvfb, the xcb platform) under LANG=C, whose dates are long:
// "Открыть" on a folder of files opens with every column of its detail view whole, and nothing of
// the dialog is cut or out of sight; the same for saving and for choosing a folder. This program
// runs the child case under xvfb-run; skipped where xvfb-run is not installed.
const char* const FileDialogChild = "ZOV_FILE_DIALOG_CHILD";

TEST(QtPromptFileDialogChild, EachColumnShowsItsTextsWholeWhenTheDialogOpens) {
  if (qEnvironmentVariableIsEmpty(FileDialogChild))
    GTEST_SKIP() << "runs only as the child of QtPromptFileDialog";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QStringList files = {QStringLiteral("Протокол поверки счетчика 0123456789 от 16.12.2024.xlsx"),
                             QStringLiteral("data.dat"), QStringLiteral("Отчет.txt")};
  for (const QString& name : files) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(12345, 'x'));
  }
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Архив")));
  struct Case {
    const char* name;
    std::function<QString(TQtPrompt&)> open;
    int rows;  ///< what the detail view lists
  };
  const Case cases[] = {
      {"open",
       [&](TQtPrompt& prompt) {
         return prompt.OpenFile(QStringLiteral("Открыть"), folder.path(), QStringLiteral("Все|*.*"));
       },
       4},
      {"save",
       [&](TQtPrompt& prompt) {
         return prompt.SaveFile(QStringLiteral("Сохранить"), folder.path(), QStringLiteral("Все|*.*"),
                                QString());
       },
       4},
      {"folder",
       [&](TQtPrompt& prompt) { return prompt.ChooseFolder(QStringLiteral("Папка"), folder.path()); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> cut{"not opened"};
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(view, nullptr);
      // Hang check only: the folder is read by a thread of Qt's own.
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == c.rows; }, 60000));
      QApplication::processEvents();
      cut = zovtest::CutTexts(*dialog);
      dialog->reject();
    });
    TQtPrompt prompt;
    c.open(prompt);
    EXPECT_THAT(cut, testing::IsEmpty());
  }
}

TEST(QtPromptFileDialog, EachColumnShowsItsTextsWholeWhenTheDialogOpens) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  QProcessEnvironment locale;
  locale.insert(QStringLiteral("LANG"), QStringLiteral("C"));
  locale.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("QtPromptFileDialogChild.*"), QString::fromLatin1(FileDialogChild),
                            QStringLiteral("1"), locale);
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

// A notice over work that raises its own windows as it goes: the child runs on xcb under xvfb-run
// (no window manager, so only what the program itself raises decides what is in front); the parent
// runs it and is skipped where xvfb-run is not installed.
const char* const NoticeChild = "ZOV_NOTICE_CHILD";

/// A window of one flat colour, centred on the screen: where it covers a notice, the notice's place
/// on the screen is that colour alone.
void ShowFlat(QWidget& window, Qt::GlobalColor colour, QSize size) {
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, colour);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.resize(size);
  window.move(QGuiApplication::primaryScreen()->geometry().center() - QRect(QPoint(), size).center());
  window.show();
}

/// Whether the notice stands above every other shown window of the program as the X server stacks
/// them. The query is a round trip on the program's own connection, so the server answers it after
/// every request the program made before it: no real time is waited for the server to catch up.
bool NoticeOnTop(const QWidget& notice) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) {
    ADD_FAILURE() << "the child does not run on the xcb platform";
    return false;
  }
  xcb_connection_t* x = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr), &std::free);
  if (tree == nullptr) return false;
  QSet<xcb_window_t> ours;
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) ours.insert(static_cast<xcb_window_t>(window->winId()));
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  // The children come from the bottom of the stack to its top.
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
    if (ours.contains(children[i])) return children[i] == static_cast<xcb_window_t>(notice.winId());
  return false;
}

/// Whether the notice's place on the screen shows the notice: on top, and painted there. The paint
/// follows the server's exposure of the notice in the program's own time, so it is awaited (a hang
/// check only: a notice on top is painted within milliseconds).
bool NoticeInSight(const QWidget& notice) {
  if (!NoticeOnTop(notice)) return false;
  return QTest::qWaitFor(
      [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return zovtest::ColoursIn(screen, notice.frameGeometry().adjusted(2, 2, -2, -2)) > 1;
      },
      20000);
}

TEST(QtPromptNoticeChild, ANoticeStaysInFrontOfTheWindowsTheWorkBeneathItRaises) {
  if (qEnvironmentVariableIsEmpty(NoticeChild)) GTEST_SKIP() << "runs only as the child of QtPromptNotice";
  QWidget owner, progress;
  ShowFlat(owner, Qt::red, {640, 480});
  ShowFlat(progress, Qt::blue, {520, 360});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress, zovtest::XServerHangCheckMs));
  TQtPrompt prompt;
  const std::shared_ptr<TPromptNotice> notice = prompt.Notice(
      {TPromptIcon::Warning, TPromptButtons::Ok, QStringLiteral("Предупреждение!"),
       QStringLiteral("Идет работа. Дождитесь ее окончания!"), TPromptAnswer::Ok, &owner});
  QMessageBox* box = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible()) box = shown;
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box, zovtest::XServerHangCheckMs));
  ASSERT_TRUE(NoticeInSight(*box));
  const struct {
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"the owner raised and made active at a step's end",
       [&] {
         owner.raise();
         owner.activateWindow();
       }},
      {"the progress window shown again for the next step",
       [&] {
         progress.hide();
         progress.show();
         progress.raise();
         progress.activateWindow();
       }},
      {"the owner raised while it is the active window", [&] { owner.raise(); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_TRUE(NoticeInSight(*box)) << "the notice is buried under a window of the work";
    EXPECT_TRUE(notice->Up());
  }
  // The work's own question stays in front of the notice: it is what the work waits for.
  QDialog question(&owner);
  ShowFlat(question, Qt::green, {600, 440});
  question.hide();
  question.open();
  question.raise();
  question.activateWindow();
  EXPECT_FALSE(NoticeOnTop(*box)) << "the notice came over the work's modal question";
  question.reject();
  zovtest::ClickThroughWindow(*box->buttons().value(0));
  EXPECT_FALSE(notice->Up());
}

TEST(QtPromptNotice, ANoticeStaysInFrontOfTheWindowsTheWorkBeneathItRaises) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TXvfbChild child = zovtest::RunXvfbChild(QStringLiteral("QtPromptNoticeChild.*"),
                                                         QString::fromLatin1(NoticeChild), QStringLiteral("1"));
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

TEST(QtFileFilterTest, ConvertsTheSystemsFiltersToQtForm) {
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"Файлы данных (*.dat)|*.dat", "Файлы данных (*.dat)"},
      {"Файлы данных|*.dat", "Файлы данных (*.dat)"},
      {"Все файлы (*.*)|*.*", "Все файлы (*)"},
      {"Прошивка|*.bin;*.dwl|Все|*.*", "Прошивка (*.bin *.dwl);;Все (*)"},
      {"Текст (*.txt)|*.txt|", "Текст (*.txt)"},
      {"|*.csv", "(*.csv)"},
      {"Отчёты (*.xlsx);;Все (*)", "Отчёты (*.xlsx);;Все (*)"},  // already Qt's form
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.given)).toStdString(), std::string(c.expected)) << c.given;
}

// The scripted double is what every form test relies on: it must fail loudly on a box nobody
// expected and never block.
class PromptDoubleTest : public ::testing::Test {
 protected:
  zovtest::TPromptDouble prompts;
};

TEST_F(PromptDoubleTest, ReturnsQueuedAnswersInOrderAndRecordsEveryDialog) {
  prompts.QueueAnswer(TPromptAnswer::No);
  prompts.QueueText(QStringLiteral("12"));
  prompts.QueueFile(QStringLiteral("/tmp/a.dat"));
  prompts.QueueInputCancel();
  prompts.QueueAnswer(TPromptAnswer::Ok);
  TPrompt& prompt = prompts;
  EXPECT_EQ(prompt.AskYesNo(QStringLiteral("Вопрос"), QStringLiteral("Удалить?")), TPromptAnswer::No);
  QString value = QStringLiteral("1");
  EXPECT_TRUE(prompt.InputText(QStringLiteral("Ввод"), QStringLiteral("Адрес"), value));
  EXPECT_EQ(value, QStringLiteral("12"));
  EXPECT_EQ(prompt.OpenFile(QStringLiteral("Открыть"), QStringLiteral("/tmp"), QStringLiteral("*.dat")),
            QStringLiteral("/tmp/a.dat"));
  EXPECT_FALSE(prompt.InputText(QStringLiteral("Ввод"), QStringLiteral("Адрес"), value));
  EXPECT_EQ(value, QStringLiteral("12"));
  prompt.Warn(QStringLiteral("Внимание"), QStringLiteral("Нет связи"));
  EXPECT_EQ(prompts.PendingAnswers(), 0u);

  ASSERT_EQ(prompts.Records().size(), 5u);
  EXPECT_EQ(prompts.Records()[2].kind, zovtest::TPromptKind::OpenFile);
  EXPECT_EQ(prompts.Records()[2].value, QStringLiteral("/tmp"));
  const auto boxes = prompts.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Question);
  EXPECT_EQ(boxes[0].buttons, TPromptButtons::YesNo);
  EXPECT_EQ(boxes[1].icon, TPromptIcon::Warning);
  EXPECT_EQ(boxes[1].caption, QStringLiteral("Внимание"));
  EXPECT_EQ(boxes[1].text, QStringLiteral("Нет связи"));
}

TEST_F(PromptDoubleTest, AnUnexpectedDialogFailsTheTestAndGetsTheHarmlessAnswer) {
  TPrompt& prompt = prompts;
  TPromptAnswer answer = TPromptAnswer::Yes;
  EXPECT_NONFATAL_FAILURE(answer = prompt.AskYesNoCancel("c", QStringLiteral("Сохранить изменения?")),
                          "Сохранить изменения?");
  EXPECT_EQ(answer, TPromptAnswer::Cancel);
  EXPECT_NONFATAL_FAILURE(answer = prompt.AskYesNo("c", "q"), "no answer queued");
  EXPECT_EQ(answer, TPromptAnswer::No);
  EXPECT_NONFATAL_FAILURE(prompt.Error("c", QStringLiteral("Ошибка записи")), "Ошибка записи");
  QString file = QStringLiteral("x");
  EXPECT_NONFATAL_FAILURE(file = prompt.SaveFile("c", "/tmp", "*.dat", "dat"), "save file");
  EXPECT_TRUE(file.isEmpty());
}

TEST_F(PromptDoubleTest, AnAnswerOfTheWrongKindFails) {
  TPrompt& prompt = prompts;
  prompts.QueueAnswer(TPromptAnswer::Yes);
  QString value;
  bool accepted = true;
  EXPECT_NONFATAL_FAILURE(accepted = prompt.InputText("c", "l", value), "does not fit");
  EXPECT_FALSE(accepted);

  prompts.QueueAnswer(TPromptAnswer::Yes);  // not a button of an OK/Cancel box
  TPromptAnswer answer = TPromptAnswer::Ok;
  EXPECT_NONFATAL_FAILURE(answer = prompt.AskOkCancel("c", "t"), "not a button");
  EXPECT_EQ(answer, TPromptAnswer::Cancel);
}

// A notice needs no answer: it is recorded apart from the boxes and stays up until the program or
// the test closes it.
TEST_F(PromptDoubleTest, ANoticeIsRecordedAndStaysUpUntilClosed) {
  TPrompt& prompt = prompts;
  const auto first = prompt.Notice({TPromptIcon::Warning, TPromptButtons::Ok,
                                    QStringLiteral("Предупреждение!"), QStringLiteral("Первое")});
  const auto second = prompt.Notice(
      {TPromptIcon::Information, TPromptButtons::Ok, QStringLiteral("Сведения"), QStringLiteral("Второе")});
  EXPECT_EQ(prompts.NoticesUp(), 2u);
  second->Close();
  EXPECT_TRUE(first->Up());
  EXPECT_EQ(prompts.NoticesUp(), 1u);
  prompts.CloseNotices();
  EXPECT_FALSE(first->Up());
  EXPECT_EQ(prompts.NoticesUp(), 0u);
  EXPECT_TRUE(prompts.Boxes().empty());
  ASSERT_EQ(prompts.Records().size(), 2u);
  EXPECT_EQ(prompts.Records()[0].kind, zovtest::TPromptKind::Notice);
  EXPECT_EQ(prompts.Records()[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(prompts.Records()[0].caption, QStringLiteral("Предупреждение!"));
  EXPECT_EQ(prompts.Records()[1].text, QStringLiteral("Второе"));
}

TEST_F(PromptDoubleTest, AnswersLeftUnusedFailTheTest) {
  prompts.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_NONFATAL_FAILURE(prompts.CheckAllUsed(), "left unused");
  EXPECT_EQ(prompts.PendingAnswers(), 0u);
}

TEST(PromptAccessTest, TheDoubleIsInstalledAndNullRestoresTheQtPrompt) {
  EXPECT_EQ(&Prompt(), &zovtest::Prompts());
  SetPrompt(nullptr);
  EXPECT_NE(dynamic_cast<TQtPrompt*>(&Prompt()), nullptr);
  SetPrompt(&zovtest::Prompts());
}

}  // namespace

}  // namespace prompttest
