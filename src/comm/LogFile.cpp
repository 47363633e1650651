#include "comm/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "comm/FolderLock.h"
#include "platform/DateTime.h"
#include "platform/ProgramFolder.h"
#include "platform/Verproginfounit.h"

namespace {

constexpr int hexPerLine = 30;

QString configuredName(const QString& name) {
  return ProgramFolder() + QLatin1Char('/') + ToLocalSeparators(name);
}

TDateTime nextMidnight(TDateTime now) {
  return std::floor(now) + 1;
}

}  // namespace

LogFile::LogFile(const QString& name) : name_(configuredName(name)), nextDay_(Date() + 1) {}

LogFile::~LogFile() {
  std::lock_guard lock(guard_);
  CloseFile();
}

void LogFile::SetFileName(const QString& name) {
  std::lock_guard lock(guard_);
  if (!Active()) name_ = configuredName(name);
}

QString LogFile::FileName() const {
  std::lock_guard lock(guard_);
  return name_;
}

void LogFile::SetChannel(std::int32_t channel) {
  std::lock_guard lock(guard_);
  channel_ = channel;
}

std::int32_t LogFile::Channel() const {
  std::lock_guard lock(guard_);
  return channel_;
}

QString LogFile::CurrentPath() const {
  std::lock_guard lock(guard_);
  return currentPath_;
}

void LogFile::SetActive(bool open) {
  std::lock_guard lock(guard_);
  if (open == Active()) return;
  if (open)
    OpenFile();
  else
    CloseFile();
  if (activeWatcher_ && open == Active()) activeWatcher_();
}

void LogFile::SetActiveWatcher(std::function<void()> watcher) {
  std::lock_guard lock(guard_);
  activeWatcher_ = std::move(watcher);
}

QString LogFile::MakeDatedPath() {
  std::lock_guard lock(guard_);
  // One reading of the clock for the stamp and the folders, so that an opening at midnight
  // cannot put yesterday's stamp into today's folder.
  const TDateTime now = Now();
  const TDateTime today = std::floor(now);
  const qsizetype slash = name_.lastIndexOf(QLatin1Char('/'));
  const QString folder = name_.left(slash);
  QString fileName = name_.mid(slash + 1);
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) {
    const QString extension = fileName.mid(dot);
    QString stamp = FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), now);
    if (channel_ != -1) stamp += QStringLiteral("_ch") + QString::number(channel_);
    fileName.insert(fileName.indexOf(extension), stamp);
  }
  fileName = AdjustDatedFileName(fileName);
  return folder + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy mm"), today) + QLatin1Char('/') +
         FormatDateTime(QStringLiteral("dd"), today) + QLatin1Char('/') + fileName;
}

void LogFile::RotateIfNewDay() {
  std::lock_guard lock(guard_);
  const TDateTime now = Now();
  if (now <= nextDay_) return;
  nextDay_ = nextMidnight(now);
  if (!Active()) return;
  CloseFile();
  OpenFile();
}

void LogFile::OpenFile() {
  open_.store(true, std::memory_order_release);
  const QString path = MakeDatedPath();
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
  ForceFolders(folder, FolderCreationLock());
  // Appending: an existing file of the same second (a second error of a switched-off log) goes on.
  handle_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (handle_ < 0) {
    open_.store(false, std::memory_order_release);
    return;
  }
  currentPath_ = path;
  lastCounter_ = Clock().SteadyNs();
  // The mark counts from the opening: a log built yesterday and opened today must not switch
  // files at its first write.
  nextDay_ = nextMidnight(Now());
  WriteHeaderEntry();
}

void LogFile::CloseFile() {
  open_.store(false, std::memory_order_release);
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
  currentPath_.clear();
}

bool LogFile::BeginWrite() {
  if (!Active()) return false;
  RotateIfNewDay();
  return Active();
}

void LogFile::Emit(const QByteArray& bytes) {
  Emit(bytes.constData(), bytes.size());
}

// A failed write is ignored: a log must never stop the work it records.
void LogFile::Emit(const char* bytes, std::int64_t count) {
  while (count > 0 && handle_ >= 0) {
    const ssize_t written = ::write(handle_, bytes, std::size_t(count));
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    count -= written;
  }
}

void LogFile::AppendHex(QByteArray& out, const void* bytes, std::int64_t count,
                        const std::vector<TMaskRange>& masked) {
  static constexpr char digits[] = "0123456789ABCDEF";
  if (bytes == nullptr || count <= 0) return;
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  out.reserve(out.size() + count * 3 + (count / hexPerLine) * 2);
  for (std::int64_t i = 0; i < count; ++i) {
    if (i > 0 && i % hexPerLine == 0) out.append("\r\n", 2);
    if (!masked.empty() && IsMasked(masked, i)) {
      out.append("** ", 3);
    } else {
      const char group[3] = {digits[data[i] >> 4], digits[data[i] & 0x0F], ' '};
      out.append(group, 3);
    }
  }
}

QByteArray LogFile::TimeStampLine(TDateTime now) {
  int year, month, day, hour, minute, second, ms;
  DecodeDateTime(now, year, month, day, hour, minute, second, ms);
  const std::int64_t counter = Clock().SteadyNs();
  const long long elapsed = (counter - lastCounter_) / 1000000;
  lastCounter_ = counter;
  char line[96];
  const int length = std::snprintf(line, sizeof line, "%04d.%02d.%02d %02d:%02d:%02d ms %d (%lld)\r\n", year,
                                   month, day, hour, minute, second, ms, elapsed);
  return QByteArray(line, length);
}

void LogFile::WriteHeaderEntry() {
  WriteEntry(QStringLiteral("Файл : ") + VerProgInf().ExeName + QStringLiteral(" Версия : ") +
             VerProgInf().VersionText);
}

TCriticalSection& LogFile::FolderCreationLock() {
  return *FolderLock().Section();
}

void LogFile::WriteRaw(const void* bytes, std::int64_t count) {
  std::lock_guard lock(guard_);
  if (!BeginWrite() || bytes == nullptr) return;
  Emit(static_cast<const char*>(bytes), count);
}

void LogFile::WriteCString(const char* text) {
  if (text != nullptr) WriteRaw(text, std::int64_t(std::strlen(text)));
}

void LogFile::WriteNewLine() {
  WriteRaw("\r\n", 2);
}

void LogFile::WriteEntryEnd() {
  WriteRaw("\r\n\r\n", 4);
}

void LogFile::WriteBytes(const QByteArray& bytes) {
  WriteRaw(bytes.constData(), bytes.size());
}

void LogFile::WriteLine(const QString& text) {
  WriteBytes(text.toUtf8() + "\r\n");
}

void LogFile::WriteText(const QString& text) {
  WriteBytes(text.toUtf8() + "\r\n\r\n");
}

void LogFile::WriteStdText(const std::string& text) {
  WriteBytes(QByteArray(text.data(), qsizetype(text.size())) + "\r\n\r\n");
}

void LogFile::WriteTimeStamp() {
  std::lock_guard lock(guard_);
  if (BeginWrite()) Emit(TimeStampLine(Now()));
}

void LogFile::WriteEntry(const QString& text) {
  std::lock_guard lock(guard_);
  if (!BeginWrite()) return;
  Emit(TimeStampLine(Now()) + text.toUtf8() + "\r\n\r\n");
}

void LogFile::WriteStdEntry(const std::string& text) {
  WriteEntry(QString::fromStdString(text));
}

void LogFile::WriteHex(const void* bytes, std::int64_t count) {
  WriteHex(bytes, count, {});
}

void LogFile::WriteHex(const void* bytes, std::int64_t count, const std::vector<TMaskRange>& masked) {
  std::lock_guard lock(guard_);
  if (!BeginWrite()) return;
  QByteArray out;
  AppendHex(out, bytes, count, masked);
  Emit(out);
}

void LogFile::WriteDump(const QString& caption, const void* bytes, std::int64_t count) {
  WriteDump(caption, bytes, count, {});
}

void LogFile::WriteDump(const QString& caption, const void* bytes, std::int64_t count,
                        const std::vector<TMaskRange>& masked) {
  std::lock_guard lock(guard_);
  if (!BeginWrite()) return;
  QByteArray out = TimeStampLine(Now());
  out += caption.toUtf8();
  out.append("\r\n", 2);
  AppendHex(out, bytes, count, masked);
  out.append("\r\n\r\n", 4);
  Emit(out);
}

void LogFile::WriteError(const QString& text) {
  std::lock_guard lock(guard_);
  const bool wasOpen = Active();
  SetActive(true);
  WriteEntry(QStringLiteral("Ошибка: ") + text);
  if (!wasOpen) SetActive(false);
}
