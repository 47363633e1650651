#pragma once
// The configuration editor's interface categories: what the fill and the ZigBee write share.

/// Item k of the ZigBee channel map is radio channel k + 11, bit k + 11 of the record's map.
inline constexpr int ZigBeeFirstChannel = 11;
