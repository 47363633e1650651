// The operator's log: time-stamped lines in the memo, each in its colour, and in the run's log
// file while a run is under way.
#include <QScrollBar>
#include <QTextCursor>
#include <QPlainTextEdit>

#include "bench/CntTestNSetupFrm.h"
#include "comm/ClsAnyFile.h"
#include "platform/DateTime.h"

const QColor TCntTestNSetupForm::clWindowText(0, 0, 0);
const QColor TCntTestNSetupForm::clGreen(0, 128, 0);
const QColor TCntTestNSetupForm::clOlive(128, 128, 0);
const QColor TCntTestNSetupForm::clRed(255, 0, 0);
const QColor TCntTestNSetupForm::clBlue(0, 0, 255);

namespace {

/// "5.03.2024 09:07:03.045": day without a leading zero, milliseconds always three digits.
QString LogStamp(TDateTime now) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(now, year, month, day, hour, minute, second, ms);
  return QString::asprintf("%d.%02d.%04d %02d:%02d:%02d.%03d", day, month, year, hour, minute, second, ms);
}

}  // namespace

void TCntTestNSetupForm::AddLog(const QString& text, bool newLine, const QColor& color) {
  const QString line = QStringLiteral("[") + LogStamp(Now()) + QStringLiteral("] ") + text;

  QTextCursor cursor(LogsMemo->document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(color);
  // Each line is a paragraph of its own; the new-line flag leaves an empty one before it. One edit
  // block lays the memo out once per line instead of once per paragraph.
  const bool empty = LogsMemo->document()->isEmpty();
  cursor.beginEditBlock();
  if (!empty) cursor.insertBlock();
  if (newLine) cursor.insertBlock();
  cursor.insertText(line, format);
  cursor.endEditBlock();
  // Bringing the end into view lays out the whole visible page: a burst of lines between two turns
  // of the event loop (every wait pumps it) moves the view once.
  if (!LogScrollPending) {
    LogScrollPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          LogScrollPending = false;
          LogsMemo->moveCursor(QTextCursor::End);
          LogsMemo->ensureCursorVisible();
        },
        Qt::QueuedConnection);
  }

  // A failed write leaves the line in the memo only and the run goes on; but the file is the run's
  // record of what it did to the meters, so the operator learns once that it is short of lines.
  if (RunLogFile != nullptr && RunLogFile->IsOpen()) {
    const QByteArray bytes = ((newLine ? QStringLiteral("\r\n") : QString()) + line + QStringLiteral("\r\n")).toUtf8();
    if (!RunLogFile->Write(bytes.constData(), static_cast<std::uint32_t>(bytes.size())) && !RunLogWriteFailed) {
      RunLogWriteFailed = true;
      const QString text = QStringLiteral("Не удалось записать строку в файл журнала ") + RunLogFile->FileName() +
                           QStringLiteral(": полный журнал есть только на экране");
      LogError(text, true);
      TellAfterRun(text);
    }
  }
}

void TCntTestNSetupForm::AttachRunLog(ClsAnyFile* file) {
  RunLogFile = file;
  RunLogWriteFailed = false;
}

void TCntTestNSetupForm::LogError(const QString& text, bool sound) {
  if (sound) PlaySoundFile(QStringLiteral("WarningSound.wav"));
  AddLog(text, true, clRed);
}

void TCntTestNSetupForm::LogReminder(const QString& text) {
  PlaySoundFile(QStringLiteral("reminder.wav"));
  AddLog(text, false, clBlue);
}
