#pragma once
// The temperature sensor trim of the metering chip: the offset register takes what makes the chip's
// reading (three degrees per unit) match the room temperature the operator entered.

#include <QString>
#include <cstdint>

/// Room temperature - 3 x reading, truncated toward zero. Throws the calibration's arithmetic error
/// when the result is not finite or lies outside 32 bits.
std::int32_t TemperatureOffset(double roomTemperature, std::int32_t reading);

/// The offset as the log shows it: unsigned 32-bit decimal, " 0x", upper-case hexadecimal of at
/// least two digits ("2 0x02", "4294967282 0xFFFFFFF2").
QString TemperatureOffsetText(std::int32_t offset);
