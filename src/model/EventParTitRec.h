#pragma once
// One decoded record of the meter's telemetry event buffer.

#include <QString>
#include <cstdint>

#include "platform/Clock.h"

struct TEventParTitRec {
  std::uint8_t Source = 0;  ///< journal code 0..14 of the event
  TDateTime Time = 0;
  std::uint8_t Summer = 0;  ///< 1: Time is summer time
  QString Text;
  double Value = 0;
};
