#pragma once
// Setting a meter's clock before it is verified on the bench. The work is the time panel's: it
// reads the season settings, writes them back and sets the clock of the channel list's current
// meter, reporting its own failures. The bench verification lives below the panels, so the panel
// registers that routine here when it is created and the bench calls it through this hook.

#include <functional>

/// The time panel's routine; an empty function removes the one registered.
void RegisterSetTimeInPoverka(std::function<void()> routine);

/// Runs the registered routine. Without one the user is warned that setting the clock before
/// verification is not available yet, and nothing else happens. `sender` is not used.
void CallSetTimeInPoverka(void* sender = nullptr);
