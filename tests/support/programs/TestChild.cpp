// A child program for tests that start processes; its behaviour is chosen by its arguments,
// which are carried out from left to right:
//   --record <file>   writes the whole argv to <file> as a JSON array of strings
//   --print <text>    writes <text> and a line feed to stdout
//   --print-err <text> the same to stderr
//   --sleep <ms>      waits that long
//   --exit <code>     the exit code at the end (default 0)
//   --crash           installs the crash handler, then touches an unmapped address (SIGSEGV)
//   --abort           installs the crash handler, then calls abort() (SIGABRT)
//   --overflow        installs the crash handler, then recurses until the stack runs out
// Any other argument is ignored, so tests can pass arbitrary texts to be recorded.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/CrashHandler.h"

namespace {

bool recordArguments(int argc, char** argv, const char* fileName) {
  QJsonArray list;
  for (int i = 0; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
  const QString target = QString::fromLocal8Bit(fileName);
  const QString temporary = target + QStringLiteral(".tmp");
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Compact);
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  QFile::remove(target);
  return written && QFile::rename(temporary, target);
}

[[noreturn]] void touchUnmappedAddress() {
  // Not a null pointer: the null check of the undefined-behaviour sanitizer would stop the program
  // before the hardware fault that the crash handler is meant to see.
  volatile std::uintptr_t address = 16;
  *reinterpret_cast<volatile int*>(address) = 1;
  std::abort();
}

// Never reached; being unknown to the compiler, it keeps the recursion from being seen as endless.
volatile int deepestDepth = -1;

int recurse(int depth) {
  if (depth == deepestDepth) return 0;
  volatile char frame[1024];
  frame[0] = char(depth);
  // Used after the call, so the recursion cannot become a loop.
  return recurse(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(option, "--record") == 0 && value) {
      if (!recordArguments(argc, argv, value)) return 125;
      ++i;
    } else if (std::strcmp(option, "--print") == 0 && value) {
      std::printf("%s\n", value);
      std::fflush(stdout);
      ++i;
    } else if (std::strcmp(option, "--print-err") == 0 && value) {
      std::fprintf(stderr, "%s\n", value);
      ++i;
    } else if (std::strcmp(option, "--sleep") == 0 && value) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(value)));
      ++i;
    } else if (std::strcmp(option, "--exit") == 0 && value) {
      exitCode = std::atoi(value);
      ++i;
    } else if (std::strcmp(option, "--crash") == 0) {
      InstallCrashHandler();
      touchUnmappedAddress();
    } else if (std::strcmp(option, "--abort") == 0) {
      InstallCrashHandler();
      std::abort();
    } else if (std::strcmp(option, "--overflow") == 0) {
      InstallCrashHandler();
      return recurse(0);
    }
  }
  return exitCode;
}
