// The bench form with the chip-model meters bound to the ЦУ7009: the emulated ЦУ7006 source and ЦУ7008
// wattmeter on two pseudo-terminals, the meters on a third, the frequency counter on a fourth, all on a
// clock that jumps to the next deadline once every line is quiet. The installation and the meters are
// coupled as zov-bench-emulator --cu7009 --chip-meters couples them (TCu7009MeterCoupling), without the
// meters' reading noise.
#pragma once

#include <QComboBox>
#include <QRadioButton>
#include <memory>

#include "bench/CU7009Kit.h"
#include "calibration/GainPhaseKit.h"
#include "support/CuBenchEmulator7009Meters.h"
#include "support/CuBenchEmulatorCounter.h"
#include "support/CuBenchEmulatorRig.h"
#include "support/CuBenchEmulatorRigMeters.h"
#include "support/SoundDouble.h"
#include "platform/Sound.h"

namespace cu7009meterstest {

constexpr std::int32_t SourceCom = 61;
constexpr std::int32_t WattmeterCom = 62;
constexpr std::int32_t RigMeterCom = 63;
constexpr std::int32_t CounterCom = 64;
constexpr double MainsHz = zovemu::TCu7009MeterCoupling::MainsHz;

class TCU7009Meters : public gainphasetest::TMetersOnCU {
 protected:
  TCU7009Meters() {
    SetComPortDevicePath(SourceCom, QString::fromStdString(Emu7009.SourcePath()));
    SetComPortDevicePath(WattmeterCom, QString::fromStdString(Emu7009.WattmeterPath()));
    SetComPortDevicePath(CounterCom, QString::fromStdString(Counter.Path()));
    Clock.AddQuietProbe([this] {
      using benchformtest::PortSettled;
      return Emu7009.Idle() && Emu7009.PendingToDriver() == 0 && PortSettled(Cu7009().Com, Clock) &&
             PortSettled(Cu7009().Wattmeter, Clock);
    });
    Clock.AddQuietProbe([this] { return !Recording.UiHeld(); });
    Clock.AddQuietProbe(
        [this] { return Counter.Idle() && benchformtest::PortSettled(Form.FrequencyCounterDriver, Clock); });
    Cu7009().SetSourcePort(SourceCom);
    Cu7009().SetWattmeterPort(WattmeterCom);
    Counter.SetFrequency(1, MainsHz);
    Form.FreqCounterPort = CounterCom;
    Form.FreqCounterGateTime = 1;
  }
  ~TCU7009Meters() override {
    Coupling.reset();
    Form.CloseFrequencyCounter();
    Cu7009().BoundMeters.clear();
    QString error;
    Cu7009().Deactivate(error);
    Clock.ClearProbes();
    Channels.CloseAllChannels();
    SetComPortDevicePath(SourceCom, QString());
    SetComPortDevicePath(WattmeterCom, QString());
    SetComPortDevicePath(CounterCom, QString());
  }
  void SetUp() override {
    TMetersOnCU::SetUp();
    SetSoundPlayer(&zovtest::Sounds());
  }

  TCU7009& Cu7009() { return *BenchAs<TCU7009>(Channels.CU7009.get()); }

  /// `count` chip-model meters of the family (errors drawn with `draw`) bound to the ЦУ7009 in the order
  /// of their places, both devices on line, the operator at the system access level.
  void BindOn7009(int count, int family, bool newSource = true, unsigned draw = 7) {
    RigMeters = std::make_unique<zovemu::TCuRigMeters>(Rig, family, draw);
    for (std::uint8_t address = 1; address <= 3; ++address) RigMeters->Bank().SetNoise(address, 0);
    Coupling = std::make_unique<zovemu::TCu7009MeterCoupling>(Emu7009, Rig);
    BindOn(RigMeters->Path(), count, family, 0, &RigMeters->Line());
    ShowWith(2);
    while (Form.SrcList->count() > 0) {
      Form.SrcList->setCurrentRow(0);
      Form.IncludeBtn->click();
    }
    Form.UserLevelComboBox->setCurrentIndex(2);
    ASSERT_TRUE(Form.BindMetersToBench());
    ASSERT_EQ(Cu7009().BoundMeters.size(), std::size_t(count));
    Form.FNewCU7006->setChecked(newSource);
    Cu7009().SetNewSource(newSource);
    Cu7009().Log.SetActive(true);
    QString error;
    ASSERT_TRUE(Cu7009().Activate(error)) << error.toStdString();
    Settle7009();
    Emu7009.ClearRecords();
  }
  /// The frequency counter set up as the voltage table's configuration line does it; its readings then
  /// come in its longer number form, the 18 bytes the voltage test waits for.
  void ConnectCounter() {
    ASSERT_TRUE(Form.ConnectFrequencyCounter(false));
    ASSERT_TRUE(Form.FrequencyCounterReady);
    zovemu::TFreqCounterEmulator::TFaults form;
    form.otherNumberForm = true;
    Counter.SetFaults(form);
  }
  void Settle7009() {
    for (int i = 0; i < 3; ++i) Cu7009().Delay(100);
  }
  /// The meter bound at `index` on the ЦУ7009.
  TSchZovSc& Bound(int index) { return *static_cast<TSchZovSc*>(Cu7009().BoundMeters.at(std::size_t(index))); }

  /// The meter at place `place` (1..3) starts counting only from this current.
  void SetStartThreshold(int place, double amps) { Coupling->SetStartThreshold(place, amps); }
  /// The meter at place `place` counts without current.
  void SetCreeps(int place, bool creeps) { Coupling->SetCreeps(place, creeps); }

  /// The true values at the meters' terminals now, and what meter `address` makes of them.
  zovemu::TEmuChipInputs Inputs() const { return Rig.Inputs(); }
  zovemu::TEmuChipResiduals Residuals(std::uint8_t address) const {
    return RigMeters->Bank().Residuals(address, Rig.Inputs());
  }
  /// The mains frequency meter `address` reports through its crystal.
  double MeterFrequency(std::uint8_t address) const {
    return MainsHz * (1 + RigMeters->Bank().Residuals(address, Rig.Inputs()).clockPpm * 1e-6);
  }
  /// Every error a place reported to a read, in order: (place, error in percent).
  std::vector<std::pair<int, double>> PlaceAnswers() { return Coupling->PlaceAnswers(); }
  /// The error place `place` shows for the outputs now.
  double PlaceErrorNow(int place) { return Rig.PlaceError(place - 1); }

  /// Cancels the ЦУ7009's wait once `condition` holds, as the operator's Cancel would.
  void Cancel7009WaitWhen(std::function<bool()> condition) {
    auto shared = std::make_shared<std::function<bool()>>(std::move(condition));
    Clock.AddQuietProbe([this, shared] { return cancelled7009_.load() || !(*shared)(); });
    cancelTimer_ = std::make_unique<QTimer>();
    cancelTimer_->setInterval(5);
    QObject::connect(cancelTimer_.get(), &QTimer::timeout, [this, shared] {
      if (cancelled7009_.load() || !(*shared)()) return;
      cancelTimer_->stop();
      cancelled7009_ = true;
      Cu7009().CancelWait();
    });
    cancelTimer_->start();
  }

  bool LogHas(const QString& text) const {
    for (const QString& line : LogLines())
      if (line.contains(text)) return true;
    return false;
  }
  int LogCount(const QString& text) const {
    int n = 0;
    for (const QString& line : LogLines()) n += line.contains(text) ? 1 : 0;
    return n;
  }
  bool RedHas(const QString& text) const {
    for (const QString& line : RedLines())
      if (line.contains(text)) return true;
    return false;
  }

  cu7009test::TRecordingClock Recording{Clock};
  TClockScope RecordingScope{Recording};
  zovtest::TEmuClockOfTest EmuClock7009;
  zovemu::TCu7009Emulator Emu7009{EmuClock7009};
  zovemu::TFreqCounterEmulator Counter;
  zovemu::TCuRig Rig;
  std::unique_ptr<zovemu::TCuRigMeters> RigMeters;
  std::unique_ptr<zovemu::TCu7009MeterCoupling> Coupling;

 private:
  std::unique_ptr<QTimer> cancelTimer_;
  std::atomic<bool> cancelled7009_{false};
};

}  // namespace cu7009meterstest
