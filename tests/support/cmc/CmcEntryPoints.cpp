// The entry points of the simulated engine library, exported by name with C linkage, and the
// control entry point of the tests. A scenario file named by ZOV_CMC_SCENARIO is read when the
// library is loaded: one control line per line, blank lines and lines starting with '#' skipped.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "cmc/CmcSimulator.h"

#define ZOV_CMC_EXPORT extern "C" __attribute__((visibility("default")))

using cmcsim::Simulator;

namespace {

std::string Text(const char* text) {
  return text ? text : "";
}

__attribute__((constructor)) void ReadScenario() {
  const char* path = std::getenv("ZOV_CMC_SCENARIO");
  if (!path || !*path) return;
  std::ifstream in(path);
  std::string line;
  std::string answer;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Simulator().Control(line, answer);
  }
}

}  // namespace

ZOV_CMC_EXPORT std::int32_t CMVersion(char* buffer, std::int32_t size) {
  return Simulator().Version(buffer, size);
}

ZOV_CMC_EXPORT std::int32_t CMGetEngineHandle() {
  return Simulator().GetEngineHandle();
}

ZOV_CMC_EXPORT std::int32_t CMDevScanForNew(std::int32_t engine) {
  return Simulator().DevScanForNew(engine);
}

ZOV_CMC_EXPORT std::int32_t CMDevGetList(std::int32_t engine, std::int32_t selector, char* buffer,
                                         std::int32_t size) {
  return Simulator().DevGetList(engine, selector, buffer, size);
}

ZOV_CMC_EXPORT std::int32_t CMDevLock(std::int32_t engine, const char* device) {
  return Simulator().DevLock(engine, device);
}

ZOV_CMC_EXPORT std::int32_t CMDevUnlock(std::int32_t engine, const char* device) {
  return Simulator().DevUnlock(engine, device);
}

ZOV_CMC_EXPORT std::int32_t CMFreeEngineHandle(std::int32_t engine) {
  return Simulator().FreeEngineHandle(engine);
}

ZOV_CMC_EXPORT std::int32_t CMGetError(std::int32_t engine, const char* device) {
  return Simulator().Uncalled("CMGetError(" + std::to_string(engine) + "," + Text(device) + ")");
}

ZOV_CMC_EXPORT std::int32_t CMGetErrorText(std::int32_t engine, const char* device, std::int32_t error,
                                           char* buffer, std::int32_t size) {
  if (buffer && size > 0) buffer[0] = '\0';
  return Simulator().Uncalled("CMGetErrorText(" + std::to_string(engine) + "," + Text(device) + "," +
                              std::to_string(error) + ")");
}

ZOV_CMC_EXPORT std::int32_t CMExec(std::int32_t engine, const char* device, const char* command, char* reply,
                                   std::int32_t size) {
  return Simulator().Exec(engine, device, command, reply, size);
}

ZOV_CMC_EXPORT std::int32_t CMLogNew(std::int32_t engine, const char* fileName) {
  return Simulator().LogNew(engine, fileName);
}

ZOV_CMC_EXPORT std::int32_t CMLogAppend(std::int32_t engine, const char* fileName) {
  return Simulator().Uncalled("CMLogAppend(" + std::to_string(engine) + "," + Text(fileName) + ")");
}

ZOV_CMC_EXPORT std::int32_t CMLogSetLevel(std::int32_t engine, std::int32_t level) {
  return Simulator().LogSetLevel(engine, level);
}

ZOV_CMC_EXPORT std::int32_t CMLogWrite(std::int32_t engine, const char* text) {
  return Simulator().Uncalled("CMLogWrite(" + std::to_string(engine) + "," + Text(text) + ")");
}

#ifndef ZOV_CMC_WITHOUT_SETDEBUG
ZOV_CMC_EXPORT std::int32_t CMSetDebug(std::int32_t engine, std::int32_t on) {
  return Simulator().Uncalled("CMSetDebug(" + std::to_string(engine) + "," + std::to_string(on) + ")");
}
#endif

/// One control line of the tests (CmcSimulator.h); the answer goes to `reply` (at most size - 1
/// characters and a NUL). 1 when the line was understood, 0 when not.
ZOV_CMC_EXPORT std::int32_t ZovCmcControl(const char* line, char* reply, std::int32_t size) {
  std::string answer;
  const bool done = Simulator().Control(Text(line), answer);
  if (reply && size > 0) {
    const std::size_t count = std::min<std::size_t>(answer.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(reply, answer.data(), count);
    reply[count] = '\0';
  }
  return done ? 1 : 0;
}
