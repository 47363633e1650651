// The clock test's rig: emulated meters bound to the ЦУ6804М (more than the bench's three when a
// test needs them), each with its family, its journal of clock corrections and a clock that runs
// ahead of the computer's; the frequency counter's emulator on its own pseudo-terminal; and the
// operator's hand on the frequency dialog.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "VerificationMetersKit.h"
#include "platform/ComPortMap.h"
#include "protocol/MeterFrame.h"
#include "shell/VvodFreqUnit.h"
#include "support/CuBenchEmulatorCounter.h"
#include "support/ModalHand.h"

namespace clocktesttest {

constexpr std::int32_t CounterCom = 53;
constexpr std::uint8_t ParamsClass = 9, ParamWrite = 2;
constexpr std::uint8_t TimerModeParam = 44, ResetParam = 38;
constexpr int CorrectionJournalRow = 23;

class TClockTestMeters : public verificationtest::TVerificationMeters {
 protected:
  TClockTestMeters() {
    SetComPortDevicePath(CounterCom, QString::fromStdString(Counter.Path()));
    Clock.AddQuietProbe([this] { return Counter.Idle() && zovtest::PortSettled(Form.FrequencyCounterDriver, Clock); });
    Form.FreqCounterPort = CounterCom;
    Form.FreqCounterGateTime = 10;
  }
  ~TClockTestMeters() override {
    Form.CloseFrequencyCounter();
    // The counter goes before the lines of the base: its probe must not outlive it.
    Clock.ClearProbes();
    SetComPortDevicePath(CounterCom, QString());
  }
  void SetUp() override {
    TVerificationMeters::SetUp();
    AcknowledgeWarnings();
  }

  /// Meters of these families at addresses 1..n in bound order. The bench takes three at once;
  /// further meters join the same line and the bound list as the OMICRON test set would have them.
  void BindFamilies(const std::vector<int>& families) {
    const int first = std::min<int>(3, int(families.size()));
    ASSERT_NO_FATAL_FAILURE(Bind(first, families.front()));
    TChannelZovSc& channel = *Channels.Channels.back();
    for (int i = first; i < int(families.size()); ++i) {
      const auto address = std::uint8_t(i + 1);
      Meters.AddMeter(address);
      Bench().BoundMeters.push_back(channel.AddMeter(address));
    }
    for (int i = 0; i < int(families.size()); ++i) {
      const auto address = std::uint8_t(i + 1);
      const int family = families[std::size_t(i)];
      Meter(i).DevInfo.Build(0, QStringLiteral("48%1").arg(i + 1, 8, 10, QLatin1Char('0')),
                             std::uint8_t(family), 0);
      Meters.UpdateMeter(address,
                         [family](zovemu::TEmuMeterState& s) { s.archives.journal.family = family; });
    }
    Form.ClockTestResults.assign(families.size(), {});
    Meters.ClearRequests();
  }

  /// The meter's clock runs `aheadMs` ahead of the computer's, and its last correction set it at
  /// `synced` (none: the record's second time is empty).
  void SetClock(std::uint8_t address, std::int64_t aheadMs, std::optional<TDateTime> synced) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      s.reading.clock.fixedTime.reset();
      s.reading.clock.programNow = [] { return ::Clock().Now(); };
      s.reading.clock.offsetMs = aheadMs;
      zovemu::TEmuJournalEvent correction;
      correction.first = EmuTimeOf(synced.value_or(::Clock().Now()) - 1.0 / 86400);
      correction.hasSecond = synced.has_value();
      if (synced) correction.second = EmuTimeOf(*synced);
      auto& journal = s.archives.journal.journals[CorrectionJournalRow];
      journal.firstNumber = 0;
      journal.events = {correction};
    });
  }
  static zovemu::TEmuTime EmuTimeOf(TDateTime time) {
    zovemu::TEmuTime t;
    DecodeDateTime(time, t.year, t.month, t.day, t.hour, t.minute, t.second, t.ms);
    return t;
  }

  /// The operator answers the next frequency dialog with `text` (none: Cancel); what it showed is
  /// kept in Asked.
  void AnswerFrequency(std::optional<QString> text) {
    Hand.Then([this, text](QDialog& dialog) {
      auto* form = qobject_cast<TVvodFreqForm*>(&dialog);
      ASSERT_NE(form, nullptr) << dialog.objectName().toStdString();
      Asked.push_back({form->LabelOutText->text(), form->FreqValEdit->text()});
      if (!text) return dialog.reject();
      form->FreqValEdit->setText(*text);
      form->OkButton->click();
    });
  }
  struct TAsked {
    QString label;
    QString edit;
  };

  std::uint8_t TimerModeOf(std::uint8_t address) const { return Meters.Meter(address)->setup.timerMode; }
  int ResetsOf(std::uint8_t address) const { return int(Meters.Meter(address)->setup.resetCommands); }
  /// The timer modes written to the meter, in order.
  std::vector<std::uint8_t> TimerModesWritten(std::uint8_t address) const {
    std::vector<std::uint8_t> modes;
    for (const zovemu::TEmuRecord& r : RequestsTo(address))
      if (r.frame.classId == ParamsClass && r.frame.object == TimerModeParam &&
          r.frame.operation == ParamWrite && r.frame.data.size() == 2)
        modes.push_back(r.frame.data[1]);
    return modes;
  }
  int LogCount(const QString& text) const {
    int n = 0;
    for (const QString& line : LogLines()) n += line.contains(text) ? 1 : 0;
    return n;
  }
  bool RedLineHas(const QString& text) const {
    for (const QString& line : RedLines())
      if (line.contains(text)) return true;
    return false;
  }
  /// A result was stored in meter `index` (its time stamped).
  bool Stored(int index) { return Meter(index).ClockResultTime() != 0; }

  zovemu::TFreqCounterEmulator Counter;
  zovtest::TModalHand Hand;
  std::vector<TAsked> Asked;
};

}  // namespace clocktesttest
