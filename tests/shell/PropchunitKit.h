#pragma once
// The channel properties panel on a channel list with the tree double, the progress double and the
// prompt double, and a report query dialog double that the test answers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/AllchannelsKit.h"
#include "shell/Propchunit.h"
#include "shell/SettingsValues.h"
#include "support/FormControl.h"
#include "support/PumpUntil.h"

namespace propchtest {

using zovtest::Patience;
using zovtest::PumpUntil;

/// The report query dialog: it answers OK or Cancel as told and hands over the chosen selections.
class TReportQueryDouble final : public TReportQuerySettings {
 public:
  bool Confirm = true;
  int Shown = 0;
  TReportQueryChoices Choices;
  std::uint32_t Tariffs = 0;
  std::vector<std::uint8_t> Journals;
  TDateTime Start = 0;
  TDateTime End = 0;

  void SetRememberedChoices(const TReportQueryChoices& choices) override { Choices = choices; }
  TReportQueryChoices RememberedChoices() override { return Choices; }
  bool ExecuteQuery() override {
    ++Shown;
    return Confirm;
  }
  std::uint32_t TariffMaskBits() const override { return Tariffs; }
  std::vector<std::uint8_t> JournalMaskBits() const override { return Journals; }
  TDateTime ProfileStart() const override { return Start; }
  TDateTime ProfileEnd() const override { return End; }
};

class TPanelTest : public modeltest::TChannelListTest {
 protected:
  TPanelTest() {
    panel_.SetChannels(&list_);
    panel_.SetReportQuery(&query_);
  }

  template <class T>
  T* Find(const char* name) {
    return zovtest::Control<T>(panel_, name);
  }
  /// The text of a label, a value field or a button.
  QString Text(const char* name) {
    QWidget* control = Find<QWidget>(name);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* field = qobject_cast<QLineEdit*>(control)) return field->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    return {};
  }
  bool Shown(const char* name) { return Find<QWidget>(name)->isVisibleTo(&panel_); }
  QSpinBox* Spin(const char* name) { return Find<QSpinBox>(name); }
  TDrvZOVSC& Driver() { return *list_.GetCurrentDriver(); }
  int NodeImage() { return tree_.Image(list_.CurrentChannel->Node); }

  /// A selected channel of the kind on the COM port (or channel number).
  TChannelZovSc* AddChannel(int com, int kind = TDrvZOVSC::Rs485Channel) {
    return list_.AddChannel(Props(com, kind));
  }

  TReportQueryDouble query_;
  TPropChForm panel_;
};

}  // namespace propchtest
