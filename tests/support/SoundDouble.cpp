#include "support/SoundDouble.h"

#include <chrono>

namespace zovtest {

void TSoundDouble::Play(const QString& wavFile) {
  {
    std::lock_guard guard(lock_);
    played_ << wavFile;
  }
  changed_.notify_all();
}

QStringList TSoundDouble::Played() const {
  std::lock_guard guard(lock_);
  return played_;
}

bool TSoundDouble::WaitForCount(std::size_t count, int limitMs) const {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(limitMs),
                           [&] { return static_cast<std::size_t>(played_.size()) >= count; });
}

void TSoundDouble::Clear() {
  std::lock_guard guard(lock_);
  played_.clear();
}

TSoundDouble& Sounds() {
  static TSoundDouble sounds;
  return sounds;
}

}  // namespace zovtest
