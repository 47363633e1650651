#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/ProgramFolder.h"
#include "platform/VersionValues.h"

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int MaxFrames = 128;

// Filled at install time; the handler only reads them. Fixed arrays, not strings, so that a crash
// during static destruction still finds them intact.
char logFolder[4096];
char header[8192];
std::size_t headerLength = 0;
alignas(16) char alternateStack[256 * 1024];
volatile std::sig_atomic_t handling = 0;

// --- small async-signal-safe writers ---------------------------------------------------------

struct TText {
  char* data;
  std::size_t capacity;
  std::size_t length = 0;
  void add(const char* text) {
    while (*text && length + 1 < capacity) data[length++] = *text++;
    data[length] = '\0';
  }
  void addNumber(std::uint64_t value, int base = 10, int minDigits = 1) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = "0123456789abcdef"[value % unsigned(base)];
      value /= unsigned(base);
    } while (value && count < int(sizeof digits));
    while (count < minDigits && count < int(sizeof digits)) digits[count++] = '0';
    while (count > 0 && length + 1 < capacity) data[length++] = digits[--count];
    data[length] = '\0';
  }
};

void writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= std::size_t(written);
  }
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "?";
  }
}

int openLog() {
  char path[sizeof logFolder + 64];
  TText name{path, sizeof path};
  name.add(logFolder);
  name.add("/crash_");
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  const int parts[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
  for (int i = 0; i < 6; ++i) {
    if (i) name.add("_");
    name.addNumber(std::uint64_t(parts[i]), 10, i == 0 ? 4 : 2);
  }
  name.add(".txt");
  // Logs append: two crashes in one second share the file instead of one losing its record.
  return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

void writeCrashLog(int signal, const siginfo_t* info) {
  const int fd = openLog();
  if (fd < 0) return;
  writeAll(fd, header, headerLength);
  char buffer[256];
  TText line{buffer, sizeof buffer};
  line.add("Signal: ");
  line.addNumber(std::uint64_t(signal));
  line.add(" (");
  line.add(signalName(signal));
  line.add(")\n");
  if (info && signal != SIGABRT) {
    line.add("Address: 0x");
    line.addNumber(reinterpret_cast<std::uintptr_t>(info->si_addr), 16);
    line.add("\n");
  }
  line.add("Backtrace:\n");
  writeAll(fd, line.data, line.length);
  void* frames[MaxFrames];
  const int count = ::backtrace(frames, MaxFrames);
  ::backtrace_symbols_fd(frames, count, fd);
  writeAll(fd, "\n", 1);
  ::close(fd);
}

void restoreDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  // A second fatal signal while writing (another thread, or the writer itself failing) just dies.
  if (!handling) {
    handling = 1;
    writeCrashLog(signal, info);
  }
  for (const int fatal : FatalSignals) restoreDefault(fatal);
  errno = savedErrno;
  // Blocked until we return; then it takes its default action.
  ::raise(signal);
}

void copyInto(char* target, std::size_t capacity, const QByteArray& text, std::size_t* length = nullptr) {
  const std::size_t count = std::min<std::size_t>(std::size_t(text.size()), capacity - 1);
  std::memcpy(target, text.constData(), count);
  target[count] = '\0';
  if (length) *length = count;
}

}  // namespace

bool InstallCrashHandler() {
  const QString folder = ProgramPath(QStringLiteral("Log"));
  QDir().mkpath(folder);
  copyInto(logFolder, sizeof logFolder, QFile::encodeName(folder));
  const QByteArray text = QByteArrayLiteral(ZOV_PRODUCT_NAME " " ZOV_VERSION_TEXT "\nProgram: ") +
                          ProgramFileName().toUtf8() + QByteArrayLiteral("\nProcess: ") +
                          QByteArray::number(qint64(::getpid())) + '\n';
  copyInto(header, sizeof header, text, &headerLength);

  // The first backtrace() loads the unwinder library; doing that inside the handler could deadlock.
  void* warmUp[2];
  ::backtrace(warmUp, 2);

  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);

  bool installed = true;
  for (const int signal : FatalSignals) {
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
  }
  return installed;
}
