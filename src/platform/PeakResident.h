#pragma once
// The process's largest resident size so far, as the system states it: what a start's figures put
// beside its time.

#include <QByteArray>

/// VmHWM of /proc/self/status, in KiB as written there; "0" when the system does not say.
QByteArray PeakResidentKib();
