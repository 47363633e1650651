#pragma once
// The scripted prompt of the tests: records every box and dialog and answers it from a queue the
// test fills beforehand. A box the test did not expect fails the test and gets the harmless answer
// (Cancel, No, an empty file name) instead of waiting for a user who is not there. A notice (a box
// shown without waiting) needs no answer: it is recorded and stays up until the test closes it.

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Prompt.h"

namespace zovtest {

enum class TPromptKind { Box, Input, OpenFile, SaveFile, Folder, Notice };

/// What one box or dialog showed.
struct TPromptRecord {
  TPromptKind kind = TPromptKind::Box;
  TPromptIcon icon = TPromptIcon::None;         // boxes and notices only
  TPromptButtons buttons = TPromptButtons::Ok;  // boxes and notices only
  QString caption;
  QString text;    // the box's text, the input's label
  QString value;   // the input's initial value, the chooser's start folder
  QString filter;  // the file chooser's filter as given
  bool confirmOverwrite = true;  // the save chooser asks before it returns an existing file
};

class TPromptDouble final : public TPrompt {
 public:
  using TPrompt::OpenFile;
  using TPrompt::SaveFile;

  /// The answer for the next message box (OK for one that only informs).
  void QueueAnswer(TPromptAnswer answer);
  /// The same, with what the user does before answering (switches a bench over, say), run when the
  /// box is shown.
  void QueueAnswer(TPromptAnswer answer, std::function<void()> before);
  /// The next InputText is confirmed with this value.
  void QueueText(const QString& value);
  /// The next InputText is cancelled.
  void QueueInputCancel();
  /// The next file or folder chooser returns this path (an empty path = cancelled).
  void QueueFile(const QString& path);
  /// An operator who answers the message boxes that come while no answer is queued (a long run
  /// whose boxes depend on what the bench shows): it acts and gives the answer, or nothing when
  /// the box is not one it expects (which fails the test as an unqueued box does). Clear drops it.
  void SetOperator(std::function<std::optional<TPromptAnswer>(const TPromptRecord&)> answer);

  /// Every box and dialog shown since the last Clear, oldest first.
  const std::vector<TPromptRecord>& Records() const { return records_; }
  /// The message boxes only.
  std::vector<TPromptRecord> Boxes() const;
  /// Answers queued and not used yet.
  std::size_t PendingAnswers() const { return queue_.size(); }
  /// The notices still up: shown, and closed neither by the test nor by the program.
  std::size_t NoticesUp() const;
  /// The texts of the notices shown since the last Clear, oldest first, joined by " / ".
  QString NoticeTexts() const;
  /// The user closes every notice that is up.
  void CloseNotices();
  /// Fails the current test when answers are left over, then drops them.
  void CheckAllUsed();
  /// Forgets records and queued answers; the notices up are closed.
  void Clear();

  TPromptAnswer Box(const TPromptBox& box) override;
  bool InputText(const QString& caption, const QString& label, QString& value,
                 QWidget* parent = nullptr) override;
  QString OpenFile(const TFileRequest& request) override;
  QString SaveFile(const TFileRequest& request) override;
  QString ChooseFolder(const QString& caption, const QString& start, QWidget* parent = nullptr) override;
  std::shared_ptr<TPromptNotice> Notice(const TPromptBox& box) override;

 private:
  enum class TScriptKind { Answer, Text, InputCancel, File };
  struct TScript {
    TScriptKind kind;
    TPromptAnswer answer = TPromptAnswer::Ok;
    QString text;
    std::function<void()> before = {};
  };
  /// The next scripted step when it is one of the wanted kinds; otherwise fails the test.
  bool Take(std::initializer_list<TScriptKind> wanted, const TPromptRecord& shown, TScript& step);

  std::deque<TScript> queue_;
  std::vector<TPromptRecord> records_;
  std::vector<std::shared_ptr<TPromptNotice>> notices_;
  std::function<std::optional<TPromptAnswer>(const TPromptRecord&)> operator_;
};

/// The prompt double installed by the test main.
TPromptDouble& Prompts();

/// Readable names for failure messages.
QString ToText(TPromptAnswer answer);
QString ToText(TPromptIcon icon);

}  // namespace zovtest
