#pragma once
// The meter object's Modbus RTU TS and TU records. The meter object keeps them, but the driver's
// Modbus operations read their module lists and fill their states, so they are defined here.

#include "platform/Clock.h"
#include "protocol/ZovTsTu.h"

/// The TS modules: the configuration, one state per configured module, and when the
/// configuration was last read (0 = never).
struct TModBusRTU_TSChParam {
  zov_c::ts_external_config Config;
  zov_c::ts_external_states States;
  TDateTime ConfigReadTime = 0;
};

/// The TU modules, likewise.
struct TModBusRTU_TUChParam {
  zov_c::tu_external_config Config;
  zov_c::tu_external_states States;
  TDateTime ConfigReadTime = 0;
};
