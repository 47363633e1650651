#pragma once
// Which IPv4 addresses a meter's Ethernet channel may be given as its own or its gateway's.

#include <array>
#include <cstdint>

/// False for a loopback address and for the network and broadcast addresses of a /24 network.
inline bool IsUsableHostAddress(const std::array<std::uint8_t, 4>& ip) {
  return ip[0] != 127 && ip[3] != 0 && ip[3] != 255;
}
