#pragma once
// CRC-32 of IEEE 802.3, the check of firmware images and the files that carry them.

#include <cstddef>
#include <cstdint>

/// CRC-32 of `length` bytes at `data` ("123456789" gives 0xCBF43926; no bytes give 0).
std::uint32_t Crc32(const void* data, std::size_t length);
