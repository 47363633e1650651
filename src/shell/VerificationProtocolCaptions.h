#pragma once
// Column captions of the commissioning input form's three grids, column 0 first.

#include <QString>
#include <array>

/// Reference instruments: "№ п/п", "Наименов.", ...
extern const std::array<QString, 8> InstrumentGridCaptions;
/// Removed meter: "Тип", "Завод.№ и год изгот.", ...
extern const std::array<QString, 10> RemovedMeterGridCaptions;
/// Current transformers: "Монт. символ", "Тип", ...
extern const std::array<QString, 7> TransformerGridCaptions;
