#include "shell/SettingsFile.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/OwnerOnlyTarget.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFile.h"
#include "shell/SettingsDateText.h"

namespace {

/// The text with every line break (CR LF, CR or LF) replaced by one blank.
QString WithoutLineBreaks(const QString& text) {
  if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
  QString result = text;
  result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  result.replace(u'\r', u' ');
  result.replace(u'\n', u' ');
  return result;
}

QStringList SplitTextLines(const QString& text) {
  QString unified = text;
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(u'\r', u'\n');
  return unified.split(u'\n');
}

QString LineKey(const QString& key, int line) {
  return key + QStringLiteral("Line") + QString::number(line);
}

/// Makes the file that the write will replace owner-only before the new contents are written
/// beside it. `created` says a missing file was created empty first; the caller removes it again
/// when the write fails. A folder where it cannot be created is left for the safe writer to report.
bool PrepareOwnerOnly(const QString& path, bool& created, QString& error) {
  int errorNumber = 0;
  const TOwnerOnlyTarget result = PrepareOwnerOnlyTarget(path, &errorNumber);
  created = result == TOwnerOnlyTarget::Created;
  if (result != TOwnerOnlyTarget::NarrowFailed) return true;
  error = QString::fromLocal8Bit(::strerror(errorNumber));
  return false;
}

}  // namespace

ESettingsFileError::ESettingsFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ESettingsFileError::Message() const {
  return QString::fromStdString(what());
}

TSettingsFile::TSettingsFile(const QString& path) : FilePath(path), Ini(QString()) {}

QString TSettingsFile::DefaultPath() {
  const QFileInfo program(ProgramFileName());
  const QString name = program.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  return ProgramFolder() + u'/' + base + QStringLiteral(".ini");
}

TSettingsFile TSettingsFile::Load(const QString& path) {
  TSettingsFile file(path);
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return file;
  QFile source(path);
  QString reason;
  if (info.isDir())
    reason = QString::fromLocal8Bit(::strerror(EISDIR));
  else if (!source.open(QIODevice::ReadOnly))
    reason = source.errorString();
  if (reason.isEmpty()) {
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
      reason = source.errorString();
    else
      file.Ini.LoadFromBytes(bytes);
  }
  if (!reason.isEmpty())
    throw ESettingsFileError(QStringLiteral("Не удалось прочитать файл настроек ") + path +
                             QStringLiteral(": ") + reason);
  return file;
}

TSettingsFile TSettingsFile::Fresh(const QString& path) {
  return TSettingsFile(path);
}

TSettingsFile TSettingsFile::FromBytes(const QString& path, const QByteArray& bytes) {
  TSettingsFile file(path);
  file.Ini.LoadFromBytes(bytes);
  return file;
}

bool TSettingsFile::SectionExists(const QString& section) const {
  return Ini.SectionExists(section);
}

bool TSettingsFile::KeyExists(const QString& section, const QString& key) const {
  return Ini.ValueExists(section, key);
}

QString TSettingsFile::ReadString(const QString& section, const QString& key,
                                  const QString& defaultValue) const {
  return Ini.ReadString(section, key, defaultValue);
}

int TSettingsFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  return Ini.ReadInteger(section, key, defaultValue);
}

bool TSettingsFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return Ini.ReadBool(section, key, defaultValue);
}

TDateTime TSettingsFile::ReadDate(const QString& section, const QString& key, TDateTime defaultValue) const {
  TDateTime value;
  return ParseSettingsDate(Ini.ReadString(section, key, QString()), value) ? value : defaultValue;
}

QString TSettingsFile::ReadMultiLineText(const QString& section, const QString& key,
                                         const QString& defaultValue) const {
  if (!KeyExists(section, key)) return defaultValue;
  QString text = Ini.ReadString(section, key, QString());
  for (int line = 2; KeyExists(section, LineKey(key, line)); ++line)
    text += QStringLiteral("\r\n") + Ini.ReadString(section, LineKey(key, line), QString());
  return text;
}

QStringList TSettingsFile::Sections() const {
  QStringList sections;
  Ini.ReadSections(sections);
  return sections;
}

QStringList TSettingsFile::SectionKeys(const QString& section) const {
  QStringList keys;
  Ini.ReadSection(section, keys);
  return keys;
}

void TSettingsFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Ini.WriteString(section, key, WithoutLineBreaks(value));
}

void TSettingsFile::WriteInteger(const QString& section, const QString& key, int value) {
  Ini.WriteInteger(section, key, value);
}

void TSettingsFile::WriteBool(const QString& section, const QString& key, bool value) {
  Ini.WriteBool(section, key, value);
}

void TSettingsFile::WriteDate(const QString& section, const QString& key, TDateTime value) {
  Ini.WriteString(section, key, SettingsDateText(value));
}

void TSettingsFile::WriteMultiLineText(const QString& section, const QString& key, const QString& value) {
  const QStringList lines = SplitTextLines(value);
  Ini.WriteString(section, key, lines.front());
  for (int line = 2; line <= lines.size(); ++line)
    Ini.WriteString(section, LineKey(key, line), lines[line - 1]);
}

QByteArray TSettingsFile::Bytes() const {
  QByteArray bytes;
  Ini.SaveToBytes(bytes);
  return bytes;
}

bool TSettingsFile::Save(QString* error) const {
  QString reason;
  QByteArray bytes;
  bool created = false;
  bool saved = Ini.SaveToBytes(bytes, &reason) && PrepareOwnerOnly(FilePath, created, reason) &&
               TSafeFile::WriteWhole(FilePath, bytes, &reason);
  if (!saved && created) ::unlink(QFile::encodeName(FilePath).constData());
  if (!saved && error != nullptr) *error = reason;
  return saved;
}
