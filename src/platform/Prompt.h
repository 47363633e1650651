#pragma once
// The one way the program talks to the user through boxes and dialogs: message boxes, questions,
// a line of input and the file and folder choosers. Forms never call Qt's dialogs themselves, so
// that tests can install a scripted prompt that records every box and answers it.

#include <QString>
#include <memory>

class QWidget;

enum class TPromptIcon { None, Information, Warning, Error, Question };
enum class TPromptButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class TPromptAnswer { Ok, Cancel, Yes, No };

/// One message box. The first button is the default one unless defaultAnswer names another.
struct TPromptBox {
  TPromptIcon icon = TPromptIcon::None;
  TPromptButtons buttons = TPromptButtons::Ok;
  QString caption;
  QString text;
  TPromptAnswer defaultAnswer = TPromptAnswer::Ok;  // used only when it is one of the box's buttons
  QWidget* parent = nullptr;                        // nullptr: the active window, else the main one
};

/// A file chooser. The filter is Qt's form ("Данные (*.dat);;Все файлы (*)") or the
/// "description|pattern|description|pattern" form of the system's texts; both are accepted.
struct TFileRequest {
  QString caption;
  QString start;  // folder, or for saving a folder with a suggested file name
  QString filter;
  QString defaultSuffix;  // appended on saving when the user typed a name without an extension
  QWidget* parent = nullptr;
  /// Saving: the chooser asks before an existing file is chosen. Off where the caller asks its own
  /// question, so that the user is not asked twice.
  bool confirmOverwrite = true;
};

/// A box shown without waiting for it (TPrompt::Notice).
class TPromptNotice {
 public:
  virtual ~TPromptNotice() = default;
  /// The user has not closed it yet.
  virtual bool Up() const = 0;
  /// Takes it away, as when the window it speaks for goes.
  virtual void Close() = 0;
};

class TPrompt {
 public:
  virtual ~TPrompt() = default;

  /// Shows a message box and returns the button pressed (closing the box counts as its
  /// Cancel, No or OK button, in that order of preference).
  virtual TPromptAnswer Box(const TPromptBox& box) = 0;
  /// A line of input; returns false when cancelled, and then leaves value unchanged.
  virtual bool InputText(const QString& caption, const QString& label, QString& value,
                         QWidget* parent = nullptr) = 0;
  /// The chosen existing file, or an empty text when cancelled.
  virtual QString OpenFile(const TFileRequest& request) = 0;
  /// The chosen file to write, or an empty text when cancelled.
  virtual QString SaveFile(const TFileRequest& request) = 0;
  /// The chosen folder, or an empty text when cancelled.
  virtual QString ChooseFolder(const QString& caption, const QString& start, QWidget* parent = nullptr) = 0;
  /// Shows a box with only "OK" and returns at once, with no event loop of its own: the work under
  /// way goes on while the box is up, and input may still reach the other windows. The box's parent
  /// names the window it speaks for: the box is placed over it, not made its child, so that it stays
  /// usable when that window is disabled. A prompt whose boxes
  /// do not wait (one that answers them at once) shows it as an ordinary box, gone when this returns.
  virtual std::shared_ptr<TPromptNotice> Notice(const TPromptBox& box);

  void Warn(const QString& caption, const QString& text, QWidget* parent = nullptr);
  void Info(const QString& caption, const QString& text, QWidget* parent = nullptr);
  void Error(const QString& caption, const QString& text, QWidget* parent = nullptr);
  /// A box without an icon.
  void Plain(const QString& caption, const QString& text, QWidget* parent = nullptr);
  TPromptAnswer AskYesNo(const QString& caption, const QString& text, QWidget* parent = nullptr);
  TPromptAnswer AskYesNoCancel(const QString& caption, const QString& text, QWidget* parent = nullptr);
  TPromptAnswer AskOkCancel(const QString& caption, const QString& text, QWidget* parent = nullptr);
  QString OpenFile(const QString& caption, const QString& folder, const QString& filter,
                   QWidget* parent = nullptr);
  QString SaveFile(const QString& caption, const QString& start, const QString& filter,
                   const QString& defaultSuffix, QWidget* parent = nullptr);
};

/// The prompt in force: the Qt one unless a test installed another.
TPrompt& Prompt();
/// Installs a prompt owned by the caller; nullptr restores the Qt one.
void SetPrompt(TPrompt* prompt);

/// The prompt of the desktop: QMessageBox, QInputDialog and QFileDialog with Russian buttons,
/// texts shown as plain text (a "<" in a meter's answer never turns into markup).
class TQtPrompt final : public TPrompt {
 public:
  using TPrompt::OpenFile;
  using TPrompt::SaveFile;
  TPromptAnswer Box(const TPromptBox& box) override;
  bool InputText(const QString& caption, const QString& label, QString& value,
                 QWidget* parent = nullptr) override;
  QString OpenFile(const TFileRequest& request) override;
  QString SaveFile(const TFileRequest& request) override;
  QString ChooseFolder(const QString& caption, const QString& start, QWidget* parent = nullptr) override;
  std::shared_ptr<TPromptNotice> Notice(const TPromptBox& box) override;
};

/// A filter in Qt's form. "description|pattern|..." pairs become "description (pattern);;...",
/// "*.*" becomes "*" (a file without an extension is a file too); a filter in Qt's form stays as it is.
QString QtFileFilter(const QString& filter);

/// The answer a box gives when it is closed without a button: Cancel, else No, else OK.
TPromptAnswer EscapeAnswer(TPromptButtons buttons);

/// Whether a box, notice or chooser of the desktop prompt is up: the keys the user types are meant
/// for it, not for a window beneath it that happens to hold the keyboard.
bool PromptWindowUp();
