#include "shell/SettingsExchange.h"

#include "shell/SettingsFile.h"

TSettingsExchange TSettingsExchange::Reading(const TSettingsFile& file) {
  return TSettingsExchange(&file, nullptr);
}

TSettingsExchange TSettingsExchange::Writing(TSettingsFile& file) {
  return TSettingsExchange(nullptr, &file);
}

void TSettingsExchange::Text(const QString& section, const QString& key, QString& value,
                             const QString& defaultValue) {
  if (Source != nullptr)
    value = Source->ReadString(section, key, defaultValue);
  else
    Target->WriteString(section, key, value);
}

void TSettingsExchange::Integer(const QString& section, const QString& key, std::int32_t& value,
                                std::int32_t defaultValue) {
  if (Source != nullptr)
    value = Source->ReadInteger(section, key, defaultValue);
  else
    Target->WriteInteger(section, key, value);
}

void TSettingsExchange::Flag(const QString& section, const QString& key, bool& value, bool defaultValue) {
  if (Source != nullptr)
    value = Source->ReadBool(section, key, defaultValue);
  else
    Target->WriteBool(section, key, value);
}

void TSettingsExchange::Word(const QString& section, const QString& key, std::uint16_t& value,
                             std::uint16_t defaultValue) {
  if (Source == nullptr) {
    Target->WriteInteger(section, key, value);
    return;
  }
  // Held as a 16-bit unsigned number: the low 16 bits of what is stored (70000 is 4464, -1 is 65535).
  const std::int32_t stored = Source->ReadInteger(section, key, defaultValue);
  value = static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu);
}

void TSettingsExchange::Date(const QString& section, const QString& key, TDateTime& value,
                             TDateTime defaultValue) {
  if (Source != nullptr)
    value = Source->ReadDate(section, key, defaultValue);
  else
    Target->WriteDate(section, key, value);
}

void TSettingsExchange::MultiLineText(const QString& section, const QString& key, QString& value,
                                      const QString& defaultValue) {
  if (Source != nullptr)
    value = Source->ReadMultiLineText(section, key, defaultValue);
  else
    Target->WriteMultiLineText(section, key, value);
}
