// The calibration steps that ask the operator for one value (the meter clock, the room temperature):
// bound meters on the ЦУ6804М as in the gain and phase tests, the value dialog answered like an
// operator, and the chip register writes each emulated meter received.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>
#include <vector>

#include "GainPhaseKit.h"
#include "platform/NumberText.h"
#include "shell/VvodFreqUnit.h"
#include "support/DecimalSeparatorScope.h"
#include "support/ModalHand.h"

namespace valuesteptest {

constexpr std::uint8_t ChipClass = 10;  // metering-chip registers: object = register, 1 read, 2 write
constexpr std::uint8_t ReadOp = 1, WriteOp = 2;

using TRegWrite = std::pair<int, std::uint32_t>;  // register, value

class TValueStepOnCU : public gainphasetest::TMetersOnCU {
 protected:
  /// What the value dialog showed when it came up: label and proposed text.
  struct TShown {
    QString label, proposed;
  };

  /// The next value dialog gets `typed` and OK; `before` runs first (a fault the meter shows later).
  void Answer(const QString& typed, std::function<void()> before = {}) {
    Hand.Then([this, typed, before](QDialog& dialog) {
      auto& form = Seen(dialog);
      if (before) before();
      form.FreqValEdit->setText(typed);
      form.OkButton->click();
    });
  }
  /// The next value dialog is cancelled.
  void Cancel(std::function<void()> before = {}) {
    Hand.Then([this, before](QDialog& dialog) {
      auto& form = Seen(dialog);
      if (before) before();
      form.CancelButton->click();
    });
  }

  /// The register writes meter `address` received since the last ClearRequests, refused ones too.
  std::vector<TRegWrite> Writes(std::uint8_t address) const {
    std::vector<TRegWrite> writes;
    for (const zovemu::TEmuRecord& r : Meters.Requests()) {
      const zovemu::TEmuFrame& f = r.frame;
      if (f.address != address || f.classId != ChipClass || f.operation != WriteOp || f.data.size() != 5) continue;
      writes.emplace_back(f.object, std::uint32_t(f.data[1]) | std::uint32_t(f.data[2]) << 8 |
                                        std::uint32_t(f.data[3]) << 16 | std::uint32_t(f.data[4]) << 24);
    }
    return writes;
  }
  /// How many requests meter `address` received since the last ClearRequests.
  std::size_t RequestsTo(std::uint8_t address) const {
    std::size_t n = 0;
    for (const zovemu::TEmuRecord& r : Meters.Requests()) n += r.frame.address == address ? 1 : 0;
    return n;
  }
  /// Register `code` of meter `address` refuses its writes (or reads) with code 2 from now on.
  void Refuse(std::uint8_t address, int code, std::uint8_t operation, zovemu::TEmuBytes prefix = {}) {
    Meters.AddRule(zovemu::TEmuMatch::Op(ChipClass, std::uint8_t(code), operation).At(address).Prefix(std::move(prefix)),
                   {zovemu::TEmuReply::Answer(2)}, true);
  }
  /// Entry `step` of every bound meter's step states.
  std::vector<int> States(int step) {
    std::vector<int> states;
    for (std::size_t i = 0; i < Bench().BoundMeters.size(); ++i) states.push_back(Meter(int(i)).CalibrationValues.at(step));
    return states;
  }

  zovtest::TModalHand Hand;
  std::vector<TShown> Shown;

 private:
  TVvodFreqForm& Seen(QDialog& dialog) {
    auto* form = qobject_cast<TVvodFreqForm*>(&dialog);
    EXPECT_NE(form, nullptr) << "not the value dialog: " << dialog.objectName().toStdString();
    Shown.push_back({form->LabelOutText->text(), form->FreqValEdit->text()});
    return *form;
  }
};

using zovtest::TSeparatorScope;

}  // namespace valuesteptest
