#include "comm/Zvcomm.h"

#include <iterator>

#include "platform/Clock.h"

namespace ZVCOM {
namespace {

constexpr std::int32_t speedTable[] = {110,   300,   600,   1200,  2400,  4800,  9600,
                                       14400, 19200, 38400, 56000, 57600, 115200};
constexpr std::int32_t defaultSpeedIndex = 6;

// The system's tick count: milliseconds in 32 bits, wrapping.
std::uint32_t tickCount() {
  return std::uint32_t(Clock().SteadyMs());
}

}  // namespace

std::int32_t BaudToSpeedIndex(std::int32_t baud) {
  for (std::int32_t index = 0; index < std::int32_t(std::size(speedTable)); ++index)
    if (speedTable[index] == baud) return index;
  return defaultSpeedIndex;
}

std::int32_t SpeedIndexToBaud(std::int32_t index) {
  return index >= 0 && index < std::int32_t(std::size(speedTable)) ? speedTable[index] : 0;
}

TComDriver::TComDriver(bool mailboxMode)
    : TDrv(QStringLiteral("Comm.txt"), true, mailboxMode ? 1024 : 1),
      core_(*this, Log(), *Worker(), mailboxMode) {
  readTimeOut_ = 0;
  writeTimeOut_ = 200;
  // The core starts at 9600 Bd (index 6) with 8 data bits, one stop bit and no parity, which
  // this build never changes.
  Worker()->SetThreadName(QStringLiteral("Thread_TComDriver"));
}

TComDriver::~TComDriver() {
  Stop();
  Log().WriteEntry(QStringLiteral("Драйвер порта закрыт"));
}

void TComDriver::SetPortNumber(std::int32_t number) {
  if (!Active()) portNumber_ = number;
}

void TComDriver::SetSpeedIndex(std::int32_t index) {
  // A baud rate of 0 would hang the line up.
  if (SpeedIndexToBaud(index) == 0) return;
  speedIndex_ = index;
  core_.SetBaudRate(SpeedIndexToBaud(index));
}

bool TComDriver::Open() {
  return Active() || core_.Open(ReadTimeOut(), WriteTimeOut());
}

bool TComDriver::Close() {
  return !Active() || core_.Close();
}

void TComDriver::Execute() {
  core_.RunPortLoop();
}

void TComDriver::Stop() {
  core_.StopPort();
  TDrv::StopThread();
}

bool TComDriver::SetTimeouts(bool write, std::int32_t ms) {
  return core_.SetTimeouts(write, ms);
}

EDrvError* TComDriver::Send(TData& message) {
  switch (core_.Send(message.Buffer(), message.Length(), {})) {
    case TComPortCore::TSendOutcome::Ok:
      return eOk;
    case TComPortCore::TSendOutcome::NotOpen:
      return eNotOpen;
    case TComPortCore::TSendOutcome::Error:
      break;
  }
  return eError;
}

void TComDriver::WriteCompleted() {
  lastWriteTick_.store(tickCount(), std::memory_order_release);
}

void TComDriver::ChunksDropped(const std::deque<TBArray>& chunks) {
  if (!OnDropped) return;
  for (const TBArray& chunk : chunks) OnDropped(chunk.data(), std::int32_t(chunk.size()));
}

void TComDriver::ChunkRead(std::int32_t count) {
  (void)count;
  if (tickCount() - LastWriteTick() < 3)
    Log().WriteText(QStringLiteral("Слишком быстро пришли данные. Возможно ошибка в драйвере!"));
}

}  // namespace ZVCOM
