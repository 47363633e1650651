// INI file bytes: reading must never crash, every listed name must read back, and what the
// class writes must be writable and read back to the same bytes (the written layout is final).
#include "platform/IniFile.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemIniFile ini{QString()};
  ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

  QStringList sections;
  ini.ReadSections(sections);
  for (const QString& section : sections) {
    if (!ini.SectionExists(section)) std::abort();
    QStringList keys, lines;
    ini.ReadSection(section, keys);
    ini.ReadSectionValues(section, lines);
    if (keys.size() != lines.size()) std::abort();
    for (qsizetype i = 0; i < keys.size(); ++i) {
      const QString value = ini.ReadString(section, keys[i], QStringLiteral("\x01missing"));
      if (!ini.ValueExists(section, keys[i]) || lines[i] != keys[i] + u'=' + value) std::abort();
      const int number = ini.ReadInteger(section, keys[i], 7);
      if (ini.ReadBool(section, keys[i], false) != (number != 0) && number != 7) std::abort();
    }
  }

  QByteArray written;
  if (!ini.SaveToBytes(written)) std::abort();  // everything read can be written
  TMemIniFile again{QString()};
  again.LoadFromBytes(written);
  QByteArray rewritten;
  if (!again.SaveToBytes(rewritten) || rewritten != written) std::abort();
  return 0;
}
