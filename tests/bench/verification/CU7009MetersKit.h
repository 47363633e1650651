// The bench form with the chip-model meters bound to the ЦУ7009: the emulated ЦУ7006 source and ЦУ7008
// wattmeter on two pseudo-terminals, the meters on a third, the frequency counter on a fourth, all on a
// clock that jumps to the next deadline once every line is quiet.
//
// The ЦУ7006's outputs drive the meters: each output change goes through the rig to the chip models,
// whose instantaneous values (phase voltages and currents with the meter's own errors, its power and
// its mains frequency through its crystal) are what the meter then answers. Each МВИП place answers from
// the meter in it: its energy error from its pulse output against the true power, its start-current
// verdict by its starting threshold and its no-creep verdict by its creep flag.
#pragma once

#include <QComboBox>
#include <QRadioButton>
#include <cmath>
#include <memory>
#include <set>

#include "bench/CU7009Kit.h"
#include "calibration/GainPhaseKit.h"
#include "support/CuBenchEmulatorCounter.h"
#include "support/CuBenchEmulatorRig.h"
#include "support/CuBenchEmulatorRigMeters.h"
#include "support/SoundDouble.h"
#include "platform/Sound.h"

namespace cu7009meterstest {

using TOutputs = zovemu::TCu7009Emulator::TOutputs;

constexpr std::int32_t SourceCom = 61;
constexpr std::int32_t WattmeterCom = 62;
constexpr std::int32_t RigMeterCom = 63;
constexpr std::int32_t CounterCom = 64;
constexpr double MainsHz = 50;
constexpr std::uint8_t ParameterFrequency = 13, ParameterVoltageA = 14, ParameterCurrentA = 17;

class TCU7009Meters : public gainphasetest::TMetersOnCU {
 protected:
  TCU7009Meters() {
    SetComPortDevicePath(SourceCom, QString::fromStdString(Emu7009.SourcePath()));
    SetComPortDevicePath(WattmeterCom, QString::fromStdString(Emu7009.WattmeterPath()));
    SetComPortDevicePath(CounterCom, QString::fromStdString(Counter.Path()));
    Clock.AddQuietProbe([this] { return Emu7009.Idle() && Emu7009.PendingToDriver() == 0; });
    Clock.AddQuietProbe([this] { return !Recording.UiHeld(); });
    Clock.AddQuietProbe([this] { return Counter.Idle(); });
    Cu7009().SetSourcePort(SourceCom);
    Cu7009().SetWattmeterPort(WattmeterCom);
    Counter.SetFrequency(1, MainsHz);
    Form.FreqCounterPort = CounterCom;
    Form.FreqCounterGateTime = 1;
    Rig.SetSinglePhaseCurrent(false);
    Emu7009.SetOutputsObserver([this](const TOutputs& outputs) { Feed(outputs); });
    Emu7009.SetPlaceModel([this](int place, const TOutputs& outputs) { return PlaceResult(place, outputs); });
  }
  ~TCU7009Meters() override {
    Emu7009.SetOutputsObserver({});
    Emu7009.SetPlaceModel({});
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
    BindOn(RigMeters->Path(), count, family);
    {
      std::lock_guard hold(boundMutex_);
      for (int i = 1; i <= count; ++i) bound_.insert(std::uint8_t(i));
    }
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
  void SetStartThreshold(int place, double amps) {
    std::lock_guard hold(boundMutex_);
    startThreshold_[std::size_t(place - 1)] = amps;
  }
  /// The meter at place `place` counts without current.
  void SetCreeps(int place, bool creeps) {
    std::lock_guard hold(boundMutex_);
    creeps_[std::size_t(place - 1)] = creeps;
  }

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
  std::vector<std::pair<int, double>> PlaceAnswers() {
    std::lock_guard hold(boundMutex_);
    return answers_;
  }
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

 private:
  /// Runs under the bench's lock: the rig and the meters are told, the bench is not called.
  void Feed(const TOutputs& outputs) {
    TCu6804KeysFromOutputs(outputs);
    if (!RigMeters) return;
    const zovemu::TEmuChipInputs in = Rig.Inputs();
    const bool reactive = outputs.energy == '2';
    std::set<std::uint8_t> bound;
    {
      std::lock_guard hold(boundMutex_);
      bound = bound_;
    }
    for (std::uint8_t address : bound) {
      const zovemu::TEmuChipResiduals r = RigMeters->Bank().Residuals(address, in);
      const double power = outputs.energy == '0' ? 0 : RigMeters->Bank().PulsePower(address, reactive);
      RigMeters->Emulator().UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
        auto& v = s.reading.current.values;
        for (std::size_t k = 0; k < 3; ++k) {
          v[ParameterVoltageA - 1 + k] = in.volts[k] + r.volts[k];
          v[ParameterCurrentA - 1 + k] = in.amps[k] + r.amps[k];
        }
        v[3] = power;
        v[ParameterFrequency - 1] = MainsHz * (1 + r.clockPpm * 1e-6);
      });
    }
  }
  void TCu6804KeysFromOutputs(const TOutputs& outputs) {
    zovemu::TCu6804Emulator::TSourceKeys keys;
    keys.volts = outputs.volts;
    keys.voltPrc = 100;
    keys.amps = outputs.amps;
    keys.currPrc = 100;
    const double radians = outputs.angle * M_PI / 180;
    keys.factor = std::fabs(outputs.energy == '2' ? std::sin(radians) : std::cos(radians));
    keys.phaseMask = outputs.energy == '0' ? 0 : outputs.mask;
    keys.powerMode = outputs.energy == '2' ? 2 : 0;
    Rig.Script(keys);
  }
  zovemu::TCu7009Emulator::TPlaceResult PlaceResult(int place, const TOutputs& outputs) {
    zovemu::TCu7009Emulator::TPlaceResult result;
    double threshold = 0;
    bool creeps = false;
    {
      std::lock_guard hold(boundMutex_);
      if (place < 1 || place > 3) return result;
      threshold = startThreshold_[std::size_t(place - 1)];
      creeps = creeps_[std::size_t(place - 1)];
    }
    result.error = RigMeters ? Rig.PlaceError(place - 1) : 0;
    {
      std::lock_guard hold(boundMutex_);
      answers_.push_back({place, result.error});
    }
    result.startPassed = outputs.amps > 0 && outputs.amps >= threshold;
    result.noCreepPassed = !creeps;
    return result;
  }

  std::mutex boundMutex_;
  std::set<std::uint8_t> bound_;
  std::vector<std::pair<int, double>> answers_;
  std::array<double, 3> startThreshold_{};
  std::array<bool, 3> creeps_{};
  std::unique_ptr<QTimer> cancelTimer_;
  std::atomic<bool> cancelled7009_{false};
};

}  // namespace cu7009meterstest
