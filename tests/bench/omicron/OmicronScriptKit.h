// The bench form on the simulated test set (the pulse tests' fixture) with the files of an OMICRON
// run written into the program folder: the bench configuration, the script list and the scripts,
// in Windows-1251 as the laboratory writes them.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "OmicronPulseKit.h"
#include "platform/Win1251.h"

namespace omicronscripttest {

class TOmicronScriptForm : public omicronpulsetest::TOmicronForm {
 protected:
  /// Writes `text` (lines joined with CR LF) to a file below the program folder; its full path.
  QString WriteFile(const QString& relative, const QStringList& lines) {
    const QString path = Home.File(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(EncodeWin1251(lines.join(QStringLiteral("\r\n"))));
    return path;
  }
  /// The script list of the program folder.
  void WriteList(const QStringList& lines) { WriteFile(QStringLiteral("Scripts/NamesScripts.csv"), lines); }
  /// Every line the log holds that starts with `prefix`.
  QStringList LogLinesStarting(const QString& prefix) const {
    QStringList found;
    for (const QString& line : LogLines())
      if (line.startsWith(prefix)) found << line;
    return found;
  }
  /// The script lines handed to the interpreter are recorded instead of run.
  QStringList& RecordScriptLines(int result = 0) {
    Form.VerificationCalls.ExecuteScriptLine = [this, result](const QString& line) {
      ran_ << line;
      return line.startsWith(QStringLiteral("stop")) ? -5 : result;
    };
    return ran_;
  }

 private:
  QStringList ran_;
};

}  // namespace omicronscripttest
