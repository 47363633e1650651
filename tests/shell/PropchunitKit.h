#pragma once
// The channel properties panel on a channel list with the tree double, the progress double and the
// prompt double, and a report query dialog double that the test answers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/AllchannelsKit.h"
#include "shell/Propchunit.h"
#include "shell/SettingsValues.h"

namespace propchtest {

/// Only a failing test waits this long.
inline constexpr std::chrono::milliseconds Patience{10000};

/// Handles events until done() holds; false when the limit passed first.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = Patience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  QEventLoop loop;
  QTimer heartbeat;  // a wake now and then, so that the limit is seen even when nothing happens
  heartbeat.start(100);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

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
    T* control = panel_.findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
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
