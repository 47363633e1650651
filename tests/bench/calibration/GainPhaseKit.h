// The bench form on the ЦУ6804М emulator with up to three emulated meters on one RS-485 line,
// bound to the bench as the operator binds them. The meters' chip registers are set by the
// tests; the clock moves only while neither the bench nor the meter line has anything in flight.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bench/BenchFormLog.h"
#include "bench/BenchFormCUKit.h"
#include "comm/Comdriver.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"

/// What the bench tests' clock asks of a meter line's driver.
class TDrvZOVSCTestAccess {
 public:
  /// A wait for bytes from the line runs. A pause (after a mode switch, say) needs only the clock
  /// to move, so it does not hold the clock.
  static bool AwaitsLine(const TDrvZOVSC& driver) {
    return driver.IsWaiting() && driver.waitState_ != TDrvZOVSC::WaitPause;
  }
};

namespace gainphasetest {

constexpr int MeterCom = 48;
constexpr std::uint8_t SessionClass = 7;  // the meter's session opening: class 7, object 1, operation 6

class TMetersOnCU : public benchformtest::TBenchFormOnCU {
 protected:
  ~TMetersOnCU() override {
    if (timer_) timer_->stop();
    QObject::disconnect(logHook_);
    // Nothing waits any more; the probe would ask a channel about to go.
    Clock.ClearProbes();
    Bench().BoundMeters.clear();
    Channels.CloseAllChannels();
    Channels.Channels.clear();
    SetComPortDevicePath(MeterCom, QString());
  }

  /// Meters at addresses 1..count of one family (type row `type`), bound to the ЦУ6804М at places
  /// 1..count, the bench on line.
  void Bind(int count, int family, int type = 0) {
    for (int i = 0; i < count; ++i) Meters.AddMeter(static_cast<std::uint8_t>(i + 1));
    BindOn(Pty.SlavePath(), count, family, type);
  }
  /// The same with meters that answer on another line (already there at addresses 1..count); `line`
  /// is that line's emulator end when the test has it.
  void BindOn(const std::string& path, int count, int family, int type = 0,
              const zovemu::TEmuPtyLine* line = nullptr) {
    SetComPortDevicePath(MeterCom, QString::fromStdString(path));
    auto channel = std::make_unique<TChannelZovSc>();
    channel->Driver.SetChannelType(TDrvZOVSC::Rs485Channel);
    channel->Driver.SetComPort(MeterCom);
    channel->Driver.Timeout = 1000;
    channel->Driver.Attempts = 1;
    for (int i = 0; i < count; ++i) {
      TSchZovSc* meter = channel->AddMeter(static_cast<std::uint8_t>(i + 1));
      meter->DevInfo.Build(0, QStringLiteral("0123456789"), static_cast<std::uint8_t>(family),
                           static_cast<std::uint8_t>(type));
    }
    channel->Driver.SetActive(true);
    TDrvZOVSC* driver = &channel->Driver;
    Channels.Channels.push_back(std::move(channel));
    // An answer on its way must arrive before the clock may move past the driver's time-out. On a
    // line whose emulator end the kit has, the clock knows when nothing is on its way (the driver
    // may also take an answer without a wait of its own), so a meter that stays silent lets the
    // wait run out; any other line holds the clock for the whole wait.
    if (path == Pty.SlavePath()) line = &Pty;
    if (line != nullptr) {
      Clock.AddQuietProbe([this, driver, line] {
        return line->Quiet() && benchformtest::PortSettled(driver->ComDriver(), Clock);
      });
    } else {
      Clock.AddQuietProbe([driver] { return !TDrvZOVSCTestAccess::AwaitsLine(*driver); });
    }
    ShowWith(1);
    while (Form.SrcList->count() > 0) {
      Form.SrcList->setCurrentRow(0);
      Form.IncludeBtn->click();
    }
    Form.UseSharePassCBox->setChecked(true);
    Form.UserLevelComboBox->setCurrentIndex(1);
    ASSERT_TRUE(Form.BindMetersToBench());
    ASSERT_EQ(Bench().BoundMeters.size(), std::size_t(count));
    BenchOnLine();
  }

  TSchZovSc& Meter(int index) { return *static_cast<TSchZovSc*>(Bench().BoundMeters.at(std::size_t(index))); }
  /// Register `code` of emulated meter `address`.
  std::uint32_t Reg(std::uint8_t address, int code) const {
    return Meters.Meter(address)->setup.ade.at(std::size_t(code));
  }
  void SetReg(std::uint8_t address, int code, std::uint32_t value) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) { s.setup.ade.at(std::size_t(code)) = value; });
  }
  /// The meter at `address` refuses to open its sessions from now on (code 2, no access).
  void RefuseSessions(std::uint8_t address) {
    Meters.AddRule(zovemu::TEmuMatch::Op(SessionClass, 1, 6).At(address), {zovemu::TEmuReply::Answer(2)}, true);
  }

  /// The log as plain lines, time stamps removed.
  QStringList LogLines() const { return benchformtest::LogLines(Form); }
  /// The red lines of the log.
  QStringList RedLines() const { return benchformtest::LogLines(Form, true); }

  /// Runs `action` with the line each time a log line containing `text` has been written, right
  /// after it.
  void OnLogLine(const QString& text, std::function<void(const QString&)> action) {
    hooks_.push_back({text, std::move(action)});
    if (!logHook_) {
      logHook_ = QObject::connect(Form.LogsMemo, &QPlainTextEdit::textChanged, Form.LogsMemo, [this] {
        const QTextBlock last = Form.LogsMemo->document()->lastBlock();
        if (last.text().isEmpty() || last.blockNumber() == lastHookedBlock_) return;
        lastHookedBlock_ = last.blockNumber();
        for (const auto& [wanted, action] : hooks_)
          if (last.text().contains(wanted)) action(last.text());
      });
    }
  }

  /// Cancels the bench's wait once `condition` holds, as the operator's Cancel would. It is looked
  /// at every few milliseconds of real time, so that the clock still moves in between, and the
  /// clock does not move past a wait in which it holds before the cancel came.
  void CancelBenchWaitWhen(std::function<bool()> condition) {
    auto shared = std::make_shared<std::function<bool()>>(std::move(condition));
    Clock.AddQuietProbe([this, shared] { return cancelled_.load() || !(*shared)(); });
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(5);
    QObject::connect(timer_.get(), &QTimer::timeout, [this, shared] {
      if (cancelled_.load() || !(*shared)()) return;
      timer_->stop();
      cancelled_ = true;
      Bench().CancelWait();
    });
    timer_->start();
  }

  zovemu::TMeterEmulator Meters;
  zovemu::TEmuPtyLine Pty{Meters};

 private:
  std::vector<std::pair<QString, std::function<void(const QString&)>>> hooks_;
  QMetaObject::Connection logHook_;
  int lastHookedBlock_ = -1;
  std::unique_ptr<QTimer> timer_;
  std::atomic<bool> cancelled_{false};
};

/// A power screen that shows the same power whatever the source does.
class TFixedPower final : public zovemu::TCu6804Emulator::TRig {
 public:
  explicit TFixedPower(double power) : power_(power) {}
  void SourceChanged(const zovemu::TCu6804Emulator::TSourceKeys&) override {}
  double Power() override { return power_; }
  double PlaceError(int) override { return 0; }

 private:
  double power_;
};

}  // namespace gainphasetest
