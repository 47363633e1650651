// The hook through which the Excel report has the energy panel re-read the period energies.

#include "model/Schzovsc_EnergyHook.h"

#include <utility>

namespace {

// Used on the user-interface thread only, like the panel that registers it.
std::function<void()>& EnergyRereadRoutine() {
  static std::function<void()> routine;
  return routine;
}

}  // namespace

void RegisterEnergyReread(std::function<void()> routine) {
  EnergyRereadRoutine() = std::move(routine);
}

void CallEnergyReread() {
  // A copy: the routine may replace the registration while it runs.
  const std::function<void()> routine = EnergyRereadRoutine();
  if (routine) routine();
}
