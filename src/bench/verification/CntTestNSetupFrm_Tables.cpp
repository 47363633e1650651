// The test tables of a verification run: which file a test kind reads for the first bound meter,
// the reading of the file into the kind's table, and the first rows and the no-creep duration the
// bench tests and the protocol take from them.
#include <QFile>

#include <cmath>

#include "bench/CntTestNSetupFrm.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/TextLines.h"
#include "platform/Win1251.h"

namespace {

const char* const DirectionWords[4] = {"APLUS", "AMINUS", "RPLUS", "RMINUS"};

/// The test word of a kind with a table; nullptr for the others.
const char* TestWord(int kind) {
  if (kind >= 0 && kind <= 3) return "StartI";
  if (kind >= 4 && kind <= 7) return "ShuntRun";
  if (kind == 8) return "Curr";
  if (kind == 9) return "Volt";
  if (kind >= 10 && kind <= 13) return "Energy";
  if (kind >= 16 && kind <= 19) return "Power";
  return nullptr;
}

/// The n-th kind of a group of four takes the n-th direction word: groups start at 0, 4, 10 and 16.
int Direction(int kind) { return kind >= 16 ? kind - 16 : kind >= 10 ? kind - 10 : kind % 4; }

/// Energy and power errors depend on the run mode and the accuracy class.
bool IsErrorKind(int kind) { return (kind >= 10 && kind <= 13) || (kind >= 16 && kind <= 19); }

QString SeriesWord(int family) {
  switch (family) {
    case 1:
      return QStringLiteral("Q56");
    case 7:
      return QStringLiteral("Q92");
    default:
      return QStringLiteral("Q48");
  }
}

/// "_10" for class 1, "_05" for 0.5, "_02" for 0.2: the active class also names the reactive kinds.
QString ClassSuffix(double activeClass) {
  const QString text = FloatToStr(activeClass);
  if (activeClass >= 1) return QStringLiteral("_") + text + QStringLiteral("0");
  return QStringLiteral("_0") + text.right(1);
}

const TpovTable& NoTable() {
  static const TpovTable empty;
  return empty;
}

}  // namespace

QString TCntTestNSetupForm::TestTableFileName(const TDevInfo& info, int kind, bool acceptance) {
  const char* word = TestWord(kind);
  if (word == nullptr) return QString();
  const int family = info.GetFamily();
  QString name;
  if (IsErrorKind(kind)) name += acceptance ? QStringLiteral("PSI") : QStringLiteral("Pover");
  name += QLatin1String(word) + SeriesWord(family);
  name += QStringLiteral("_") + QString::number(static_cast<long long>(std::trunc(info.GetNominalVoltage())));
  if (IsErrorKind(kind)) name += ClassSuffix(info.GetActiveAccuracyClass());
  if (family == 7 && info.GetNominalCurrent() > 1) name += QStringLiteral("_05");
  if (kind != 8 && kind != 9) name += QLatin1String(DirectionWords[Direction(kind)]);
  return name + QStringLiteral(".csv");
}

const TpovTable& TCntTestNSetupForm::LoadTestTable(const TSchZovSc& meter, int kind, bool acceptance) {
  const QString name = TestTableFileName(meter.DevInfo, kind, acceptance);
  if (name.isEmpty()) {
    if (kind >= 0 && kind < TestTableKinds) {
      TestTables[static_cast<std::size_t>(kind)].clear();
      return TestTables[static_cast<std::size_t>(kind)];
    }
    return NoTable();
  }
  TpovTable& table = TestTables[static_cast<std::size_t>(kind)];
  const QString path = ProgramPath(QStringLiteral("TablesTests/") + name);
  AddLog(QStringLiteral("Таблица тестов загружается из файла ") + path, false, clWindowText);
  QString error;
  if (!ReadTestTableFile(table, path, error)) table.clear();
  if (table.empty())
    AddLog(QStringLiteral("Не удалось получить таблицу поверки! [") + error + QStringLiteral("]"), false, clWindowText);
  return table;
}

bool TCntTestNSetupForm::ReadTestTableFile(TpovTable& table, const QString& path, QString& error) {
  QFile file(path);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    error = QStringLiteral("Не удалось считать данные из файла! : ") + path;
    return false;
  }
  const QStringList lines = SplitTextLines(DecodeWin1251(bytes));
  if (lines.isEmpty()) {
    error = QStringLiteral("Файл пуст! : ") + path;
    return false;
  }
  table.clear();
  for (const QString& line : lines) {
    AddLog(line, false, clWindowText);
    if (line.contains(QStringLiteral("frequency_counter_configuration("))) {
      ParseFrequencyCounterConfig(line, true);
      // The counter reports its own failure; the table goes on either way.
      if (VerificationCalls.ConnectFrequencyCounter) VerificationCalls.ConnectFrequencyCounter(true);
      continue;
    }
    if (line.contains(QStringLiteral("Напряжение"))) continue;
    TpovRecord row;
    if (!ParseTestTableLine(line, row, error)) return false;
    table.push_back(row);
  }
  return true;
}

TpovRecord TCntTestNSetupForm::GetFirstStartIRow(int direction) const {
  if (direction < 0 || direction > 3 || TestTables[static_cast<std::size_t>(direction)].empty()) return TpovRecord();
  return TestTables[static_cast<std::size_t>(direction)].front();
}

TpovRecord TCntTestNSetupForm::GetFirstShuntRunRow(int direction) const {
  if (direction < 0 || direction > 3) return TpovRecord();
  const TpovTable& table = TestTables[static_cast<std::size_t>(4 + direction)];
  return table.empty() ? TpovRecord() : table.front();
}

std::int32_t TCntTestNSetupForm::GetNoCreepMinutes(const TSchZovSc& meter, int kind) {
  const TDevInfo& info = meter.DevInfo;
  const bool high = info.GetNominalVoltage() > 200;
  const int family = info.GetFamily();
  const bool reactiveKind = kind == 6 || kind == 7;
  if (meter.WorkMode >= 1 || family == 2 || family == 7) {
    if (reactiveKind || info.GetActiveAccuracyClass() >= 0.3) return 1;
    return high ? 1 : 2;
  }
  if (reactiveKind) {
    if (info.GetReactiveAccuracyClass() > 0.5) return high ? 1 : 4;
    return high ? 2 : 5;
  }
  if (info.GetActiveAccuracyClass() > 0.2) return high ? 2 : 5;
  return high ? 2 : 7;
}
