#pragma once
// Some requests need other exchange settings for themselves alone: a reset or a telecontrol
// command gets one attempt (repeating it could act twice), a slow command a longer answer
// time-out. The scope puts the caller's values back when it ends, whatever the result.

#include "driver/Drvzovsc.h"

class TExchangeSettingsScope {
 public:
  explicit TExchangeSettingsScope(TDrvZOVSC& driver)
      : driver_(driver), attempts_(driver.Attempts), timeout_(driver.Timeout) {}
  ~TExchangeSettingsScope() {
    driver_.Attempts = attempts_;
    driver_.Timeout = timeout_;
  }
  TExchangeSettingsScope(const TExchangeSettingsScope&) = delete;
  TExchangeSettingsScope& operator=(const TExchangeSettingsScope&) = delete;

 private:
  TDrvZOVSC& driver_;
  const int attempts_;
  const int timeout_;
};
