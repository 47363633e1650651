#pragma once
// What an emulated meter keeps in its archives: the 48 event journals, the load profile and loss
// slices, the power-quality journals, daily archive and settings, and the telemetry block and event
// buffer. The meter's own encoding of each answer lives in MeterEmulatorHandlers_<Group>.cpp.

#include <array>
#include <cstdint>
#include <vector>

#include "support/MeterEmulatorCodec.h"
#include "support/MeterEmulatorReading.h"

namespace zovemu {

/// One event of a journal: its time stamps and the bytes that follow them in the record.
struct TEmuJournalEvent {
  TEmuTime first;
  bool hasFirst = true;
  TEmuTime second;
  bool hasSecond = true;  ///< false: the second stamp goes out as zeros
  bool summer = false;    ///< CP56Time2a form: the summer bit of the first stamp
  /// After the stamps: the diagnostic byte (35), TS byte (38), session byte (41), reason (40), ...; for
  /// the loss journals the float32 value (4 bytes), then threshold and direction.
  TEmuBytes data;
};

struct TEmuJournal {
  std::vector<TEmuJournalEvent> events;  ///< record number n is events[n - firstNumber]
  /// The number of the oldest record kept: a loss journal numbers its records on past the ones it
  /// dropped, so its newest index is firstNumber + count - 1.
  std::uint32_t firstNumber = 0;
  std::uint8_t state = 1;
  std::uint16_t volume = 500;
  /// The 16-bit ring index of events[0] in the state and by-index requests (class 3): the current
  /// index is firstIndex + count - 1, wrapping past 65535 to 0.
  std::uint16_t firstIndex = 0;
};

struct TEmuJournalState {
  /// 0 and 1: records with 6-byte times; 2 and 7: CP56Time2a.
  int family = 2;
  /// The second record form (class 3 op 8) answers code 1 when false.
  bool v2Known = true;
  /// Row 0..47: journals 1..45 of class 3, then the loss-profile journals 1..3 of class 18.
  std::array<TEmuJournal, 48> journals = DefaultJournals();
  static std::array<TEmuJournal, 48> DefaultJournals();
  /// Every journal with `records` events (0..28) on successive days from 1 March 2024, in the default
  /// journals' pattern.
  static std::array<TEmuJournal, 48> JournalsOf(int records);
};

/// One hour record of a load profile.
struct TEmuHourRecord {
  TEmuTime hour;         ///< minutes and seconds unused
  std::uint8_t period = 30;  ///< minutes; bit 7 is a flag the meter keeps
  std::vector<std::array<std::uint16_t, 4>> slices;
};

struct TEmuProfileState {
  /// Arrays 0 (commercial, object 1) and 1 (technical, object 2), record number n = element n.
  std::array<std::vector<TEmuHourRecord>, 2> arrays = DefaultArrays();
  /// How many hour records one by-time answer carries at most.
  int recordsPerAnswer = 3;
  /// Record number 0 is the newest hour (as real meters keep them); false: the oldest. By-time
  /// answers always run from the asked hour towards the newer hours.
  bool newestFirst = false;
  /// The next by-time answers (this many) start one record before the asked hour.
  int wrongFirstHour = 0;
  /// Loss slice i is saved at this time + i × the integration interval.
  TEmuTime lossStart{2024, 3, 1, 0, 0, 0, 0};
  static std::array<std::vector<TEmuHourRecord>, 2> DefaultArrays();
};

struct TEmuPkeEvent {
  TEmuTime begin, maximum, end;
  bool hasMaximum = true;  ///< false: the time of the maximum goes out with month 0
  float value = 0;
};

struct TEmuPkeDay {
  std::uint8_t day = 1, month = 1, year = 24;
  std::uint32_t workTime = 86400;
  std::array<std::uint32_t, 10> deviation{};
};

struct TEmuPkeState {
  std::array<std::vector<TEmuPkeEvent>, 10> journals = DefaultJournals();
  std::vector<TEmuPkeDay> days{{9, 3, 24, 86400, {0, 0, 60, 0, 0, 0, 5, 0, 1, 2}},
                               {8, 3, 24, 86000, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  bool dailyAllKnown = true;  ///< false: ops 10 and 11 answer code 1
  std::array<float, 10> current{50.01f, 0.01f, 230.5f, 0.2f, 229.8f, -0.1f, 231.0f, 0.4f, 0.0f, 0.0f};
  float nominalVoltage = 230.0f;
  std::uint8_t averagingF = 10, averagingU = 60;
  std::array<float, 4> frequencyThresholds{-0.2f, 0.2f, -0.4f, 0.4f};
  std::array<float, 4> voltageThresholds{-5.0f, 5.0f, -10.0f, 10.0f};
  static std::array<std::vector<TEmuPkeEvent>, 10> DefaultJournals();
};

struct TEmuTitEvent {
  std::uint8_t param = 1;
  TEmuTime time;
  bool summer = false;
  std::uint16_t mask = 1;
  float value = 0;
};

struct TEmuTitState {
  std::uint16_t queueDepth = 64;
  std::uint16_t scheme = 0;
  /// The five quantities' 40-byte records as the meter keeps them.
  std::array<std::array<std::uint8_t, 40>, 5> quantities = DefaultQuantities();
  std::vector<TEmuTitEvent> events{{1, {2024, 3, 9, 12, 0, 5, 123}, false, 0x0001, 230.25f},
                                   {4, {2024, 3, 9, 12, 1, 0, 0}, true, 0x0002, 1.0f},
                                   {5, {2024, 3, 9, 12, 2, 30, 500}, false, 0x0020, -12.5f}};
  int pageSize = 10;
  /// The next page answers no records, with NumRest still counting them.
  bool emptyPage = false;
  static std::array<std::array<std::uint8_t, 40>, 5> DefaultQuantities();
};

/// The archives' part of a meter's state.
struct TEmuArchiveState {
  TEmuJournalState journal;
  TEmuProfileState profile;
  TEmuPkeState pke;
  TEmuTitState tit;
};

/// Registers the handlers of the journal, load-profile, power-quality and telemetry requests.
void EmuRegisterArchiveHandlers(TMeterEmulator& emulator);

void EmuRegisterJournalHandlers(TMeterEmulator& emulator);
void EmuRegisterProfileHandlers(TMeterEmulator& emulator);
void EmuRegisterPkeHandlers(TMeterEmulator& emulator);
void EmuRegisterTitHandlers(TMeterEmulator& emulator);

}  // namespace zovemu
