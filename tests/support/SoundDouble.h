#pragma once
// The sound player of the tests: plays nothing and remembers every request, from any thread.

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/Sound.h"

namespace zovtest {

class TSoundDouble final : public TSoundPlayer {
 public:
  void Play(const QString& wavFile) override;
  /// Counts the warning sound instead of ringing the desktop's bell.
  void Beep() override;
  /// The warning sounds since the last Clear.
  int Beeps() const;
  /// Every file asked for since the last Clear, oldest first (an empty name is a stop).
  QStringList Played() const;
  /// Waits until at least count requests have come (sound is often asked for by a short-lived
  /// worker thread); false when the limit passed first. The limit is real time on purpose:
  /// a test's fake clock must not hold this wait.
  bool WaitForCount(std::size_t count, int limitMs = 30000) const;
  void Clear();

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  QStringList played_;
  int beeps_ = 0;
};

/// The sound double installed by the test main.
TSoundDouble& Sounds();

}  // namespace zovtest
