#pragma once
// The program's bench drivers: the factory that the channel list's bench objects come from, and
// the one checked way to reach a bench object as its driver type.

#include <memory>

#include "model/CUManage.h"

/// The program's driver for a bench kind; kinds without a driver yet get the refusing object.
std::unique_ptr<TCUManage> MakeProgramBench(TBenchKind kind);
/// Installs MakeProgramBench as the bench factory (before the channel list is made).
void InstallBenchFactory();

/// Gives a bench port a number: an unchanged number leaves an open port alone, a new one closes the
/// port and takes effect at its next activation.
void SetBenchPortNumber(ZVCOM::TComDriver& port, std::int32_t number);

/// The bench object as driver type T; null when it is not one (or is null).
template <class T>
T* BenchAs(TCUManage* bench) {
  return dynamic_cast<T*>(bench);
}
