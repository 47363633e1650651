#pragma once
// One list of keys for both passes: a record names each of its keys once, with its default, and
// the same list reads the record at start-up and writes it, in the same order, at close.

#include <QString>
#include <cstdint>

#include "platform/Clock.h"

class TSettingsFile;

class TSettingsExchange {
 public:
  /// Reads every named key into its variable.
  static TSettingsExchange Reading(const TSettingsFile& file);
  /// Writes every named variable under its key.
  static TSettingsExchange Writing(TSettingsFile& file);

  bool IsReading() const { return Source != nullptr; }

  void Text(const QString& section, const QString& key, QString& value, const QString& defaultValue = {});
  void Integer(const QString& section, const QString& key, std::int32_t& value, std::int32_t defaultValue);
  void Flag(const QString& section, const QString& key, bool& value, bool defaultValue);
  /// A 16-bit unsigned number: the low 16 bits of the stored integer.
  void Word(const QString& section, const QString& key, std::uint16_t& value, std::uint16_t defaultValue);
  void Date(const QString& section, const QString& key, TDateTime& value, TDateTime defaultValue);
  /// A text of several lines (TSettingsFile::WriteMultiLineText).
  void MultiLineText(const QString& section, const QString& key, QString& value,
                     const QString& defaultValue = {});

 private:
  TSettingsExchange(const TSettingsFile* source, TSettingsFile* target) : Source(source), Target(target) {}
  const TSettingsFile* Source;
  TSettingsFile* Target;
};
