#pragma once
// Texts of the serial drivers' failures, shared by both builds of the driver: the text of a
// system error with its context, and the text of the communication-error bits of a port.

#include <QString>
#include <cstdint>

/// "Ошибка 0x" + code as 8 upper-case hex digits + " " + context + ": " + the system's text for
/// the error number code. Then the calling thread pauses 100 ms, which keeps a port thread that
/// fails on every pass from spinning.
QString ComErrorText(std::uint32_t code, const QString& context);
/// ComErrorText for the calling thread's errno, read before anything else can change it.
QString LastComErrorText(const QString& context);

/// Communication-error bits as the drivers report them (bit numbers of the system's flags).
inline constexpr std::uint32_t CE_RXOVER = 0x0001;    ///< receive queue overflow
inline constexpr std::uint32_t CE_OVERRUN = 0x0002;   ///< receive overrun
inline constexpr std::uint32_t CE_RXPARITY = 0x0004;  ///< receive parity error
inline constexpr std::uint32_t CE_FRAME = 0x0008;     ///< receive framing error
inline constexpr std::uint32_t CE_BREAK = 0x0010;     ///< break detected
inline constexpr std::uint32_t CE_TXFULL = 0x0100;
inline constexpr std::uint32_t CE_PTO = 0x0200;
inline constexpr std::uint32_t CE_IOE = 0x0400;
inline constexpr std::uint32_t CE_DNS = 0x0800;
inline constexpr std::uint32_t CE_OOP = 0x1000;
inline constexpr std::uint32_t CE_MODE = 0x8000;

/// "Ошибки при обмене: " followed by the texts of the set bits 0..15, lowest first, joined by
/// ", ". Empty when errors is 0. Bits above 15 are not reported.
QString CommErrorBitsText(std::uint32_t errors);
