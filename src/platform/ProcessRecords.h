#pragma once
// The records the process keeps for all its windows and threads: what the program's run set (the
// settings read from its file, the device tables, the bench factory, the default meter access) and
// what stands in for the system's own (the number and date formats, the clock and the scheduler in
// force, the line status source). Each unit that keeps one registers it here with a way to tell
// whether it stands as at a fresh start and a way back there, so that whatever changed one for a
// while (a test above all) can be shown to have put it back, and a stale record never reaches the
// next run.

#include <atomic>
#include <functional>
#include <vector>

/// Who sets a record: the program's run, or only what replaces the system's own (tests).
enum class TRecordSetter { Program, System };

struct TProcessRecord {
  /// What the record holds, for a message naming it.
  const char* Name = "";
  TRecordSetter Setter = TRecordSetter::Program;
  /// Whether the record stands as at a fresh start.
  std::function<bool()> Fresh;
  /// Puts the record back as at a fresh start.
  std::function<void()> Reset;
};

/// Adds a record; true, for a registration at namespace scope of the unit that keeps it.
bool RegisterProcessRecord(TProcessRecord record);
/// The records registered so far, in the order of registration.
std::vector<TProcessRecord> ProcessRecords();
/// Registers a stand-in installed in place of the system's own (a clock, a scheduler): fresh while
/// none is installed.
template <class T>
bool RegisterInstalledStandIn(const char* name, std::atomic<T*>& installed) {
  return RegisterProcessRecord({name, TRecordSetter::System, [&installed] { return installed.load() == nullptr; },
                                [&installed] { installed.store(nullptr); }});
}

/// Puts every record that `setter` sets back as at a fresh start.
void ResetProcessRecords(TRecordSetter setter);
