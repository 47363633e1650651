#pragma once
// The protocol classes the emulated meter answers, and the length of its passwords, shared by
// every request handler.

#include <cstddef>
#include <cstdint>

namespace zovemu {

inline constexpr std::uint8_t ClassData = 1;
inline constexpr std::uint8_t ClassIntrvl = 2;
inline constexpr std::uint8_t ClassEvents = 3;
inline constexpr std::uint8_t ClassPower = 4;
inline constexpr std::uint8_t ClassClock = 5;
inline constexpr std::uint8_t ClassUsr = 6;
inline constexpr std::uint8_t ClassAuth = 7;
inline constexpr std::uint8_t ClassConn = 8;
inline constexpr std::uint8_t ClassPrm = 9;
inline constexpr std::uint8_t ClassAde = 10;
inline constexpr std::uint8_t ClassPrg = 11;
inline constexpr std::uint8_t ClassPke = 12;
inline constexpr std::uint8_t ClassTit = 13;
inline constexpr std::uint8_t ClassIntrvlLoss = 14;
inline constexpr std::uint8_t ClassTelecontrol = 15;
inline constexpr std::uint8_t ClassLoss = 17;
/// The loss journal.
inline constexpr std::uint8_t ClassLoss2 = 18;
inline constexpr std::uint8_t ClassModbus = 20;
inline constexpr std::uint8_t ClassGsm = 37;

/// Every password travels as this many bytes, zero-padded.
inline constexpr std::size_t PasswordSize = 8;

}  // namespace zovemu
