#pragma once
// The state of one read or write of the configuration editor, shared by the frame and the
// category blocks.

#include <QString>
#include <cstdint>
#include <optional>

class QObject;

struct TCfgRun {
  QObject* Sender = nullptr;
  /// The caller opened the channel and the session.
  bool SessionOpen = false;
  /// The error text of the last meter operation; emptied by every successful check.
  QString Error;
  /// The address every write goes to; the main block moves it when it changes the address.
  std::uint8_t Target = 0;
  /// The top categories the user's filter showed when the write began (marks never add to them).
  std::uint32_t FilterShown = 0;
  bool Shows(int top) const { return (FilterShown >> top & 1u) != 0; }
  /// The write is only rehearsed: each block builds and checks what it would send, then stops
  /// before its progress and its first exchange, so that a refused value is found before any
  /// block of the meter goes out. A block keeps in the run what a later block's checks rely on.
  bool Rehearsal = false;
  /// The transformation ratios this write has set in the meter (the main block), for later
  /// conversions; a rehearsal holds those the main block would set.
  std::optional<float> WrittenCurrentRatio;
  std::optional<float> WrittenVoltageRatio;
};
