#include "support/PromptDouble.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace zovtest {

namespace {

QString KindText(TPromptKind kind) {
  switch (kind) {
    case TPromptKind::Box:
      return QStringLiteral("box");
    case TPromptKind::Input:
      return QStringLiteral("input");
    case TPromptKind::OpenFile:
      return QStringLiteral("open file");
    case TPromptKind::SaveFile:
      return QStringLiteral("save file");
    case TPromptKind::Folder:
      return QStringLiteral("folder");
    case TPromptKind::Notice:
      return QStringLiteral("notice");
  }
  return {};
}

QString Describe(const TPromptRecord& shown) {
  QString text = KindText(shown.kind);
  if (shown.kind == TPromptKind::Box || shown.kind == TPromptKind::Notice)
    text += QLatin1Char(' ') + ToText(shown.icon);
  return text + QStringLiteral(" \"") + shown.caption + QStringLiteral("\": \"") + shown.text +
         QLatin1Char('"');
}

/// A notice of the double: up until the test or the program closes it.
class TNoticeDouble final : public TPromptNotice {
 public:
  bool Up() const override { return up_; }
  void Close() override { up_ = false; }

 private:
  bool up_ = true;
};

bool Offers(TPromptButtons buttons, TPromptAnswer answer) {
  switch (buttons) {
    case TPromptButtons::Ok:
      return answer == TPromptAnswer::Ok;
    case TPromptButtons::YesNo:
      return answer == TPromptAnswer::Yes || answer == TPromptAnswer::No;
    case TPromptButtons::YesNoCancel:
      return answer != TPromptAnswer::Ok;
    case TPromptButtons::OkCancel:
      return answer == TPromptAnswer::Ok || answer == TPromptAnswer::Cancel;
  }
  return false;
}

}  // namespace

QString ToText(TPromptAnswer answer) {
  switch (answer) {
    case TPromptAnswer::Ok:
      return QStringLiteral("Ok");
    case TPromptAnswer::Cancel:
      return QStringLiteral("Cancel");
    case TPromptAnswer::Yes:
      return QStringLiteral("Yes");
    case TPromptAnswer::No:
      return QStringLiteral("No");
  }
  return {};
}

QString ToText(TPromptIcon icon) {
  switch (icon) {
    case TPromptIcon::None:
      return QStringLiteral("plain");
    case TPromptIcon::Information:
      return QStringLiteral("information");
    case TPromptIcon::Warning:
      return QStringLiteral("warning");
    case TPromptIcon::Error:
      return QStringLiteral("error");
    case TPromptIcon::Question:
      return QStringLiteral("question");
  }
  return {};
}

void TPromptDouble::QueueAnswer(TPromptAnswer answer) {
  queue_.push_back({TScriptKind::Answer, answer, {}});
}

void TPromptDouble::QueueAnswer(TPromptAnswer answer, std::function<void()> before) {
  queue_.push_back({TScriptKind::Answer, answer, {}, std::move(before)});
}

void TPromptDouble::QueueText(const QString& value) {
  queue_.push_back({TScriptKind::Text, {}, value});
}

void TPromptDouble::QueueInputCancel() {
  queue_.push_back({TScriptKind::InputCancel, {}, {}});
}

void TPromptDouble::QueueFile(const QString& path) {
  queue_.push_back({TScriptKind::File, {}, path});
}

std::vector<TPromptRecord> TPromptDouble::Boxes() const {
  std::vector<TPromptRecord> boxes;
  for (const TPromptRecord& record : records_)
    if (record.kind == TPromptKind::Box) boxes.push_back(record);
  return boxes;
}

void TPromptDouble::CheckAllUsed() {
  if (!queue_.empty())
    ADD_FAILURE() << queue_.size() << " queued prompt answer(s) left unused: the expected box never came";
  queue_.clear();
}

std::size_t TPromptDouble::NoticesUp() const {
  return static_cast<std::size_t>(
      std::count_if(notices_.begin(), notices_.end(), [](const auto& notice) { return notice->Up(); }));
}

QString TPromptDouble::NoticeTexts() const {
  QStringList texts;
  for (const TPromptRecord& record : records_)
    if (record.kind == TPromptKind::Notice) texts << record.text;
  return texts.join(QStringLiteral(" / "));
}

void TPromptDouble::CloseNotices() {
  for (const auto& notice : notices_) notice->Close();
  notices_.clear();
}

void TPromptDouble::Clear() {
  CloseNotices();
  queue_.clear();
  records_.clear();
  operator_ = {};
}

void TPromptDouble::SetOperator(std::function<std::optional<TPromptAnswer>(const TPromptRecord&)> answer) {
  operator_ = std::move(answer);
}

bool TPromptDouble::Take(std::initializer_list<TScriptKind> wanted, const TPromptRecord& shown,
                         TScript& step) {
  records_.push_back(shown);
  if (queue_.empty()) {
    ADD_FAILURE() << "Unexpected " << Describe(shown).toStdString() << " (no answer queued)";
    return false;
  }
  for (TScriptKind kind : wanted) {
    if (queue_.front().kind == kind) {
      step = queue_.front();
      queue_.pop_front();
      return true;
    }
  }
  ADD_FAILURE() << "The queued answer does not fit the " << Describe(shown).toStdString();
  queue_.pop_front();
  return false;
}

TPromptAnswer TPromptDouble::Box(const TPromptBox& box) {
  TPromptRecord shown{TPromptKind::Box, box.icon, box.buttons, box.caption, box.text, {}, {}};
  if (queue_.empty() && operator_) {
    records_.push_back(shown);
    const std::optional<TPromptAnswer> answer = operator_(shown);
    if (answer && Offers(box.buttons, *answer)) return *answer;
    ADD_FAILURE() << "The operator has no answer for the " << Describe(shown).toStdString();
    return EscapeAnswer(box.buttons);
  }
  TScript step{};
  if (!Take({TScriptKind::Answer}, shown, step)) return EscapeAnswer(box.buttons);
  if (!Offers(box.buttons, step.answer)) {
    ADD_FAILURE() << "Queued answer " << ToText(step.answer).toStdString() << " is not a button of the "
                  << Describe(shown).toStdString();
    return EscapeAnswer(box.buttons);
  }
  if (step.before) step.before();
  return step.answer;
}

bool TPromptDouble::InputText(const QString& caption, const QString& label, QString& value, QWidget*) {
  TPromptRecord shown{TPromptKind::Input, {}, {}, caption, label, value, {}};
  TScript step{};
  if (!Take({TScriptKind::Text, TScriptKind::InputCancel}, shown, step)) return false;
  if (step.kind == TScriptKind::InputCancel) return false;
  value = step.text;
  return true;
}

QString TPromptDouble::OpenFile(const TFileRequest& request) {
  TScript step{};
  if (!Take({TScriptKind::File},
            {TPromptKind::OpenFile, {}, {}, request.caption, {}, request.start, request.filter}, step))
    return {};
  return step.text;
}

QString TPromptDouble::SaveFile(const TFileRequest& request) {
  TScript step{};
  if (!Take({TScriptKind::File},
            {TPromptKind::SaveFile, {}, {}, request.caption, {}, request.start, request.filter,
             request.confirmOverwrite},
            step))
    return {};
  return step.text;
}

QString TPromptDouble::ChooseFolder(const QString& caption, const QString& start, QWidget*) {
  TScript step{};
  if (!Take({TScriptKind::File}, {TPromptKind::Folder, {}, {}, caption, {}, start, {}}, step)) return {};
  return step.text;
}

std::shared_ptr<TPromptNotice> TPromptDouble::Notice(const TPromptBox& box) {
  records_.push_back({TPromptKind::Notice, box.icon, TPromptButtons::Ok, box.caption, box.text, {}, {}});
  notices_.push_back(std::make_shared<TNoticeDouble>());
  return notices_.back();
}

TPromptDouble& Prompts() {
  static TPromptDouble prompts;
  return prompts;
}

}  // namespace zovtest
