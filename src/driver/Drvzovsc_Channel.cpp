// The meter driver object: construction, settings, opening and closing of the channel, log
// levels, the idle test and the small utilities.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "platform/PumpingWait.h"
#include "protocol/DriverVocabulary.h"

const QString TDrvZOVSC::BusyText = QStringLiteral("Канал связи занят выполнением другого запроса!");

TDrvZOVSC::TDrvZOVSC()
    : com_(std::make_unique<TComDriver>(false)),
      log_(QStringLiteral("Log\\ZovSC.txt")),
      context_(std::make_unique<QObject>()) {
  com_->Log().SetFileName(QStringLiteral("Log\\CommDrv.txt"));
  com_->OnReceive = [this](TComDriver* sender, const std::uint8_t* bytes, std::int32_t count) {
    OnComBytes(sender, bytes, count);
  };
  answerTimer_.SetCallback<&TDrvZOVSC::OnAnswerTimerJob>(this);
}

TDrvZOVSC::~TDrvZOVSC() {
  // A driver destroyed from inside one of its own waits (it should not be) still lets go of
  // everything it holds.
  if (exchanging_ || wait_ != nullptr) {
    Cancel();
    ReleaseAll();
  } else {
    SetActive(false);
  }
  StopAnswerTimer();
  ReleaseClientSocket();
  ReleaseServer();
  if (signalDepth_ == 0) {
    ClearGraveyard();
  } else {
    for (QObject* object : graveyard_) object->deleteLater();
    graveyard_.clear();
  }
  com_.reset();
}

void TDrvZOVSC::Bury(QObject* object) {
  if (object != nullptr) graveyard_.push_back(object);
}

void TDrvZOVSC::ClearGraveyard() {
  if (signalDepth_ != 0) return;
  for (QObject* object : graveyard_) delete object;
  graveyard_.clear();
}

// ---- Serial settings: forwards to the serial driver. ---------------------------------------------

int TDrvZOVSC::GetComPort() const {
  return com_->PortNumber();
}
void TDrvZOVSC::SetComPort(int number) {
  com_->SetPortNumber(number);
}
int TDrvZOVSC::GetGsmDataComPort() const {
  return com_->GsmDataPortNumber();
}
void TDrvZOVSC::SetGsmDataComPort(int number) {
  com_->SetGsmDataPortNumber(number);
}
bool TDrvZOVSC::GetUseGsmDataComPort() const {
  return com_->UseGsmDataPort();
}
void TDrvZOVSC::SetUseGsmDataComPort(bool use) {
  com_->SetUseGsmDataPort(use);
}
int TDrvZOVSC::GetBaudRate() const {
  return com_->BaudRate();
}
void TDrvZOVSC::SetBaudRate(int baud) {
  com_->SetBaudRate(baud);
}
int TDrvZOVSC::GetParity() const {
  return com_->LineSettings().parityCode;
}
void TDrvZOVSC::SetParity(int code) {
  com_->SetParity(code);
}

// ---- Logs. ---------------------------------------------------------------------------------------

void TDrvZOVSC::SetLogLevel(int level) {
  // Socket traffic never passes the serial driver, whose log would only hold noise.
  if (channelType_ == EthernetChannel && level == 2) level = 1;
  logLevel_ = level;
  if (IsActive()) ApplyLogLevel(level);
}

void TDrvZOVSC::ApplyLogLevel(int level) {
  log_.SetActive(level != 0);
  com_->Log().SetActive(level != 0 && level != 1);
}

void TDrvZOVSC::LogText(const QString& text) {
  log_.WriteText(text);
}

void TDrvZOVSC::ShowStatus(const QString& text) {
  if (StatusControl) StatusControl(text);
}

void TDrvZOVSC::Notify() {
  if (OnNotify) OnNotify(*this);
}

// ---- Opening and closing. ------------------------------------------------------------------------

bool TDrvZOVSC::IsActive() const {
  switch (channelType_) {
    case EthernetChannel:
      return client_ && client_->state() == QAbstractSocket::ConnectedState;
    case GprsChannel:
      return server_ && server_->isListening() && ConnectedMeters() > 0;
    default:
      return com_->Active();
  }
}

bool TDrvZOVSC::HoldsAnything() const {
  return com_->Active() || (client_ && client_->state() != QAbstractSocket::UnconnectedState) ||
         (server_ && server_->isListening()) || !links_.empty();
}

bool TDrvZOVSC::IsBusy() const {
  return exchanging_ || waitState_ != WaitIdle || wait_ != nullptr;
}

bool TDrvZOVSC::IsIdleExpired() const {
  // The channel list polls from inside the driver's own waits: a busy driver is never idle.
  if (idlePeriod_ <= 0 || IsBusy() || !IsActive()) return false;
  return Clock().SteadyMs() - lastSendTick_ > static_cast<std::int64_t>(idlePeriod_) * 1000;
}

void TDrvZOVSC::ReleaseAll() {
  ReleaseClientSocket();
  ReleaseServer();
  if (com_->Active()) CloseSerialPort();
}

void TDrvZOVSC::SetActive(bool open) {
  if (exchanging_ || wait_ != nullptr) {
    // An event handler inside a wait must not pull the line from under the exchange.
    log_.WriteEntry(BusyText + (open ? QStringLiteral(" Открытие драйвера отклонено.")
                                     : QStringLiteral(" Закрытие драйвера отклонено.")));
    return;
  }
  // A kind-4 channel whose meters have gone is not active but still listens: closing must release it.
  if (open ? IsActive() : !HoldsAnything()) return;
  ClearGraveyard();

  log_.SetChannel(GetComPort());
  com_->Log().SetChannel(GetComPort());
  if (open) ApplyLogLevel(logLevel_);
  log_.WriteEntry(open ? QStringLiteral("Открытие драйвера") : QStringLiteral("Закрытие драйвера"));

  exchanging_ = true;
  if (open) {
    lastSendTick_ = Clock().SteadyMs();
    ReleaseAll();  // what a failed or half-closed earlier opening left behind
  }
  if (channelType_ == EthernetChannel)
    SetEthernetActive(open);
  else
    SetSerialActive(open);
  exchanging_ = false;

  if (open) {
    lastSendTick_ = Clock().SteadyMs();
  } else {
    ReleaseAll();
    ApplyLogLevel(0);
  }
}

// ---- Utilities. ----------------------------------------------------------------------------------

bool TDrvZOVSC::IsCommandSupported(int protocolClass, int operation, int selector) const {
  return std::any_of(SupportedCommandsQ92.begin(), SupportedCommandsQ92.end(),
                     [&](const TSupportedCommand& row) {
                       return row.Class == protocolClass && row.Operation == operation &&
                              (row.Object == selector || row.Object == 9);
                     });
}

bool TDrvZOVSC::BuffersDiffer(const void* a, const void* b, int length) {
  return length > 0 && std::memcmp(a, b, static_cast<std::size_t>(length)) != 0;
}
