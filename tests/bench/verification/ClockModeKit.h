// The bench form with emulated meters bound to the ЦУ6804М (the calibration kit's rig) and what the
// verification phases' tests ask of the emulator's record: the requests of one kind to one meter.
#pragma once

#include <QDateTimeEdit>
#include <vector>

#include "bench/calibration/GainPhaseKit.h"
#include "panels/SetTimeVerification.h"
#include "platform/DateTime.h"
#include "support/MeterEmulator.h"

namespace clockmodetest {

class TClockModeMeters : public gainphasetest::TMetersOnCU {
 protected:
  /// The data of the requests (class, object, operation) that reached the meter at `address`.
  std::vector<zovemu::TEmuBytes> RequestsTo(std::uint8_t address, std::uint8_t classId, std::uint8_t object,
                                            std::uint8_t operation) const {
    std::vector<zovemu::TEmuBytes> found;
    for (const zovemu::TEmuRecord& r : Meters.Requests())
      if (r.frame.address == address && r.frame.classId == classId && r.frame.object == object &&
          r.frame.operation == operation)
        found.push_back(r.frame.data);
    return found;
  }
  /// Every request that reached the meter at `address`.
  std::size_t RequestCountTo(std::uint8_t address) const {
    std::size_t n = 0;
    for (const zovemu::TEmuRecord& r : Meters.Requests()) n += r.frame.address == address ? 1 : 0;
    return n;
  }
  bool LogHas(const QString& text) const {
    for (const QString& line : LogLines())
      if (line.contains(text)) return true;
    return false;
  }
  bool RedLineHas(const QString& text) const {
    for (const QString& line : RedLines())
      if (line.contains(text)) return true;
    return false;
  }
};

/// The emulator's clock time as the program's date-time.
inline TDateTime EmuDateTime(const zovemu::TEmuTime& t) {
  return EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second, t.ms);
}

/// The bench's time dialog, installed as the program's for the life of the object.
class TTimeDialogScope {
 public:
  TTimeDialogScope() : previous_(SetTimeVerificationForm) { SetTimeVerificationForm = &Dialog; }
  ~TTimeDialogScope() { SetTimeVerificationForm = previous_; }
  TTimeDialogScope(const TTimeDialogScope&) = delete;
  TTimeDialogScope& operator=(const TTimeDialogScope&) = delete;

  TSetTimeVerificationForm Dialog;

 private:
  TSetTimeVerificationForm* previous_;
};

}  // namespace clockmodetest
