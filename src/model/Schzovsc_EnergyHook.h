#pragma once
// Re-reading the energies at the accounting periods before an Excel report. The work is the energy
// panel's: it unticks "Запросить все" and runs its period query, which reports its own failures.
// The report lives below the panels, so the panel registers that routine here when it is created
// and the report calls it through this hook.

#include <functional>

/// The energy panel's routine; an empty function removes the one registered.
void RegisterEnergyReread(std::function<void()> routine);

/// Runs the registered routine; does nothing when none is registered (the report then goes on
/// with what the meter object holds).
void CallEnergyReread();
