#include "platform/Prompt.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <vector>

namespace {

std::atomic<TPrompt*> installedPrompt{nullptr};

TQtPrompt& QtPrompt() {
  static TQtPrompt prompt;
  return prompt;
}

QWidget* Owner(QWidget* parent) {
  if (parent != nullptr) return parent;
  if (QWidget* active = QApplication::activeWindow()) return active;
  // With no window of the program active, a box without an owner stands for the program's hidden
  // leader window, and a window manager may stack it under the main window, unseen.
  const QWidgetList tops = QApplication::topLevelWidgets();
  const auto main = std::find_if(tops.begin(), tops.end(), [](const QWidget* top) {
    return top->inherits("QMainWindow") && top->isVisible();
  });
  return main != tops.end() ? *main : nullptr;
}

QMessageBox::Icon QtIcon(TPromptIcon icon) {
  switch (icon) {
    case TPromptIcon::Information:
      return QMessageBox::Information;
    case TPromptIcon::Warning:
      return QMessageBox::Warning;
    case TPromptIcon::Error:
      return QMessageBox::Critical;
    case TPromptIcon::Question:
      return QMessageBox::Question;
    case TPromptIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

struct TButtonText {
  TPromptAnswer answer;
  QMessageBox::ButtonRole role;
  const char* text;
};

std::vector<TButtonText> ButtonsOf(TPromptButtons buttons) {
  const TButtonText ok{TPromptAnswer::Ok, QMessageBox::AcceptRole, "OK"};
  const TButtonText cancel{TPromptAnswer::Cancel, QMessageBox::RejectRole, "Отмена"};
  const TButtonText yes{TPromptAnswer::Yes, QMessageBox::YesRole, "Да"};
  const TButtonText no{TPromptAnswer::No, QMessageBox::NoRole, "Нет"};
  switch (buttons) {
    case TPromptButtons::YesNo:
      return {yes, no};
    case TPromptButtons::YesNoCancel:
      return {yes, no, cancel};
    case TPromptButtons::OkCancel:
      return {ok, cancel};
    case TPromptButtons::Ok:
      break;
  }
  return {ok};
}

void SetFileDialogLabels(QFileDialog& dialog, const QString& accept) {
  dialog.setLabelText(QFileDialog::Accept, accept);
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
}

/// Each time a folder has loaded, the columns of the dialog's detail view widen to their texts and
/// the dialog with them, within the screen: Qt sizes them for short names, sizes and a short date,
/// and a longer date showed as "16 Dec…:26:36".
void FitDetailColumns(QFileDialog& dialog) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (model == nullptr || view == nullptr) return;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, view] {
    QHeaderView* header = view->header();
    // The last column fills the view; measured alone it says what its texts need.
    const bool stretch = header->stretchLastSection();
    header->setStretchLastSection(false);
    int needed = 0;
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      view->resizeColumnToContents(column);
      needed += header->sectionSize(column);
    }
    header->setStretchLastSection(stretch);
    const int missing = needed - view->viewport()->width();
    if (missing <= 0) return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen())
      width = std::min(
          width, screen->availableGeometry().width() - (dialog.frameGeometry().width() - dialog.width()));
    dialog.resize(std::max(width, dialog.width()), dialog.height());
  });
}

/// A box that closes itself: it is up while it is shown, and gone once the user closed it.
class TQtNotice final : public TPromptNotice {
 public:
  explicit TQtNotice(QMessageBox* box) : box_(box) {}
  bool Up() const override { return box_ != nullptr && box_->isVisible(); }
  void Close() override {
    if (box_ != nullptr) box_->close();
  }

 private:
  QPointer<QMessageBox> box_;
};

/// Keeps a notice in front of the program's other windows while it is up: work going on beneath it
/// raises its own windows (a progress window at each step, the owner at each step's end), and a
/// notice buried under them looks gone though nobody answered it. A modal question of that work
/// stays in front of the notice: it is what the work waits for.
class TNoticeInFront final : public QObject {
 public:
  explicit TNoticeInFront(QMessageBox* notice) : QObject(notice), notice_(notice) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ZOrderChange && event->type() != QEvent::WindowActivate) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr || !window->isWindow() || window == notice_ || !notice_->isVisible()) return false;
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) return false;
    if (QApplication::activeModalWidget() != nullptr) return false;
    notice_->raise();
    return false;
  }

 private:
  QMessageBox* notice_;
};

/// Marks the prompt's windows, so that PromptWindowUp finds them among the program's windows.
const char* const PromptWindowProperty = "zovPromptWindow";

/// A box the user is to answer takes the keyboard when it shows: it asks the window manager to
/// activate it (with none, it takes the input focus itself), and its default button has the focus.
/// Left to the window manager, a box could come up while the keys still went to the window beneath
/// it: a progress window whose one button is "Отмена", pressed by the Return meant for the box.
class TTakeKeyboardOnShow final : public QObject {
 public:
  TTakeKeyboardOnShow(QWidget* box, QWidget* focus) : QObject(box), box_(box), focus_(focus) {
    box->setProperty(PromptWindowProperty, true);
    box->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::Show) {
      box_->raise();
      box_->activateWindow();
      if (focus_ != nullptr) focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    return false;
  }

 private:
  QWidget* box_;
  QPointer<QWidget> focus_;
};

QString RunFileDialog(QFileDialog& dialog) {
  new TTakeKeyboardOnShow(&dialog, nullptr);
  FitDetailColumns(dialog);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

TPrompt& Prompt() {
  TPrompt* prompt = installedPrompt.load();
  return prompt ? *prompt : QtPrompt();
}

void SetPrompt(TPrompt* prompt) {
  installedPrompt.store(prompt);
}

TPromptAnswer EscapeAnswer(TPromptButtons buttons) {
  switch (buttons) {
    case TPromptButtons::YesNoCancel:
    case TPromptButtons::OkCancel:
      return TPromptAnswer::Cancel;
    case TPromptButtons::YesNo:
      return TPromptAnswer::No;
    case TPromptButtons::Ok:
      break;
  }
  return TPromptAnswer::Ok;
}

void TPrompt::Warn(const QString& caption, const QString& text, QWidget* parent) {
  Box({TPromptIcon::Warning, TPromptButtons::Ok, caption, text, TPromptAnswer::Ok, parent});
}

void TPrompt::Info(const QString& caption, const QString& text, QWidget* parent) {
  Box({TPromptIcon::Information, TPromptButtons::Ok, caption, text, TPromptAnswer::Ok, parent});
}

void TPrompt::Error(const QString& caption, const QString& text, QWidget* parent) {
  Box({TPromptIcon::Error, TPromptButtons::Ok, caption, text, TPromptAnswer::Ok, parent});
}

void TPrompt::Plain(const QString& caption, const QString& text, QWidget* parent) {
  Box({TPromptIcon::None, TPromptButtons::Ok, caption, text, TPromptAnswer::Ok, parent});
}

std::shared_ptr<TPromptNotice> TPrompt::Notice(const TPromptBox& box) {
  /// The box this prompt showed is answered by the time Box returns.
  class TGone final : public TPromptNotice {
   public:
    bool Up() const override { return false; }
    void Close() override {}
  };
  TPromptBox shown = box;
  shown.buttons = TPromptButtons::Ok;
  shown.defaultAnswer = TPromptAnswer::Ok;
  Box(shown);
  return std::make_shared<TGone>();
}

TPromptAnswer TPrompt::AskYesNo(const QString& caption, const QString& text, QWidget* parent) {
  return Box({TPromptIcon::Question, TPromptButtons::YesNo, caption, text, TPromptAnswer::Yes, parent});
}

TPromptAnswer TPrompt::AskYesNoCancel(const QString& caption, const QString& text, QWidget* parent) {
  return Box({TPromptIcon::Question, TPromptButtons::YesNoCancel, caption, text, TPromptAnswer::Yes, parent});
}

TPromptAnswer TPrompt::AskOkCancel(const QString& caption, const QString& text, QWidget* parent) {
  return Box({TPromptIcon::Question, TPromptButtons::OkCancel, caption, text, TPromptAnswer::Ok, parent});
}

QString TPrompt::OpenFile(const QString& caption, const QString& folder, const QString& filter,
                          QWidget* parent) {
  return OpenFile(TFileRequest{caption, folder, filter, {}, parent});
}

QString TPrompt::SaveFile(const QString& caption, const QString& start, const QString& filter,
                          const QString& defaultSuffix, QWidget* parent) {
  return SaveFile(TFileRequest{caption, start, filter, defaultSuffix, parent});
}

TPromptAnswer TQtPrompt::Box(const TPromptBox& box) {
  QMessageBox dialog(QtIcon(box.icon), box.caption, box.text, QMessageBox::NoButton, Owner(box.parent));
  dialog.setTextFormat(Qt::PlainText);
  const std::vector<TButtonText> buttons = ButtonsOf(box.buttons);
  const TPromptAnswer escape = EscapeAnswer(box.buttons);
  std::vector<QAbstractButton*> made;
  for (const TButtonText& button : buttons) {
    QPushButton* made_button = dialog.addButton(QString::fromUtf8(button.text), button.role);
    made.push_back(made_button);
    if (button.answer == escape) dialog.setEscapeButton(made_button);
  }
  auto* defaultButton = static_cast<QPushButton*>(made.front());
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].answer == box.defaultAnswer) defaultButton = static_cast<QPushButton*>(made[i]);
  dialog.setDefaultButton(defaultButton);
  new TTakeKeyboardOnShow(&dialog, defaultButton);
  dialog.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (dialog.clickedButton() == made[i]) return buttons[i].answer;
  return escape;
}

std::shared_ptr<TPromptNotice> TQtPrompt::Notice(const TPromptBox& box) {
  // No parent: a child window is disabled with its parent, and the window a notice speaks for is
  // often disabled by the very work the notice is about. The box sits over that window instead.
  auto* dialog = new QMessageBox(QtIcon(box.icon), box.caption, box.text, QMessageBox::NoButton);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::NonModal);
  dialog->setTextFormat(Qt::PlainText);
  QPushButton* ok = dialog->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  dialog->setDefaultButton(ok);
  dialog->setEscapeButton(ok);
  QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  if (QWidget* over = Owner(box.parent)) {
    dialog->adjustSize();
    dialog->move(over->window()->frameGeometry().center() - dialog->rect().center());
  }
  new TNoticeInFront(dialog);
  new TTakeKeyboardOnShow(dialog, ok);
  dialog->show();
  return std::make_shared<TQtNotice>(dialog);
}

bool TQtPrompt::InputText(const QString& caption, const QString& label, QString& value, QWidget* parent) {
  QInputDialog dialog(Owner(parent));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(caption);
  dialog.setLabelText(label);
  dialog.setTextValue(value);
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("Отмена"));
  new TTakeKeyboardOnShow(&dialog, nullptr);
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue();
  return true;
}

QString TQtPrompt::OpenFile(const TFileRequest& request) {
  QFileDialog dialog(Owner(request.parent), request.caption, request.start, QtFileFilter(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  SetFileDialogLabels(dialog, QStringLiteral("Открыть"));
  return RunFileDialog(dialog);
}

QString TQtPrompt::SaveFile(const TFileRequest& request) {
  QFileDialog dialog(Owner(request.parent), request.caption, request.start, QtFileFilter(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QString suffix = request.defaultSuffix;
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  SetFileDialogLabels(dialog, QStringLiteral("Сохранить"));
  return RunFileDialog(dialog);
}

QString TQtPrompt::ChooseFolder(const QString& caption, const QString& start, QWidget* parent) {
  QFileDialog dialog(Owner(parent), caption, start);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  SetFileDialogLabels(dialog, QStringLiteral("Выбрать"));
  return RunFileDialog(dialog);
}

bool PromptWindowUp() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
    return window->isVisible() && window->property(PromptWindowProperty).toBool();
  });
}

QString QtFileFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    if (description.isEmpty() && parts.value(i + 1).trimmed().isEmpty()) continue;  // a trailing "|"
    QStringList patterns = parts.value(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    patterns.removeAll(QString());
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // Qt filters by the patterns in the description's last parentheses; the pattern part is the
    // one that counts, so a pattern list already written into the description is replaced by it.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)$"));
    description.remove(shownPatterns);
    const QString item = (description.isEmpty() ? QString() : description + QLatin1Char(' ')) +
                         QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    filters << item;
  }
  return filters.join(QStringLiteral(";;"));
}
