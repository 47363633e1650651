#pragma once
// What an emulated meter knows for the reading operations: sessions and passwords, the clock and its
// daylight-saving settings, current values, energy registers and the loss model and loss-profile
// settings. The meter's own encoding of each answer lives in MeterEmulatorHandlers_<Group>.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "support/MeterEmulatorCodec.h"

namespace zovemu {

class TMeterEmulator;

/// A broken-down meter time.
struct TEmuTime {
  int year = 2024, month = 3, day = 9, hour = 12, minute = 0, second = 0, ms = 0;
  friend bool operator==(const TEmuTime&, const TEmuTime&) = default;
};

struct TEmuSessionState {
  bool enforce = false;  ///< class 6 requests outside a session get code 3
  TEmuTime previousConnection{2024, 3, 8, 17, 30, 5, 0};
  std::uint8_t sessionTimeout = 120;
  std::uint8_t trapApiVersion = 0;  ///< 0: the only version the program reads
  std::vector<TEmuBytes> trapRecords;  ///< the trap journal, oldest first
};

struct TEmuClockState {
  /// When set, the meter's clock stands at this time (deterministic tests); otherwise it is the host's
  /// UTC time plus offsetMs.
  std::optional<TEmuTime> fixedTime = TEmuTime{};
  std::int64_t offsetMs = 0;
  bool summerNow = false;      ///< the summer bit of the IEC time and the current time type
  bool invalidBit = false;     ///< bit 7 of the minute byte of the IEC time
  std::int16_t timeZone = 180;
  std::array<std::uint8_t, 6> winterSwitch{2, 0, 3, 27, 10, 24};  ///< date type, minute, hour, day, month, year
  std::array<std::uint8_t, 6> summerSwitch{2, 0, 2, 31, 3, 24};
  std::int8_t daylightDev = 0;
  std::uint8_t seasonSwitchFlag = 1;
  std::uint8_t refuseWrites = 0;  ///< a code (4, 7, 12) every set or correction answers instead of 0
  std::int32_t pendingCorrectionMs = 0;
  /// With fixedTime unset and this set: the meter's clock is this time (days since 30.12.1899, e.g. the
  /// program's Clock().Now() that a test injects) plus offsetMs instead of the host's UTC time, so that
  /// a test sets the difference from the computer's clock exactly.
  std::function<double()> programNow;
  /// false: a meter with the plain clock requests only, answering code 1 to the IEC read and set.
  bool knowsIecTime = true;
  /// A code (4: the clock chip fails) both time reads answer instead of the time; 0 = none.
  std::uint8_t refuseTimeReads = 0;
};

/// A plausible three-phase meter: 230 V, 5 A, 50 Hz, tariff 1, self-diagnostics 0.
std::array<double, 37> EmuDefaultCurrentValues();

struct TEmuCurrentState {
  /// Parameters 1..37 at index parameter - 1 (27 and 28 unused).
  std::array<double, 37> values = EmuDefaultCurrentValues();
  std::array<bool, 37> absent{};
  TEmuTime captureTime{2024, 3, 9, 11, 59, 30, 250};
};

/// A plausible loss model: both seasons with every term accounted, 57.7 V and 5 A, winter modes summation.
std::array<std::uint8_t, 80> EmuDefaultLossModel();

struct TEmuEnergyState {
  /// (class 2 or 14, period, tariff) → A+, A-, R+, R-; a missing entry is computed from the key.
  std::map<std::tuple<int, int, int>, std::array<std::uint32_t, 4>> periods;
  /// Stored records of class 2 op 9 (days), op 10 (months) and class 14 op 12 (loss days), index 0 first:
  /// day, month, year byte, A+, A-, R+, R-.
  struct TRecord {
    std::uint8_t day = 1, month = 1, year = 24;
    std::array<std::uint32_t, 4> energy{};
  };
  std::vector<TRecord> days{{9, 3, 24, {1000, 10, 200, 2}}, {8, 3, 24, {990, 9, 199, 1}}};
  std::vector<TRecord> months{{1, 3, 24, {900, 8, 180, 1}}, {1, 2, 24, {800, 7, 160, 1}}};
  std::vector<TRecord> lossDays{{9, 3, 24, {50, 0, 7, 0}}};
  /// Per-tariff stored records (tariff byte of the request → records); a tariff without an entry is
  /// answered from the shared lists above.
  std::map<int, std::vector<TRecord>> tariffDays, tariffMonths, tariffLossDays;
  std::array<std::uint8_t, 80> lossModel = EmuDefaultLossModel();  ///< the loss-model block as the meter keeps it
  TEmuTime lossPowerTime{2024, 3, 9, 11, 45, 0, 500};
  float lossActive = 12.5f, lossReactive = -3.25f;
  bool lossFunction = true;  ///< false: class 14 and 17 requests get code 1
};

struct TEmuLossProfileState {
  std::uint8_t interval = 30;
  std::uint16_t sliceCount = 300;
  std::uint32_t lastIndex = 299;
  float coefficient = 0.0125f;
  std::array<std::array<std::uint32_t, 2>, 3> thresholds{};  ///< upper, lower as float32 words
  std::array<std::uint8_t, 6> seasons{3, 31, 2, 10, 27, 3};
};

/// The reading features' part of a meter's state.
struct TEmuReadingState {
  TEmuSessionState session;
  TEmuClockState clock;
  TEmuCurrentState current;
  TEmuEnergyState energy;
  TEmuLossProfileState lossProfile;
};

/// Registers the handlers of the session, clock, current-value, energy and loss-profile requests.
void EmuRegisterReadingHandlers(TMeterEmulator& emulator);

// Group registrations (one file each).
void EmuRegisterSessionHandlers(TMeterEmulator& emulator);
void EmuRegisterClockHandlers(TMeterEmulator& emulator);
void EmuRegisterCurrentHandlers(TMeterEmulator& emulator);
void EmuRegisterEnergyHandlers(TMeterEmulator& emulator);
void EmuRegisterLossHandlers(TMeterEmulator& emulator);

/// The meter's own encodings shared by its handlers.
TEmuBytes EmuCp56(const TEmuTime& t, bool summer, bool invalid);
TEmuBytes EmuTime6(const TEmuTime& t);
void EmuPutU32(TEmuBytes& out, std::uint32_t v);
void EmuPutF32(TEmuBytes& out, float v);

}  // namespace zovemu
