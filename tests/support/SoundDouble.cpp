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

void TSoundDouble::Beep() {
  std::lock_guard guard(lock_);
  ++beeps_;
}

int TSoundDouble::Beeps() const {
  std::lock_guard guard(lock_);
  return beeps_;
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
  beeps_ = 0;
}

TSoundDouble& Sounds() {
  static TSoundDouble sounds;
  return sounds;
}

}  // namespace zovtest
