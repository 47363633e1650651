// Emulated meters of chosen identities bound to the ЦУ6804М emulator, for the phases of a
// verification run: the run as far as a phase (progress window open, per-meter storage made),
// identities and versions per meter, and the requests each meter got.
#pragma once

#include <QListWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "calibration/GainPhaseKit.h"
#include "support/DuringWait.h"
#include "driver/CurrentValues.h"
#include "driver/MeterTypes.h"

namespace verificationtest {

using zovemu::TEmuMatch;
using zovemu::TEmuReply;

constexpr std::uint8_t ClassData = 1, ObjectAllValues = 27;
constexpr std::uint8_t ClassAde = 10;

/// The 26 identity bytes: family, type, the factory number (up to 14 characters) and the execution
/// and option bytes.
inline std::vector<std::uint8_t> Identity(int family, int type, const QString& number, std::uint8_t bits = 0,
                                          std::uint8_t options = 0) {
  std::vector<std::uint8_t> bytes(26, 0);
  bytes[0] = static_cast<std::uint8_t>(family);
  bytes[1] = static_cast<std::uint8_t>(type);
  const QByteArray text = number.toLatin1().left(14);
  std::memcpy(bytes.data() + 6, text.constData(), std::size_t(text.size()));
  bytes[22] = bits;
  bytes[23] = options;
  return bytes;
}

/// Option-coded family 2: 220 V or 57 V, class 0.5 or 0.2, 1 A.
inline std::vector<std::uint8_t> Family2(bool v220, bool class05) {
  return Identity(2, 0, QStringLiteral("6400001234"), class05 ? 0x01 : 0x00, v220 ? 0x12 : 0x10);
}
/// Family 0 row `type` ("-D-" rows are 220 V; 0..4 class 0.2, 5..11 class 0.5), 5 A.
inline std::vector<std::uint8_t> Family0(int type) { return Identity(0, type, QStringLiteral("4800001234")); }
/// Family 1: 230 V, 5 A, class 1.
inline std::vector<std::uint8_t> Family1() { return Identity(1, 0, QStringLiteral("5600001234")); }
/// Family 7, execution row 0 (220 V, 1 A), the factory number's characters 7 on given.
inline QString Family7Number(const QString& tail) { return ImplementationsQ92()[0].Code + tail; }
inline std::vector<std::uint8_t> Family7(const QString& tail = QStringLiteral("21050001")) {
  return Identity(7, 0, Family7Number(tail));
}

class TVerificationMeters : public gainphasetest::TMetersOnCU {
 protected:
  ~TVerificationMeters() override { Meters.SetObserver({}); }

  /// `count` meters bound to the ЦУ6804М; the emulated ones answer with these identities.
  void BindWith(const std::vector<std::vector<std::uint8_t>>& identities) {
    Bind(static_cast<int>(identities.size()), 2);
    for (std::size_t i = 0; i < identities.size(); ++i) SetIdentity(static_cast<std::uint8_t>(i + 1), identities[i]);
  }
  void SetIdentity(std::uint8_t address, const std::vector<std::uint8_t>& bytes) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) { s.setup.params[2] = bytes; });
  }
  void SetVersion(std::uint8_t address, std::uint8_t major, std::uint8_t minor) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) { s.setup.params[1] = {major, minor}; });
  }
  /// Bit 4 of the self-diagnostics word says the FLASH write protection is off.
  void SetSelfDiagnostics(std::uint8_t address, double word) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) { s.reading.current.values[SelfDiagnosticsParameter - 1] = word; });
  }
  /// Every bound meter counts as read before (the run does not read its parameters again).
  void MarkParamsRead() {
    for (std::size_t i = 0; i < Bench().BoundMeters.size(); ++i) Meter(int(i)).ParamsReadTime = 1;
  }

  /// The run as far as its phases: the progress window open at position 0, the error text empty,
  /// the per-meter storage made for the bound meters.
  void BeginRun() {
    Form.RunProgressPosition = 0;
    Form.RunProgressMaximum = 100;
    Form.RunErrorText.clear();
    Form.RunStepText.clear();
    Form.RunOmicron = false;
    Form.MeterConstants.assign(Bench().BoundMeters.size(), 0.0);
    Channels.BeginProgress(QStringLiteral("Процесс поверки"), QStringLiteral("Начало процедуры поверки"), 100);
    Meters.ClearRequests();
  }

  /// The requests meter `address` got since the run began.
  std::vector<zovemu::TEmuRecord> RequestsTo(std::uint8_t address) const {
    std::vector<zovemu::TEmuRecord> to;
    for (const zovemu::TEmuRecord& r : Meters.Requests())
      if (r.frame.address == address) to.push_back(r);
    return to;
  }
  std::size_t RequestsOf(std::uint8_t address, std::uint8_t classId, std::uint8_t object) const {
    const std::vector<zovemu::TEmuRecord> to = RequestsTo(address);
    return std::size_t(std::count_if(to.begin(), to.end(), [&](const zovemu::TEmuRecord& r) {
      return r.frame.classId == classId && r.frame.object == object;
    }));
  }

  bool LogHas(const QString& text) const {
    const QStringList lines = LogLines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
  }
  /// The boxes shown, as "caption|text", and forgets them.
  QStringList TakeBoxTexts() {
    QStringList texts;
    for (const zovtest::TPromptRecord& box : zovtest::Prompts().Boxes()) texts << box.caption + QLatin1Char('|') + box.text;
    zovtest::Prompts().Clear();
    return texts;
  }
  /// The operator presses Cancel while the first request matching `match` waits; the meter never
  /// answers that one.
  void CancelAt(const TEmuMatch& match) {
    Meters.AddRule(match, {TEmuReply::Silence()});
    zovtest::TProgressViewDouble* progress = &Progress;
    Meters.SetObserver([progress, match](const zovemu::TEmuRecord& record) {
      if (match.Matches(record.frame)) zovtest::DuringWait([progress] { progress->PressCancel(); });
    });
  }
  /// Warning boxes with an OK button are acknowledged as they come.
  void AcknowledgeWarnings() {
    zovtest::Prompts().SetOperator([](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.buttons == TPromptButtons::Ok) return TPromptAnswer::Ok;
      return std::nullopt;
    });
  }
};

}  // namespace verificationtest
