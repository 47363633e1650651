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
