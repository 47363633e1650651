// The serial side of opening and closing: the port of kinds 0, 1 and 2, the modem's port of
// kinds 5 and 6, and on kind 4 the port of the modem that makes the wake-up call.
#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"

bool TDrvZOVSC::OpenSerialPort() {
  com_->SetActive(true);
  if (com_->Active()) {
    com_->SetDtr(true);
    com_->SetRts(true);
  }
  log_.WriteEntry(com_->Active() ? QStringLiteral("СОМ порт открыт") : QStringLiteral("СОМ порт закрыт"));
  if (!com_->Active()) Notify();
  return com_->Active();
}

void TDrvZOVSC::CloseSerialPort() {
  com_->SetActive(false);
  log_.WriteEntry(com_->Active() ? QStringLiteral("СОМ порт открыт") : QStringLiteral("СОМ порт закрыт"));
  if (!com_->Active()) Notify();
}

void TDrvZOVSC::SetSerialActive(bool open) {
  // A GPRS channel without the wake-up call has no use for its modem.
  const bool usesPort = !(channelType_ == GprsChannel && !WakeUpCall);
  if (usesPort) {
    if (open) {
      OpenSerialPort();
    } else if (com_->Active()) {
      // A call still up ends before its port closes: on Linux the close alone leaves DTR high.
      if (IsModemKind() && modemOnline_ && !carrierLost_) HangUpModem();
      CloseSerialPort();
    }
  }
  modemOnline_ = false;
  carrierLost_ = false;
  idleText_.clear();
  if (channelType_ == GprsChannel) {
    SetGprsServerActive(open);
  } else if (open && IsModemKind() && com_->Active()) {
    ModemConnect();
  }
}
