// Settings file bytes: every key reads as text, number, flag, date and multi-line text without a
// crash; a date that reads is written in the fixed form and reads back as the same text; whatever
// is written, line breaks included, comes back as one value per key and nothing else.
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/SettingsDateText.h"
#include "shell/SettingsFile.h"

namespace {

// What the reader keeps of a value: blanks and control characters at both ends are trimmed.
QString Trimmed(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && s[begin].unicode() <= u' ') ++begin;
  while (end > begin && s[end - 1].unicode() <= u' ') --end;
  return s.mid(begin, end - begin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TSettingsFile file =
      TSettingsFile::FromBytes(QStringLiteral("fuzz.ini"),
                               QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  TSettingsFile out = TSettingsFile::Fresh(QStringLiteral("out.ini"));
  QStringList written;
  int n = 0;
  for (const QString& section : file.Sections()) {
    for (const QString& key : file.SectionKeys(section)) {
      const QString text = file.ReadString(section, key, QString());
      file.ReadInteger(section, key, 0);
      file.ReadBool(section, key, false);
      const QString lines = file.ReadMultiLineText(section, key, QString());
      if (!lines.startsWith(text)) std::abort();
      const TDateTime missing = -1e9;
      const TDateTime date = file.ReadDate(section, key, missing);
      if (date != missing) {
        const QString fixed = SettingsDateText(date);
        TDateTime again = 0;
        if (!ParseSettingsDate(fixed, again) || SettingsDateText(again) != fixed) std::abort();
      }
      // Written under keys of our own, so that no name of the input can collide with them.
      const QString plain = QStringLiteral("K%1").arg(n++);
      out.WriteString(QStringLiteral("S"), plain, lines);
      written << plain
              << Trimmed(QString(lines)
                             .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                             .replace(u'\r', u' ')
                             .replace(u'\n', u' '));
    }
  }
  const TSettingsFile back = TSettingsFile::FromBytes(QStringLiteral("out.ini"), out.Bytes());
  if (back.SectionKeys(QStringLiteral("S")).size() != written.size() / 2) std::abort();
  for (qsizetype i = 0; i < written.size(); i += 2) {
    const QString value = back.ReadString(QStringLiteral("S"), written[i], QStringLiteral("\x01missing"));
    if (value != written[i + 1]) std::abort();
  }
  return 0;
}
