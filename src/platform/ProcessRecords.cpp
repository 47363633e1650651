#include "platform/ProcessRecords.h"

#include <mutex>
#include <utility>

namespace {

struct TRegistry {
  std::mutex Lock;
  std::vector<TProcessRecord> Records;
};

// Made on first use: the units register while statics are made, in an order nobody chooses.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

bool RegisterProcessRecord(TProcessRecord record) {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  registry.Records.push_back(std::move(record));
  return true;
}

std::vector<TProcessRecord> ProcessRecords() {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  return registry.Records;
}

void ResetProcessRecords(TRecordSetter setter) {
  for (const TProcessRecord& record : ProcessRecords())
    if (record.Setter == setter) record.Reset();
}
