#include "platform/ComPortMap.h"

#include <mutex>

#include "platform/ProcessRecords.h"

namespace {

struct TComPortMap {
  std::mutex guard;
  std::map<std::int32_t, QString> overrides;
};

TComPortMap& portMap() {
  static TComPortMap map;
  return map;
}

}  // namespace

QString ComPortDevicePath(std::int32_t number) {
  TComPortMap& map = portMap();
  {
    std::lock_guard lock(map.guard);
    const auto found = map.overrides.find(number);
    if (found != map.overrides.end()) return found->second;
  }
  return QStringLiteral("/dev/ttyS") + QString::number(std::int64_t(number) - 1);
}

void SetComPortDevicePath(std::int32_t number, const QString& path) {
  TComPortMap& map = portMap();
  std::lock_guard lock(map.guard);
  if (path.isEmpty())
    map.overrides.erase(number);
  else
    map.overrides[number] = path;
}

std::map<std::int32_t, QString> ComPortOverrides() {
  TComPortMap& map = portMap();
  std::lock_guard lock(map.guard);
  return map.overrides;
}

void ClearComPortOverrides() {
  TComPortMap& map = portMap();
  std::lock_guard lock(map.guard);
  map.overrides.clear();
}

namespace {

[[maybe_unused]] const bool comPortMapRecord = RegisterProcessRecord({
    "the port map",
    TRecordSetter::Program,
    [] {
      return ComPortOverrides().empty();
    },
    [] {
      ClearComPortOverrides();
    }});

}  // namespace
