#include "comm/LineStatus.h"

#include <atomic>

#include "platform/ProcessRecords.h"

namespace {

class TLineIoctls final : public TLineStatus {
 public:
  bool ReadModemStatus(int fd, std::uint32_t& status) override { return ::ReadModemStatus(fd, status); }
  bool ReadLineCounters(int fd, TLineCounters& counters) override { return ::ReadLineCounters(fd, counters); }
  int OutputQueueBytes(int fd) override { return ::OutputQueueBytes(fd); }
  int WaitModemChange(int fd) override { return ::WaitModemChange(fd); }
  void InterruptModemWait(pthread_t thread) override { ::InterruptModemWait(thread); }
};

std::atomic<TLineStatus*> installedStatus{nullptr};

}  // namespace

TLineStatus& LineStatus() {
  static TLineIoctls ioctls;
  TLineStatus* status = installedStatus.load(std::memory_order_acquire);
  return status ? *status : ioctls;
}

void SetLineStatus(TLineStatus* status) {
  installedStatus.store(status, std::memory_order_release);
}

namespace {

[[maybe_unused]] const bool lineStatusRecord = RegisterInstalledStandIn("the line status source", installedStatus);

}  // namespace
