#include "platform/HeapPages.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr char TunablesVariable[] = "GLIBC_TUNABLES";
constexpr char HeapPagesSetting[] = "glibc.malloc.hugetlb=";
constexpr char HeapPagesOn[] = "glibc.malloc.hugetlb=1";
// Present only in the program started again: the tunables as they were given ("" for none).
constexpr char GivenTunablesVariable[] = "ZOVCONF_GIVEN_TUNABLES";

void RestoreGivenTunables(const char* given) {
  if (*given == '\0')
    ::unsetenv(TunablesVariable);
  else
    ::setenv(TunablesVariable, given, 1);
  ::unsetenv(GivenTunablesVariable);
}

}  // namespace

std::string TunablesWithHeapPages(const std::string& given) {
  if (given.find(HeapPagesSetting) != std::string::npos) return {};
  return given.empty() ? std::string(HeapPagesOn) : given + ':' + HeapPagesOn;
}

bool LargePagesOnRequest(const std::string& enabledText) {
  return enabledText.find("[madvise]") != std::string::npos;
}

void StartWithHeapPages(char** argv) {
  if (const char* given = std::getenv(GivenTunablesVariable)) {
    RestoreGivenTunables(given);
    return;
  }
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own allocator ignores the tunable: starting again would gain nothing.
  (void)argv;
#else
  std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
  const std::string mode{std::istreambuf_iterator<char>(modeFile), std::istreambuf_iterator<char>()};
  if (!LargePagesOnRequest(mode)) return;
  const char* current = std::getenv(TunablesVariable);
  const std::string given = current != nullptr ? current : "";
  const std::string tuned = TunablesWithHeapPages(given);
  if (tuned.empty()) return;
  ::setenv(GivenTunablesVariable, given.c_str(), 1);
  ::setenv(TunablesVariable, tuned.c_str(), 1);
  ::execv("/proc/self/exe", argv);
  // Not started again: carry on as given.
  RestoreGivenTunables(given.c_str());
#endif
}
