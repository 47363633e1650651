#pragma once
// The serial-line primitives the port drivers use on an open device descriptor: line settings
// at any baud rate, purging, the DTR and RTS outputs, the modem-status inputs and the wait for
// their change, the counters of the line, the output queue and exclusive use. Each answers 0 or
// true on success and otherwise an errno value (or false); none of them logs.

#include <pthread.h>

#include <cstdint>

/// Modem-status bits as the drivers report them.
inline constexpr std::uint32_t MS_CTS_ON = 0x10;
inline constexpr std::uint32_t MS_DSR_ON = 0x20;
inline constexpr std::uint32_t MS_RING_ON = 0x40;
inline constexpr std::uint32_t MS_RLSD_ON = 0x80;

struct TLineSettings {
  std::int32_t baudRate = 9600;    ///< bit/s, any positive rate
  std::int32_t dataBitsIndex = 3;  ///< 0..3 for 5..8 data bits
  std::int32_t stopBitsCode = 0;   ///< 0 one stop bit, 1 one and a half, 2 two
  std::int32_t parityCode = 0;     ///< 0 none, 1 odd, 2 even, 3 mark, 4 space
};

/// The termios control flags (c_cflag) for the settings, without the speed: the receiver on,
/// modem-control lines ignored, data bits, stop bits and parity. 0 for a setting outside the ranges.
std::uint32_t LineControlFlags(const TLineSettings& settings);
/// Raw mode with the receiver on and the modem-control lines ignored (a carrier drop never hangs
/// the line up), no flow control, breaks left out of the data, bytes with parity or framing
/// errors passed as they came. EINVAL for a setting outside the ranges above or a baud rate of 0
/// or less (a rate of 0 would hang the line up).
int ApplyLineSettings(int fd, const TLineSettings& settings);
/// Discards received bytes not yet read and/or bytes not yet sent.
int PurgeLine(int fd, bool receive, bool transmit);

enum class TModemOutput { Dtr, Rts };
/// Raises or drops DTR or RTS.
int SetModemOutput(int fd, TModemOutput line, bool on);
/// The modem inputs as MS_* bits; false when the device has no modem lines.
bool ReadModemStatus(int fd, std::uint32_t& status);

/// Sleeps until a modem input (CTS, DSR, RING, RLSD) changes: 0 after a change, EINTR when
/// InterruptModemWait reached the thread inside the wait, another errno when the line cannot wait.
int WaitModemChange(int fd);
/// Ends the WaitModemChange that thread is inside of, by a signal that restarts nothing. A thread
/// that has not entered the wait yet is not reached: the caller repeats until the waiter has left.
void InterruptModemWait(pthread_t thread);

/// What the line has counted since it was opened: its errors and the changes of each modem input.
struct TLineCounters {
  std::int64_t frame = 0;
  std::int64_t overrun = 0;
  std::int64_t parity = 0;
  std::int64_t breaks = 0;
  std::int64_t bufferOverrun = 0;
  std::int64_t cts = 0;
  std::int64_t dsr = 0;
  std::int64_t ring = 0;
  std::int64_t rlsd = 0;
};
/// false when the device keeps no counters (pseudo-terminals, many adapters).
bool ReadLineCounters(int fd, TLineCounters& counters);
/// The communication-error bits (CE_*) of what the counters gained from before to after.
std::uint32_t CommErrorBitsBetween(const TLineCounters& before, const TLineCounters& after);
/// True when a modem input changed between the two counts.
bool ModemInputsChanged(const TLineCounters& before, const TLineCounters& after);

/// Bytes still waiting to be sent; -1 when the device cannot tell.
int OutputQueueBytes(int fd);
/// Marks the terminal for exclusive use (further opens fail, except for root) or lifts the mark.
int SetExclusiveUse(int fd, bool exclusive);
