#pragma once
// What the tests of the journal records share: the record times and their two wire forms.

#include <cstdint>
#include <vector>

#include "platform/DateTime.h"
#include "protocol/IecTime.h"

namespace eventrecordtest {

using TBytes = std::vector<std::uint8_t>;

// Functions, not constants: the date routines may not be ready while a file's statics are built.
inline TDateTime First() {
  return EncodeDateTime(2012, 3, 5, 10, 20, 30, 0);
}

inline TBytes Time6Bytes(TDateTime time) {
  const TTime6 t = Time6Encode(time);
  return TBytes(t.begin(), t.end());
}

inline TBytes Cp56Bytes(TDateTime time, bool summer) {
  TIecTime t;
  if (summer) t.Bytes[3] = 0x80;
  Cp56Time2aEncode(time, t);
  return TBytes(t.Bytes.begin(), t.Bytes.end());
}

}  // namespace eventrecordtest
