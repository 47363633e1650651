// Uses the kernel's termios2 (any baud rate through BOTHER), which cannot be mixed with the C
// library's <termios.h> in one file.
#include "comm/SerialLine.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <mutex>

#include "comm/ComErrorText.h"

namespace {

int resultOf(int rc) {
  return rc == 0 ? 0 : errno;
}

// The signal that ends a modem wait. Its handler does nothing and is installed without
// SA_RESTART, so the wait returns EINTR instead of being restarted.
int modemWaitSignal() {
  return SIGRTMIN + 2;
}

void onModemWaitSignal(int) {}

void installModemWaitSignal() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = onModemWaitSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(modemWaitSignal(), &action, nullptr);
  });
}

// Once per thread that waits: a thread started from one that blocks the signal would otherwise
// never see it.
bool readyForModemWaitSignal() {
  installModemWaitSignal();
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, modemWaitSignal());
  return ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr) == 0;
}

}  // namespace

std::uint32_t LineControlFlags(const TLineSettings& s) {
  static constexpr tcflag_t dataBits[] = {CS5, CS6, CS7, CS8};
  if (s.dataBitsIndex < 0 || s.dataBitsIndex > 3 || s.stopBitsCode < 0 || s.stopBitsCode > 2 ||
      s.parityCode < 0 || s.parityCode > 4)
    return 0;
  tcflag_t flags = CLOCAL | CREAD | dataBits[s.dataBitsIndex];
  // One and a half stop bits exist only with 5 data bits, where a UART gives them for CSTOPB.
  if (s.stopBitsCode != 0) flags |= CSTOPB;
  switch (s.parityCode) {
    case 1:
      flags |= PARENB | PARODD;
      break;
    case 2:
      flags |= PARENB;
      break;
    case 3:
      flags |= PARENB | CMSPAR | PARODD;
      break;
    case 4:
      flags |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  return flags;
}

int ApplyLineSettings(int fd, const TLineSettings& s) {
  const std::uint32_t flags = LineControlFlags(s);
  if (flags == 0 || s.baudRate <= 0) return EINVAL;
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return errno;
  t.c_iflag = IGNBRK;  // a break is counted and reported, never delivered as a zero byte
  t.c_oflag = 0;
  t.c_lflag = 0;
  t.c_cflag = flags | BOTHER;
  t.c_ispeed = speed_t(s.baudRate);
  t.c_ospeed = speed_t(s.baudRate);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return resultOf(::ioctl(fd, TCSETS2, &t));
}

int PurgeLine(int fd, bool receive, bool transmit) {
  if (!receive && !transmit) return 0;
  const int queue = receive && transmit ? TCIOFLUSH : receive ? TCIFLUSH : TCOFLUSH;
  return resultOf(::ioctl(fd, TCFLSH, queue));
}

int SetModemOutput(int fd, TModemOutput line, bool on) {
  const int bits = line == TModemOutput::Dtr ? TIOCM_DTR : TIOCM_RTS;
  return resultOf(::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits));
}

bool ReadModemStatus(int fd, std::uint32_t& status) {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) != 0) return false;
  status = 0;
  if (lines & TIOCM_CTS) status |= MS_CTS_ON;
  if (lines & TIOCM_DSR) status |= MS_DSR_ON;
  if (lines & TIOCM_RI) status |= MS_RING_ON;
  if (lines & TIOCM_CD) status |= MS_RLSD_ON;
  return true;
}

int WaitModemChange(int fd) {
  thread_local const bool ready = readyForModemWaitSignal();
  (void)ready;
  return resultOf(::ioctl(fd, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR | TIOCM_RI | TIOCM_CD));
}

void InterruptModemWait(pthread_t thread) {
  installModemWaitSignal();
  ::pthread_kill(thread, modemWaitSignal());
}

bool ReadLineCounters(int fd, TLineCounters& counters) {
  serial_icounter_struct c{};
  if (::ioctl(fd, TIOCGICOUNT, &c) != 0) return false;
  counters.frame = c.frame;
  counters.overrun = c.overrun;
  counters.parity = c.parity;
  counters.breaks = c.brk;
  counters.bufferOverrun = c.buf_overrun;
  counters.cts = c.cts;
  counters.dsr = c.dsr;
  counters.ring = c.rng;
  counters.rlsd = c.dcd;
  return true;
}

std::uint32_t CommErrorBitsBetween(const TLineCounters& before, const TLineCounters& after) {
  std::uint32_t bits = 0;
  if (after.bufferOverrun != before.bufferOverrun) bits |= CE_RXOVER;
  if (after.overrun != before.overrun) bits |= CE_OVERRUN;
  if (after.parity != before.parity) bits |= CE_RXPARITY;
  if (after.frame != before.frame) bits |= CE_FRAME;
  if (after.breaks != before.breaks) bits |= CE_BREAK;
  return bits;
}

bool ModemInputsChanged(const TLineCounters& before, const TLineCounters& after) {
  return after.cts != before.cts || after.dsr != before.dsr || after.ring != before.ring ||
         after.rlsd != before.rlsd;
}

int OutputQueueBytes(int fd) {
  int bytes = 0;
  return ::ioctl(fd, TIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

int SetExclusiveUse(int fd, bool exclusive) {
  return resultOf(::ioctl(fd, exclusive ? TIOCEXCL : TIOCNXCL));
}
