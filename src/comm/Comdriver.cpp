#include "comm/Comdriver.h"

TComDriver::TComDriver(bool mailboxMode)
    : TDrv(QStringLiteral("Comm.txt"), true, mailboxMode ? 1024 : 1),
      core_(*this, Log(), *Worker(), mailboxMode) {
  readTimeOut_ = 0;
  writeTimeOut_ = 200;
  Worker()->SetThreadName(QStringLiteral("Thread_TComDriver"));
}

TComDriver::~TComDriver() {
  Stop();
  Log().WriteEntry(QStringLiteral("Драйвер порта закрыт"));
}

void TComDriver::SetPortNumber(std::int32_t number) {
  if (!Active()) portNumber_ = number;
}

void TComDriver::SetGsmDataPortNumber(std::int32_t number) {
  if (!Active()) gsmDataPortNumber_ = number;
}

void TComDriver::SetUseGsmDataPort(bool use) {
  if (!Active()) useGsmDataPort_ = use;
}

std::int32_t TComDriver::GetOpenPortNumber(std::int32_t main) const {
  return useGsmDataPort_ ? gsmDataPortNumber_ : main;
}

void TComDriver::SetBaudRate(std::int32_t baud) {
  core_.SetBaudRate(baud);
}
void TComDriver::SetDataBits(std::int32_t index) {
  core_.SetDataBits(index);
}
void TComDriver::SetStopBits(std::int32_t code) {
  core_.SetStopBits(code);
}
void TComDriver::SetParity(std::int32_t code) {
  core_.SetParity(code);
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

EDrvError* TComDriver::Send(const void* bytes, std::int32_t count, const std::vector<TMaskRange>& masked) {
  switch (core_.Send(bytes, count, masked)) {
    case TComPortCore::TSendOutcome::Ok:
      return eOk;
    case TComPortCore::TSendOutcome::NotOpen:
      return eNotOpen;
    case TComPortCore::TSendOutcome::Error:
      break;
  }
  return eError;
}
