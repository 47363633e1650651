#pragma once
// What a port reads of an open line besides its bytes (the modem inputs, the line's counters, the
// bytes still queued for sending) and the wait for a modem-input change, behind one interface: the
// line's ioctls in the program, while a test installs a line whose inputs it changes itself (a
// pseudo-terminal has none). Each call answers as the primitive of the same name in SerialLine.h.

#include <pthread.h>

#include <cstdint>

#include "comm/SerialLine.h"

class TLineStatus {
 public:
  virtual ~TLineStatus() = default;
  virtual bool ReadModemStatus(int fd, std::uint32_t& status) = 0;
  virtual bool ReadLineCounters(int fd, TLineCounters& counters) = 0;
  virtual int OutputQueueBytes(int fd) = 0;
  virtual int WaitModemChange(int fd) = 0;
  virtual void InterruptModemWait(pthread_t thread) = 0;
};

/// The line status in force: the ioctls unless a test installed another.
TLineStatus& LineStatus();
/// Installs a line status (nullptr restores the ioctls) before the lines it answers for are opened.
/// The caller keeps ownership.
void SetLineStatus(TLineStatus* status);
