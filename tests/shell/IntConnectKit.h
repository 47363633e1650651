#pragma once
// The update dialog with a real main window behind it, in a fresh program folder, and what its tests
// need around the outside client: putting a client beside the program, running "Соединится" to its
// message box, and looking at processes through /proc.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "shell/IntConnect.h"
#include "shell/MainWForm.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace intconnecttest {

inline constexpr int Patience = 30000;  // ms; only a failing test waits this long
inline const QString Success = QStringLiteral("Обновления получены и сохранены успешно.");
inline const QString Failure = QStringLiteral("Ошибка соединения!");

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// Copies a program to `target` and makes it executable.
inline bool InstallProgram(const QString& source, const QString& target) {
  QFile::remove(target);
  return QFile::copy(source, target) &&
         QFile::setPermissions(target,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

/// True while the process exists and is not a zombie.
inline bool ProcessAlive(qint64 pid) {
  const QByteArray status = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
  if (status.isEmpty()) return false;
  // The state follows the command name in parentheses, which may itself hold blanks.
  const qsizetype close = status.lastIndexOf(')');
  return close < 0 || close + 2 >= status.size() || status.at(close + 2) != 'Z';
}

/// The processes whose parent is `pid`.
inline QList<qint64> ChildrenOf(qint64 pid) {
  QList<qint64> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 id = entry.toLongLong(&number);
    if (!number) continue;
    for (const QByteArray& line : ReadAll(QStringLiteral("/proc/%1/status").arg(id)).split('\n'))
      if (line.startsWith("PPid:") && line.mid(5).trimmed().toLongLong() == pid) children << id;
  }
  return children;
}

/// The ids of the processes whose command line contains `text`.
inline QList<qint64> ProcessesWithCommandLine(const QByteArray& text) {
  QList<qint64> found;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 id = entry.toLongLong(&number);
    if (number && ReadAll(QStringLiteral("/proc/%1/cmdline").arg(id)).contains(text)) found << id;
  }
  return found;
}

class TConnectServerFixture : public ::testing::Test {
 protected:
  TConnectServerFixture() {
    zovtest::Prompts().Clear();
    main_ = std::make_unique<TMainForm>();
    MainForm = main_.get();
    dialog_ = std::make_unique<TConnectServer>();
  }
  ~TConnectServerFixture() override {
    dialog_.reset();
    main_.reset();
  }
  void TearDown() override { zovtest::Prompts().CheckAllUsed(); }

  TIntConnect& Record() { return main_->IntConnect; }
  TConnectServer& Dialog() { return *dialog_; }
  QString ClientPath() const { return home_.File(QString::fromLatin1(FtpClientName)); }

  /// Puts the record into the main window and shows the dialog anew, as the main window opens it.
  void ShowWith(const TIntConnect& record) {
    Record() = record;
    dialog_->hide();
    dialog_->show();
  }

  /// Presses "Соединится" and waits until the run's message box was answered; the box's text, or
  /// nothing when no run ended.
  std::optional<QString> Connect() {
    QSignalSpy finished(dialog_.get(), &TConnectServer::DownloadFinished);
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    const std::size_t boxesBefore = zovtest::Prompts().Boxes().size();
    QTest::mouseClick(dialog_->Button1, Qt::LeftButton);
    if (finished.isEmpty() && !finished.wait(Patience)) return std::nullopt;
    const auto boxes = zovtest::Prompts().Boxes();
    if (boxes.size() != boxesBefore + 1) return std::nullopt;
    EXPECT_EQ(boxes.back().icon, TPromptIcon::None);
    EXPECT_EQ(finished.first().at(0).toBool(), boxes.back().text == Success);
    return boxes.back().text;
  }

  zovtest::TFreshHome home_;
  std::unique_ptr<TMainForm> main_;
  std::unique_ptr<TConnectServer> dialog_;
};

}  // namespace intconnecttest
