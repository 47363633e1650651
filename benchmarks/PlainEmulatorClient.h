#pragma once
// A plain blocking client of the meter emulator program, with the driver's rhythm: it rests as the
// driver rests before a request, writes one request and reads the answer up to the END that closes
// it. What it takes beyond its rest and the line time of its bytes is what the machine and the
// emulator charge for an exchange: the rest's late wake-up, the pseudo-terminal's hand-overs both
// ways, the emulator's wake-up and work. A benchmark takes it out of the driver's figure to leave
// the program's own share.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <thread>

#include "protocol/MeterFrame.h"
#include "protocol/SLIPConvertor.h"

class TPlainEmulatorClient {
 public:
  /// Opens `device` raw; `baud` is the line speed the emulator paces its answers at (0: none).
  TPlainEmulatorClient(const QString& device, int baud)
      : fd_(::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC)), baud_(baud) {
    if (fd_ < 0) return;
    termios raw{};
    ::tcgetattr(fd_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd_, TCSANOW, &raw);
  }
  ~TPlainEmulatorClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  TPlainEmulatorClient(const TPlainEmulatorClient&) = delete;
  TPlainEmulatorClient& operator=(const TPlainEmulatorClient&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  /// One exchange after a rest of `restMs`: the microseconds it took beyond the rest and the line
  /// time of its bytes (10 bits a byte), or a negative value when no answer came within a second.
  double ExchangeUs(int restMs) {
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
    if (::write(fd_, wire_.constData(), static_cast<std::size_t>(wire_.size())) != wire_.size()) return -1;
    qsizetype got = 0;
    bool inFrame = false, closed = false;
    while (!closed) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 1000) <= 0) return -1;
      char bytes[512];
      const ssize_t n = ::read(fd_, bytes, sizeof bytes);
      if (n <= 0) return -1;
      for (ssize_t i = 0; i < n && !closed; ++i) {
        ++got;
        if (bytes[i] != static_cast<char>(0xC0))
          inFrame = true;
        else if (inFrame)
          closed = true;
      }
    }
    const double lineUs = baud_ > 0 ? static_cast<double>(wire_.size() + got) * 10e6 / baud_ : 0;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() -
           restMs * 1000.0 - lineUs;
  }

 private:
  const int fd_;
  const int baud_;
  // A request the meter has no answer for: it still answers, with its error code, at the line's pace.
  const QByteArray wire_ =
      TSLIPConvertor().Encode(MakeRequestFrame(1, false, AREQUEST, 9, 250, 1, nullptr, 0));
};
