#pragma once
// The bench form's log as a test reads it: one entry a line, its time stamp ("[hh:nn:ss] ") removed.

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include "bench/CntTestNSetupFrm.h"

namespace benchformtest {

/// The lines of `form`'s log; with `redOnly`, only those written in red (the run's errors).
inline QStringList LogLines(const TCntTestNSetupForm& form, bool redOnly = false) {
  QStringList lines;
  for (QTextBlock block = form.LogsMemo->document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    if (text.isEmpty() || block.begin() == block.end()) continue;
    if (redOnly && block.begin().fragment().charFormat().foreground().color() != TCntTestNSetupForm::clRed)
      continue;
    const qsizetype end = text.indexOf(QStringLiteral("] "));
    lines << (end >= 0 ? text.mid(end + 2) : text);
  }
  return lines;
}

}  // namespace benchformtest
