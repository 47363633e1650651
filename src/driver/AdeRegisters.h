#pragma once
// Names of the metering chip's and the meter's service registers (protocol class 10), and which of
// them hold floating-point values.

#include <QString>

/// The register's name: row N - 1 of AdeRegisterNames for N up to 72, row N - 54 above; the empty
/// text when that row does not exist. Numbers 73..125 land on rows 19..71: the chip has no
/// registers there and the name is only a caption.
void AdeRegisterName(int number, QString& text);
QString AdeRegisterName(int number);

/// True for the "...LSB" registers 129..140, which hold float32 values.
bool IsAdeLsbRegister(int number);

/// The meter's service registers through which its flash cells are selected, read and saved.
namespace service_register {
inline constexpr int Offset = 147;
inline constexpr int Sector = 148;
inline constexpr int Flash = 149;
inline constexpr int Fram = 150;
inline constexpr int SaveConfig = 151;
}  // namespace service_register
