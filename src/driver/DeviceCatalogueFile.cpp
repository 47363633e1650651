#include "driver/DeviceCatalogueFile.h"
#include "driver/DriverCatalogueTexts.h"

#include <QFile>
#include <QtGlobal>
#include <map>

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"

namespace {

const QString SeriesSection = QStringLiteral("Series");
const QString Q48Section = QStringLiteral("MeterTypesQ48");
const QString Q56Section = QStringLiteral("MeterTypesQ56");
const QString Q64Section = QStringLiteral("MeterTypesQ64");
const QString Q92Section = QStringLiteral("ImplementationsQ92");
const QString Family2Section = QStringLiteral("Family2Designations");
const QString PasswordSection = QStringLiteral("DefaultPasswordTexts");
const QString D220Mark = QStringLiteral("-D-");

QString RuleText(TCatalogueRule rule) {
  switch (rule) {
    case TCatalogueRule::Unreadable:
      return QStringLiteral("файл не удаётся прочитать");
    case TCatalogueRule::Missing:
      return QStringLiteral("запись отсутствует");
    case TCatalogueRule::EmptyText:
      return QStringLiteral("текст записи пуст");
    case TCatalogueRule::Q48VoltageMark:
      return QStringLiteral(
          "обозначения строк 0–11 и 24–27 (220 В) должны содержать «-D-», обозначения остальных строк "
          "(57,7 В) не должны");
    case TCatalogueRule::Q48AccuracyMark:
      return QStringLiteral(
          "обозначения строк 5–11, 17–23, 26, 27, 30 и 31 (класс 0,5) должны содержать префикс серии "
          "Q48 и «05-», обозначения остальных строк (класс 0,2) — префикс серии Q48 и «02-»");
    case TCatalogueRule::Q64Marks:
      return QStringLiteral("обозначение не должно содержать «-D-» или префикс серии Q64 и «05-»");
    case TCatalogueRule::CodeFormat:
      return QStringLiteral("код должен состоять из шести десятичных цифр");
    case TCatalogueRule::CodeRepeated:
      return QStringLiteral("код совпадает с кодом записи %1");
    case TCatalogueRule::PasswordFormat:
      return QStringLiteral("пароль должен состоять из восьми десятичных цифр");
  }
  return {};
}

bool IsDigits(const QString& text, int count) {
  if (text.size() != count) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

bool IsQ48Row220V(int row) {
  return row <= 11 || (row >= 24 && row <= 27);
}

bool IsQ48RowClass05(int row) {
  return (row >= 5 && row <= 11) || (row >= 17 && row <= 23) || row == 26 || row == 27 || row == 30 ||
         row == 31;
}

// Reads the entries in file order and stops at the first broken rule.
class TCatalogueReader {
 public:
  TCatalogueReader(const QByteArray& bytes, TCatalogueIdentifiers& ids) : ini_(QString()), ids_(ids) {
    ini_.LoadFromBytes(bytes);
  }

  bool Read() {
    return Text(SeriesSection, QStringLiteral("Q48Prefix"), ids_.Q48SeriesPrefix) &&
           Text(SeriesSection, QStringLiteral("Q64Prefix"), ids_.Q64SeriesPrefix) &&
           Text(SeriesSection, QStringLiteral("Q92Name"), ids_.Q92SeriesName) && ReadQ48() && ReadQ56() &&
           ReadQ64() && ReadExecutions() && ReadFamily2() && ReadPasswords();
  }

  const TCatalogueFault& Fault() const { return fault_; }

 private:
  static QString EntryName(const QString& section, const QString& key) {
    return QStringLiteral("[%1] %2").arg(section, key);
  }

  bool Fail(TCatalogueRule rule, const QString& section, const QString& key, const QString& text = {}) {
    fault_ = {rule, EntryName(section, key), text.isEmpty() ? RuleText(rule) : text};
    return false;
  }

  bool Text(const QString& section, const QString& key, QString& value) {
    if (!ini_.ValueExists(section, key)) return Fail(TCatalogueRule::Missing, section, key);
    value = ini_.ReadString(section, key, QString());
    if (value.isEmpty()) return Fail(TCatalogueRule::EmptyText, section, key);
    return true;
  }

  bool ReadQ48() {
    const QString class05 = ids_.Q48SeriesPrefix + QStringLiteral("05-");
    const QString class02 = ids_.Q48SeriesPrefix + QStringLiteral("02-");
    for (int row = 0; row < MeterTypesQ48Count; ++row) {
      const QString key = QString::number(row);
      QString& text = ids_.Q48Designations[static_cast<std::size_t>(row)];
      if (!Text(Q48Section, key, text)) return false;
      if (text.contains(D220Mark) != IsQ48Row220V(row))
        return Fail(TCatalogueRule::Q48VoltageMark, Q48Section, key);
      if (!text.contains(IsQ48RowClass05(row) ? class05 : class02))
        return Fail(TCatalogueRule::Q48AccuracyMark, Q48Section, key);
    }
    return true;
  }

  bool ReadQ56() {
    for (int row = 0; row < MeterTypesQ56Count; ++row)
      if (!Text(Q56Section, QString::number(row), ids_.Q56Designations[static_cast<std::size_t>(row)]))
        return false;
    return true;
  }

  bool ReadQ64() {
    const QString class05 = ids_.Q64SeriesPrefix + QStringLiteral("05-");
    for (int row = 0; row < MeterTypesQ64Count; ++row) {
      const QString key = QString::number(row);
      QString& text = ids_.Q64Designations[static_cast<std::size_t>(row)];
      if (!Text(Q64Section, key, text)) return false;
      if (text.contains(D220Mark) || text.contains(class05))
        return Fail(TCatalogueRule::Q64Marks, Q64Section, key);
    }
    return true;
  }

  bool Code(const QString& section, const QString& key, QString& code) {
    if (!Text(section, key, code)) return false;
    if (!IsDigits(code, 6)) return Fail(TCatalogueRule::CodeFormat, section, key);
    const auto [seen, added] = codes_.emplace(code, EntryName(section, key));
    if (!added)
      return Fail(TCatalogueRule::CodeRepeated, section, key,
                  RuleText(TCatalogueRule::CodeRepeated).arg(seen->second));
    return true;
  }

  bool ReadExecutions() {
    for (int row = 0; row < ImplementationsQ92Count; ++row) {
      const auto i = static_cast<std::size_t>(row);
      if (!Code(Q92Section, QStringLiteral("Code%1").arg(row), ids_.ExecutionCodes[i]) ||
          !Text(Q92Section, QStringLiteral("Designation%1").arg(row), ids_.ExecutionDesignations[i]))
        return false;
    }
    return true;
  }

  bool ReadFamily2() {
    for (int row = 0; row < Family2FixedCount; ++row) {
      TFixedDesignation& fixed = ids_.Family2Designations[static_cast<std::size_t>(row)];
      if (!Code(Family2Section, QStringLiteral("Code%1").arg(row), fixed.Code) ||
          !Text(Family2Section, QStringLiteral("Designation%1").arg(row), fixed.Designation))
        return false;
    }
    return true;
  }

  bool ReadPasswords() {
    for (int row = 0; row < DefaultPasswordCount; ++row) {
      const QString key = QString::number(row);
      QString& password = ids_.DefaultPasswordTexts[static_cast<std::size_t>(row)];
      if (!Text(PasswordSection, key, password)) return false;
      if (!IsDigits(password, 8)) return Fail(TCatalogueRule::PasswordFormat, PasswordSection, key);
    }
    return true;
  }

  TMemIniFile ini_;
  TCatalogueIdentifiers& ids_;
  TCatalogueFault fault_;
  std::map<QString, QString> codes_;  // code -> the entry that gave it first
};

QString WarningText(const QString& fileName, const TCatalogueFault& fault) {
  QString text = QStringLiteral("Файл каталога устройств не принят:\n%1\n").arg(fileName);
  if (!fault.Entry.isEmpty()) text += QStringLiteral("Запись: %1\n").arg(fault.Entry);
  text += QStringLiteral("Правило: %1\nИспользуется встроенная копия каталога.").arg(fault.Text);
  return text;
}

std::array<QString, DefaultPasswordCount>& Passwords() {
  static std::array<QString, DefaultPasswordCount> passwords =
      BuiltInCatalogueIdentifiers().DefaultPasswordTexts;
  return passwords;
}

}  // namespace

bool ParseDeviceCatalogue(const QByteArray& bytes, TCatalogueIdentifiers& ids, TCatalogueFault* fault) {
  TCatalogueReader reader(bytes, ids);
  if (reader.Read()) return true;
  if (fault) *fault = reader.Fault();
  return false;
}

QByteArray BuiltInCatalogueBytes() {
  QFile file(QStringLiteral(":/device_catalogue/device_catalogue.ini"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

const TCatalogueIdentifiers& BuiltInCatalogueIdentifiers() {
  static const TCatalogueIdentifiers ids = [] {
    TCatalogueIdentifiers parsed;
    TCatalogueFault fault;
    // The build checks the shipped file; a failure here means the program was built without it.
    if (!ParseDeviceCatalogue(BuiltInCatalogueBytes(), parsed, &fault))
      qCritical("The built-in device catalogue is broken: %s %s", qUtf8Printable(fault.Entry),
                qUtf8Printable(fault.Text));
    return parsed;
  }();
  return ids;
}

QString DeviceCatalogueFileName() {
  return ProgramPath(QStringLiteral("data/device_catalogue.ini"));
}

TCatalogueSource LoadDeviceCatalogue() {
  const QString fileName = DeviceCatalogueFileName();
  QFile file(fileName);
  if (!file.exists()) {
    InstallDeviceCatalogue(BuiltInCatalogueIdentifiers());
    return TCatalogueSource::BuiltIn;
  }
  TCatalogueFault fault{TCatalogueRule::Unreadable, QString(), RuleText(TCatalogueRule::Unreadable)};
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    TCatalogueIdentifiers ids;
    if (file.error() == QFileDevice::NoError && ParseDeviceCatalogue(bytes, ids, &fault)) {
      InstallDeviceCatalogue(ids);
      return TCatalogueSource::File;
    }
  }
  Prompt().Warn(WarningCaption, WarningText(fileName, fault));
  InstallDeviceCatalogue(BuiltInCatalogueIdentifiers());
  return TCatalogueSource::BuiltIn;
}

void InstallDeviceCatalogue(const TCatalogueIdentifiers& ids) {
  SetMeterTypeIdentifiers(ids);
  Passwords() = ids.DefaultPasswordTexts;
}

const std::array<QString, DefaultPasswordCount>& DefaultPasswordTexts() {
  return Passwords();
}
