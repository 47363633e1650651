#include "DriverLineKit.h"

#include "platform/ProgramFolder.h"
#include "support/AutoAdvanceClock.h"

namespace drvtest {

TDateTime TRecordingClock::Now() {
  std::lock_guard lock(guard_);
  return now_;
}

void TRecordingClock::Sleep(std::int64_t ms) {
  std::lock_guard lock(guard_);
  sleeps_.push_back(ms);
  now_ += static_cast<double>(ms) / 86400000.0;
}

void TRecordingClock::SetNow(TDateTime now) {
  std::lock_guard lock(guard_);
  now_ = now;
}

void TRecordingClock::Reset(TDateTime now) {
  std::lock_guard lock(guard_);
  now_ = now;
  sleeps_.clear();
}

std::vector<std::int64_t> TRecordingClock::Sleeps() const {
  std::lock_guard lock(guard_);
  return sleeps_;
}

std::string LineKindName(const ::testing::TestParamInfo<TLineKind>& info) {
  switch (info.param) {
    case TLineKind::Pty:
      return "Pty";
    case TLineKind::Tcp:
      return "Tcp";
    case TLineKind::Can:
      return "Can";
  }
  return "Unknown";
}

TMeterLine::TMeterLine(const TLineSetup& setup)
    : jump_(setup.kind == TLineKind::Pty && !dynamic_cast<zovtest::TAutoAdvanceClock*>(&Clock())
                ? std::make_unique<zovtest::TJumpClock>()
                : nullptr),
      clockScope_(jump_ ? std::make_unique<TClockScope>(*jump_) : nullptr),
      timerScope_(timers_),
      address_(setup.address),
      emu_(setup.kind == TLineKind::Can ? TEmuMedium::Can : TEmuMedium::Slip) {
  TEmuMeterState meter;
  meter.address = setup.address;
  meter.comm.generation = setup.generation;
  emu_.AddMeter(meter);
  drv_ = std::make_unique<TDrvZOVSC>();
  // No probe sees a TCP or CAN line: the jump clock of a pseudo-terminal line made before it would
  // move past its answers.
  EXPECT_TRUE(setup.kind == TLineKind::Pty || !dynamic_cast<zovtest::TAutoAdvanceClock*>(&Clock()))
      << "a TCP or CAN line made while a pseudo-terminal line's jump clock is in force";
  switch (setup.kind) {
    case TLineKind::Pty:
      pty_ = std::make_unique<TEmuPtyLine>(emu_);
      if (auto* clock = dynamic_cast<zovtest::TAutoAdvanceClock*>(&Clock())) {
        probe_->quiet = [this, clock] {
          return pty_->Quiet() && zovtest::PortSettled(drv_->ComDriver(), *clock);
        };
        clock->AddQuietProbe([probe = probe_] {
          std::lock_guard hold(probe->mutex);
          return !probe->quiet || probe->quiet();
        });
      }
      SetComPortDevicePath(setup.com, QString::fromStdString(pty_->SlavePath()));
      drv_->SetChannelType(TDrvZOVSC::Rs485Channel);
      drv_->SetComPort(setup.com);
      break;
    case TLineKind::Tcp:
      tcp_ = std::make_unique<TEmuTcpListener>(emu_);
      drv_->SetChannelType(TDrvZOVSC::EthernetChannel);
      drv_->IPAddress = QStringLiteral("127.0.0.1");
      drv_->Port = tcp_->Port();
      drv_->MeterConnectTimeout = 10000;
      break;
    case TLineKind::Can:
      // Packets keep their whole-packet CRC behind the converter, as the configuration requests do.
      emu_.SetCanPacketCrcFromAddress(true);
      can_ = std::make_unique<TCanConverterEmulator>(emu_, ECanLineType::Mp);
      SetComPortDevicePath(setup.com, QString::fromStdString(can_->Path()));
      drv_->SetChannelType(TDrvZOVSC::CanChannel);
      drv_->SetComPort(setup.com);
      drv_->SetCanConverterType(0);
      break;
  }
  if (setup.logLevel >= 0) drv_->SetLogLevel(setup.logLevel);
  drv_->Attempts = setup.attempts;
  drv_->Timeout = setup.timeout;
  drv_->SetActive(true);
  EXPECT_TRUE(drv_->IsActive());
}

TMeterLine::~TMeterLine() {
  Close();
  ClearComPortOverrides();
}

void TMeterLine::Close() {
  {
    std::lock_guard hold(probe_->mutex);
    probe_->quiet = nullptr;
  }
  drv_.reset();
  pty_.reset();
  tcp_.reset();
  can_.reset();
}

TEmuFrame TMeterLine::LastRequest() const {
  const auto requests = emu_.Requests();
  return requests.empty() ? TEmuFrame{} : requests.back().frame;
}

TEmuMeterState TMeterLine::Meter() const { return *emu_.Meter(address_); }

void TMeterLine::Meter(const std::function<void(TEmuMeterState&)>& change) { emu_.UpdateMeter(address_, change); }

void TMeterLine::ChangeComm(const std::function<void(TEmuCommState&)>& change) {
  emu_.UpdateMeter(address_, [&](TEmuMeterState& meter) { change(meter.comm); });
}

void TMeterLine::ChangeSetup(const std::function<void(TEmuSetupState&)>& change) {
  emu_.UpdateMeter(address_, [&](TEmuMeterState& meter) { change(meter.setup); });
}

void TMeterLine::Answer(std::uint8_t code, TEmuBytes data) {
  emu_.AddRule(TEmuMatch::Any(), {TEmuReply::Answer(code, std::move(data))});
}

void TMeterLine::Script(std::uint8_t protocolClass, std::uint8_t object, std::uint8_t operation,
                        std::uint8_t code, TEmuBytes data) {
  emu_.AddRule(TEmuMatch::Op(protocolClass, object, operation), {TEmuReply::Answer(code, std::move(data))});
}

QString TMeterLine::TakeLog() {
  if (!drv_) return {};
  QFile file(drv_->Log().CurrentPath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  const QString text = QString::fromUtf8(all.mid(logSeen_));
  logSeen_ = all.size();
  return text;
}

QByteArray TMeterLine::AllLogBytes() const { return AllFiles(ProgramFolder()); }

void ExpectLengthTexts(TMeterLine& line, const std::vector<TLengthCase>& cases, std::uint8_t fill) {
  for (const TLengthCase& c : cases) {
    line.Answer(0, TEmuBytes(c.length, fill));
    QString message;
    EXPECT_EQ(c.call(line.Drv(), message), 19) << c.text.toStdString();
    EXPECT_EQ(message, c.text);
  }
}

}  // namespace drvtest
