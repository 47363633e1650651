#include "model/LineDrop.h"

#include "driver/Drvzovsc.h"
#include "model/Baseschzovsc.h"

namespace {

constexpr int PasswordRefused = 3;

}  // namespace

bool IsLineDropResult(const TDrvZOVSC& driver, int result, const QString& message) {
  return result == PasswordRefused && (!driver.IsActive() || message == TBaseSchZovSc::ChannelMissingText());
}
