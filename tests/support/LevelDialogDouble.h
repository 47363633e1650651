#pragma once
// The access-level dialog for the channel list's tests: it keeps its level items, answers the
// showing with what the test queued (OK with a level and password, or Cancel), and records the
// selection it had when it was shown.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <utility>

#include "model/AccessLevelDialog.h"

namespace zovtest {

class TLevelDialogDouble final : public TAccessLevelDialog {
 public:
  TLevelDialogDouble()
      : items_{QStringLiteral("Потребитель (Пользователь)"), QStringLiteral("Продавец (Администратор)"),
               QStringLiteral("Системный уровень")} {}

  /// The next showing ends with OK after the user picked `level` and typed `password`.
  void QueueOk(int level, const QString& password) { answers_.push_back(std::make_pair(level, password)); }
  /// The next showing ends with Cancel.
  void QueueCancel() { answers_.push_back(std::nullopt); }

  int LevelItemCount() const override { return static_cast<int>(items_.size()); }
  void DeleteLevelItem(int index) override {
    if (index >= 0 && index < items_.size()) items_.removeAt(index);
    if (index_ >= items_.size()) index_ = -1;
  }
  int LevelItemIndex() const override { return index_; }
  void SetLevelItemIndex(int index) override { index_ = index < items_.size() ? index : -1; }
  QString PasswordText() const override { return password_; }
  bool ShowLevelDialog() override {
    ++shows_;
    shownIndex_ = index_;
    password_.clear();
    if (answers_.empty()) return false;
    const auto answer = answers_.front();
    answers_.pop_front();
    if (!answer) return false;
    SetLevelItemIndex(answer->first);
    password_ = answer->second;
    return true;
  }

  const QStringList& Items() const { return items_; }
  int Shows() const { return shows_; }
  /// The item selected when the dialog was last shown.
  int ShownIndex() const { return shownIndex_; }
  bool AllAnswersUsed() const { return answers_.empty(); }

 private:
  QStringList items_;
  int index_ = 0;
  int shownIndex_ = -1;
  int shows_ = 0;
  QString password_;
  std::deque<std::optional<std::pair<int, QString>>> answers_;
};

}  // namespace zovtest
