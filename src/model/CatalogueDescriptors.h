#pragma once
// The descriptor rows of the device catalogue that only the meter object model and the forms above
// it read: the loss coefficient read from the loss-profile block and the power-quality journals that
// a meter may send on its own initiative. The rows the driver reads live in protocol/ and driver/.

#include <array>

#include "protocol/DeviceCatalogueTables.h"  // TParamInf, TStrEventArh

/// The current loss coefficient of the loss-profile block (one row, kind 7, no phase).
extern const std::array<TParamInf, 1> LossCoefficientDesc;

/// The ten power-quality journals offered in the initiative journal list of meters that keep the
/// 7-byte initiative mask; bit Code - 1 of that mask selects a row.
extern const std::array<TStrEventArh, 10> PkeJournalDescs;
