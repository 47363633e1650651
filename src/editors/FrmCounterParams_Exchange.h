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
  // What an earlier block of this write sets in the meter object and a later block's checks read.
  // The writing block fills it before its first send, in a rehearsal as in the real pass, so that
  // both judge the later blocks alike; unset, the meter object's own value stands.
  /// The individual address the main block writes; the relay maps never relay the meter's own.
  std::optional<std::uint8_t> WrittenAddress;
  /// The transformation ratios the main block writes, for the energy limit's conversion to pulses.
  std::optional<float> WrittenCurrentRatio;
  std::optional<float> WrittenVoltageRatio;
  /// Whether the GSM module is on once the GSM block has restarted it and read it again; the
  /// initiative output's GSM target is judged and written only while it is on.
  std::optional<bool> GsmModuleOn;
};
