// The execution-code table by which meters of family 7 are identified. In the reprogramming mode
// it comes from a semicolon-separated Windows-1251 file beside the program, used whole or not at
// all; otherwise, and whenever that file is unusable, from the built-in rows.

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <string>

#include "driver/ExecutionCodeTable.h"
#include "platform/ConvertError.h"
#include "platform/ProgramFolder.h"
#include "platform/Win1251.h"
#include "shell/MainWForm.h"
#include "shell/ServiceModeKeys.h"

namespace {

/// Far more than any table of execution codes; a bigger file is not read and counts as unusable.
constexpr qint64 TableFileLimit = 16 * 1024 * 1024;
constexpr int FieldCount = 9;
const QString HeaderMark = QStringLiteral("Код_исполнения");

/// A decimal integer: an optional sign and digits, nothing else, within the range of int. Anything
/// else raises the conversion error: hexadecimal forms and blanks are not decimal integers.
int DecimalInteger(const QString& text) {
  qsizetype at = 0;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
  bool digits = at < text.size();
  for (qsizetype i = at; i < text.size() && digits; ++i) digits = text[i] >= u'0' && text[i] <= u'9';
  bool fits = false;
  const qlonglong value = digits ? text.toLongLong(&fits) : 0;
  if (!digits || !fits || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
  return static_cast<int>(value);
}

/// The nine fields of a line; false when it has fewer than eight. A line of eight takes "1" as its
/// ninth field; text after a ninth ';' is dropped.
bool SplitFields(const QString& line, QString (&fields)[FieldCount]) {
  QString rest = line;
  for (int i = 0; i < FieldCount; ++i) {
    const qsizetype separator = rest.indexOf(u';');
    if (separator >= 0) {
      fields[i] = rest.left(separator);
      rest = rest.mid(separator + 1);
    } else if (i < 7) {
      return false;
    } else if (i == 7) {
      fields[i] = rest;
      rest = QStringLiteral("1");
    } else {
      fields[i] = rest;
    }
  }
  return true;
}

/// The row of one line; false when the line rejects the file. A flag that is not a decimal integer
/// throws.
bool ParseRow(const QString& line, ImplementationQ92& row) {
  QString fields[FieldCount];
  if (!SplitFields(line, fields)) return false;
  // The option bits each flag field sets: its lowest bit, or its two lowest for the ZigBee field.
  struct TFlag {
    int shift;
    int mask;
  };
  static constexpr TFlag Flags[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 3}, {6, 1}, {7, 1}};
  row = ImplementationQ92{};
  for (int i = 0; i < FieldCount; ++i) {
    if (fields[i].isEmpty()) return false;
    if (i == 0 || i == FieldCount - 1) continue;
    const TFlag& flag = Flags[i - 1];
    row.Options |= static_cast<std::uint8_t>((DecimalInteger(fields[i]) & flag.mask) << flag.shift);
  }
  row.Code = fields[0];
  row.Designation = fields[FieldCount - 1];
  return true;
}

}  // namespace

bool FileExistsByOpen(const QString& fileName) {
  if (QFileInfo(fileName).isDir()) return false;
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly);
}

bool LoadImplementationCsv(const TMainForm& form, std::vector<ImplementationQ92>& table,
                           const QString& fileName) {
  if (!form.ChannelList.ReprogrammingMode) return false;
  if (!FileExistsByOpen(fileName)) return false;
  QByteArray bytes;
  QString error;
  if (!form.ModeSystem.ReadFile(fileName, TableFileLimit + 1, bytes, error) || bytes.size() > TableFileLimit)
    return false;
  const QList<QByteArray> lines = SplitLines(bytes);
  if (lines.isEmpty()) return false;
  table.clear();
  for (const QByteArray& bytesOfLine : lines) {
    const QString line = DecodeWin1251(bytesOfLine);
    if (line.contains(HeaderMark)) continue;
    ImplementationQ92 row;
    if (!ParseRow(line, row)) return false;
    table.push_back(std::move(row));
  }
  return !table.empty();
}

void TMainForm::LoadImplementationTable() {
  const QString name =
      ProgramFolder() + ToLocalSeparators(BaseImplementation.BaseImplementation_Q92_FileName);
  if (!LoadImplementationCsv(*this, ImplementationTable, name)) {
    const auto& builtIn = ImplementationsQ92();
    ImplementationTable.assign(builtIn.begin(), builtIn.end());
  }
  SetExecutionCodeTable(ImplementationTable);
}
