#include "support/DriverMeterLine.h"

#include "driver/Drvzovsc.h"
#include "platform/ComPortMap.h"
#include "support/MeterEmulatorTransport.h"

namespace zovtest {

using namespace zovemu;

TDriverMeterLine::TDriverMeterLine(const TDriverLineSetup& setup)
    : timerScope_(timers_), address_(setup.addresses.at(0)) {
  for (std::uint8_t address : setup.addresses) emu_.AddMeter(address);
  drv_ = std::make_unique<TDrvZOVSC>();
  if (setup.kind == TDriverLineKind::Pty) {
    pty_ = std::make_unique<TEmuPtyLine>(emu_);
    SetComPortDevicePath(setup.com, QString::fromStdString(pty_->SlavePath()));
    drv_->SetChannelType(TDrvZOVSC::Rs485Channel);
    drv_->SetComPort(setup.com);
  } else {
    tcp_ = std::make_unique<TEmuTcpListener>(emu_);
    drv_->SetChannelType(TDrvZOVSC::EthernetChannel);
    drv_->IPAddress = QStringLiteral("127.0.0.1");
    drv_->Port = tcp_->Port();
    drv_->MeterConnectTimeout = 10000;
  }
  drv_->SetLogLevel(setup.logLevel);
  drv_->Attempts = setup.attempts;
  drv_->Timeout = setup.timeout;
  drv_->SetActive(true);
}

TDriverMeterLine::~TDriverMeterLine() {
  Close();
  ClearComPortOverrides();
}

void TDriverMeterLine::Close() {
  drv_.reset();
  pty_.reset();
  tcp_.reset();
}

TEmuMeterState TDriverMeterLine::Meter() const {
  return *emu_.Meter(address_);
}

void TDriverMeterLine::Meter(const std::function<void(TEmuMeterState&)>& change) {
  emu_.UpdateMeter(address_, change);
}

bool TDriverMeterLine::Quiet() const {
  return pty_ && pty_->Quiet();
}

std::vector<TEmuKey> TDriverMeterLine::RequestKeys() const {
  std::vector<TEmuKey> keys;
  for (const TEmuRecord& record : emu_.Requests())
    keys.emplace_back(record.frame.classId, record.frame.object, record.frame.operation);
  return keys;
}

}  // namespace zovtest
