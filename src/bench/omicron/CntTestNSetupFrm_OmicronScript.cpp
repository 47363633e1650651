// The script of an OMICRON run: chosen by the meters' series, nominal voltage and class through the
// script list (or the one the operator picked), read and walked line by line. Comments are logged,
// section headers run or skip their section by the test selection, every other line goes to the
// command interpreter.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronTextFile.h"
#include "model/Allchannels.h"
#include "platform/Clock.h"
#include "platform/FileNameParts.h"
#include "platform/ProgramFolder.h"

namespace {

struct TSection {
  const char16_t* text;
  const char16_t* caption;
};
const TSection Sections[] = {
    {u"StartAmparage", u"Проверка стартового тока"},
    {u"Samohod", u"Проверка отсутствия самохода"},
    {u"AmparageMeasurementError", u"Проверка измерения тока"},
    {u"VoltageMeasurementError", u"Проверка измерения напряжения"},
    {u"PowerMeasurementError:0", u"Проверка измерения активной энергии"},
    {u"PowerMeasurementError:1", u"Проверка измерения реактивной энергии"},
};

enum class TLineKind { Empty, Comment, Header, Command };

TLineKind KindOf(const QString& line) {
  if (line.isEmpty()) return TLineKind::Empty;
  if (line.contains(u'#')) return TLineKind::Comment;
  if (line.contains(QStringLiteral("test"))) return TLineKind::Header;
  return TLineKind::Command;
}

/// The section index of a header line; -1 for a name outside the table (an empty name included).
int SectionOfHeader(const QString& line) {
  const qsizetype from = line.indexOf(QStringLiteral("test")) + 5;
  const qsizetype close = line.indexOf(u')');
  const QString name = close > from ? line.mid(from, close - from) : QString();
  if (name.isEmpty()) return -1;
  for (int index = 0; index < static_cast<int>(std::size(Sections)); ++index)
    if (name.contains(QStringView(Sections[index].text))) return index;
  return -1;
}

/// The key of the script list for the meters on the bench.
QString ScriptKey(bool q92, bool nominal230, bool class05) {
  if (q92) return nominal230 ? QStringLiteral("Q_92_230_05") : QStringLiteral("Q_92_57_05");
  if (!nominal230) return QStringLiteral("Q_64_57_02");
  return class05 ? QStringLiteral("Q_64_230_05") : QStringLiteral("Q_64_230_02");
}

/// A name of the script list may name a file in a sub-folder of "Scripts" ('\' or '/' between the
/// parts), nothing outside it.
bool ScriptNameAcceptable(const QString& name, const QString& path) {
  if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) return false;
  for (const QChar c : name)
    if (c.unicode() < 32 || c.unicode() == 127) return false;
  QString parts = name;
  parts.replace(u'\\', u'/');
  if (parts.split(u'/').contains(QStringLiteral(".."))) return false;
  return IsInsideFolder(path, ProgramPath(QStringLiteral("Scripts")));
}

}  // namespace

bool TCntTestNSetupForm::RunOmicronScript() {
  ScriptStartTime = Clock().SteadyMs();
  // The list's choice holds for this run only: the next run chooses again for its own meters.
  QString scriptPath = ScriptFileName;
  if (!UseChosenScript) {
    WorkList.clear();
    const QString key = ScriptKey(IsSeriesQ92, IsNominal230, IsClass05);
    QString reason;
    if (!LoadOmicronTextFile(ProgramPath(QStringLiteral("Scripts/NamesScripts.csv")), WorkList, reason)) return false;
    QString name;
    bool found = false;
    for (const QString& line : WorkList) {
      if (!line.contains(key)) continue;
      const qsizetype colon = line.indexOf(u':');
      name = colon < 0 ? line : line.mid(colon + 1);
      found = true;
    }
    if (!found) {
      AddLog(QStringLiteral("Файл  отсутствует."), false, clWindowText);
      return false;
    }
    scriptPath = ProgramPath(QStringLiteral("Scripts/") + name + QStringLiteral(".csv"));
    if (!ScriptNameAcceptable(name, scriptPath)) {
      LogError(QStringLiteral("Недопустимое имя скрипта: ") + name, true);
      return false;
    }
    AddLog(QStringLiteral("Подгружаем файл ") + name + QStringLiteral(".csv"), false, clWindowText);
  }

  WorkList.clear();
  QString reason;
  if (!LoadOmicronTextFile(scriptPath, WorkList, reason)) {
    AddLog(QStringLiteral("Нет файла скрипта"), false, clWindowText);
    return false;
  }
  AddLog(QStringLiteral("Начинаю считывать скрипт."), false, clWindowText);

  TAllChannelsZovSc* channels = GetChannels();
  // The list is walked by copy: a command may reuse WorkList.
  const QStringList lines = WorkList;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const TLineKind kind = KindOf(line);
    if (kind == TLineKind::Empty) continue;
    AddLog(QStringLiteral("Считали строчку <<") + line + QStringLiteral(">>."), false, clWindowText);
    if (kind == TLineKind::Comment) continue;
    if (kind == TLineKind::Header) {
      CurrentSection = SectionOfHeader(line);
      const bool selected = CurrentSection >= 0 && CurrentSection < OmicronTestMask.size() &&
                            OmicronTestMask[CurrentSection] != u'0';
      if (!selected) {
        // A section ends at the next header only: a comment holding "test" does not end it.
        while (i + 1 < lines.size() && KindOf(lines[i + 1]) != TLineKind::Header) ++i;
        continue;
      }
      OmicronSectionsRun.push_back(CurrentSection);
      AddLog(QString::fromUtf16(Sections[CurrentSection].caption), false, clWindowText);
      continue;
    }

    if (RunCancelled || CancelRequested) {
      if (channels) channels->EndProgress();
      return false;
    }
    if (channels) {
      int position = 0;
      if (ProgressMaximum != 0) {
        ScriptElapsed = Clock().SteadyMs() - ScriptStartTime;
        position = static_cast<int>(std::min<std::int64_t>(std::abs(ScriptElapsed), std::numeric_limits<int>::max()));
      }
      channels->SetProgress(ProgressText, position);
    }
    if (VerificationCalls.ExecuteScriptLine(line) == -5) {
      ErrorPanelOmikron->hide();
      return false;
    }
  }
  AddLog(QStringLiteral("Скрипт закончился"), false, clWindowText);
  return true;
}
