#pragma once
// The password file of a meter memory card, "zov_q48.psw" in the card's root: one 12-byte record
// per meter, no header. A record carries the password's 8 bytes (Windows-1251, zero-padded) and the
// serial number's 4 bytes interleaved, every byte then XORed with a byte of the card's volume serial
// number, so that a copy on another card does not read.

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "shell/MemoryCardDialog.h"

inline constexpr int MemoryCardRecordSize = 12;
inline const char* const MemoryCardFileName = "zov_q48.psw";

/// The whole file for the entries, scrambled with the volume serial number.
QByteArray BuildMemoryCardFile(const std::vector<TInitMMCInf>& entries, std::uint32_t volumeSerial);
