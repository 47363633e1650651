#pragma once
// The meter search dialog on a channel list whose selected channel is a pseudo-terminal with
// emulated meters behind it: meters at 3 and 12 that open a session and identify themselves, one at
// 7 that refuses the program's password (code 3), one at 5 that answers the session open with
// code 9, one at 10 that opens the session but whose identity read fails; every other address is
// silent. Tests drive the dialog modally by object name and answer boxes with the prompt double.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/Comdriver.h"
#include "comm/TimerProc.h"
#include "model/Allchannels.h"
#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "shell/AddSchUnit.h"
#include "shell/Progressunit.h"
#include "support/AutoAdvanceClock.h"
#include "support/ChannelTreeDouble.h"
#include "support/DuringWait.h"
#include "support/FormControl.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModalDriver.h"
#include "support/NoSleepClock.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace addschtest {

using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;

inline constexpr int Com = 73;
inline constexpr std::uint8_t IdentifiedMeter = 3;
inline constexpr std::uint8_t CodeNineMeter = 5;
inline constexpr std::uint8_t PasswordMeter = 7;
inline constexpr std::uint8_t BadIdentityMeter = 10;
inline constexpr std::uint8_t UnknownTypeMeter = 12;
/// The channel's own exchange settings, which a search must leave as they are.
inline constexpr int ChannelTimeout = 1234;
inline constexpr int ChannelAttempts = 2;
/// The search's wait for an answer: long enough for an emulated meter, short for a silent address.
inline constexpr int SearchWait = 150;

/// The session operations of class 7, object 1: open and close.
inline constexpr std::uint8_t OpenOperation = 6;
inline constexpr std::uint8_t CloseOperation = 7;

/// The identity bytes an emulated meter gives: family 2, `type`, the factory number from byte 6.
inline zovemu::TEmuBytes IdentityBytes(std::uint8_t type, const char* number) {
  zovemu::TEmuBytes info(TDevInfo::Size, 0);
  info[0] = 2;
  info[1] = type;
  std::memcpy(info.data() + 6, number, std::strlen(number));
  return info;
}

inline TDevInfo AsDevInfo(const zovemu::TEmuBytes& bytes) {
  TDevInfo info;
  info.Assign(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  return info;
}

/// Adds the fixture's meters to an emulator.
inline void AddSearchMeters(zovemu::TMeterEmulator& emu) {
  for (std::uint8_t address :
       {IdentifiedMeter, CodeNineMeter, PasswordMeter, BadIdentityMeter, UnknownTypeMeter})
    emu.AddMeter(address);
  emu.UpdateMeter(IdentifiedMeter,
                  [](TEmuMeterState& m) { m.setup.params[2] = IdentityBytes(3, "00000000000003"); });
  emu.UpdateMeter(UnknownTypeMeter,
                  [](TEmuMeterState& m) { m.setup.params[2] = IdentityBytes(200, "00000000000012"); });
  emu.UpdateMeter(PasswordMeter,
                  [](TEmuMeterState& m) { m.passwords[0] = {'s', 'e', 'c', 'r', 'e', 't', '7'}; });
  emu.UpdateMeter(BadIdentityMeter, [](TEmuMeterState& m) { m.setup.params[2].resize(20); });
  emu.AddRule(TEmuMatch::Op(7, 1, OpenOperation).At(CodeNineMeter), {TEmuReply::Answer(9)}, true);
}

/// Runs `act` on the user-interface thread inside the wait for the first session open sent to
/// `address`, as the user's click would come.
inline void OnProbeOf(zovemu::TMeterEmulator& emu, std::uint8_t address, std::function<void()> act) {
  auto pending = std::make_shared<std::function<void()>>(std::move(act));
  emu.SetObserver([address, pending](const zovemu::TEmuRecord& r) {
    if (r.frame.address != address || r.frame.classId != 7 || r.frame.operation != OpenOperation) return;
    if (!*pending) return;
    zovtest::DuringWait(std::move(*pending));
    *pending = nullptr;
  });
}

using zovtest::Control;

class TAddSchTest : public ::testing::Test {
 protected:
  /// `realTime`: the search's waits pass on the real clock (its sleeps aside) instead of the test
  /// clock of AddLineChannel.
  explicit TAddSchTest(bool realTime = false)
      : clockScope_(realTime ? static_cast<TClock&>(realTime_) : clock_), line_(emu_) {
    zovtest::Prompts().Clear();
    AddSearchMeters(emu_);
    SetComPortDevicePath(Com, QString::fromStdString(line_.SlavePath()));
    channelsRoot_ = tree_.AddChild(nullptr, QStringLiteral("Каналы связи"), 0, nullptr);
    list_.TreeView = &tree_;
    list_.Progress = &progress_;
    form_.SetChannels(&list_);
  }
  ~TAddSchTest() override {
    clock_.ClearProbes();  // before the line and the ports they ask go
    list_.CloseAllChannels();
    list_.Channels.clear();
    ClearComPortOverrides();
  }
  void TearDown() override { zovtest::Prompts().CheckAllUsed(); }

  /// A channel on the emulated line, selected; closed until the search opens it. The search's waits
  /// on it pass on the test clock, which moves only while nothing is on its way on the line or in
  /// the channel's port: a meter answers inside its wait however busy the machine is, and a silent
  /// address's wait runs out at once.
  TChannelZovSc* AddLineChannel(int logLevel = 0) {
    TChProp properties;
    properties.ComPort = Com;
    properties.AnswerTimeout = ChannelTimeout;
    properties.RetryCount = ChannelAttempts;
    properties.LogLevel = logLevel;
    TChannelZovSc* channel = list_.AddChannel(properties);
    if (channel != nullptr) {
      const TComDriver& port = Driver().ComDriver();
      clock_.AddQuietProbe([this, &port] { return line_.Quiet() && zovtest::PortSettled(port, clock_); });
    }
    return channel;
  }
  TDrvZOVSC& Driver() { return *list_.GetCurrentDriver(); }

  /// Shows the dialog modally; `user` runs once it is up. A dialog left open fails the test and is
  /// closed. Returns the modal result.
  int RunModal(const std::function<void()>& user) {
    return zovtest::RunModal(
        form_, [&] { return form_.exec(); }, user, [&] { CancelButton()->click(); });
  }

  /// Chooses the address range (or all addresses with first = 0), the search's wait and repeats.
  void Choose(int first, int last, int repeats = 1, int wait = SearchWait) {
    if (first == 0) {
      Control<QRadioButton>(form_, "AllAdrRadBut")->setChecked(true);
    } else {
      Control<QSpinBox>(form_, "BegAdrCSpinEdit")->setValue(first);
      Control<QSpinBox>(form_, "EndAdrCSpinEdit")->setValue(last);
      // A change of either editor chooses the range; an editor already at its value does not.
      Control<QRadioButton>(form_, "AdrDiapRadBut")->setChecked(true);
    }
    Control<QSpinBox>(form_, "TaAnswCSpinEdit")->setValue(wait);
    Control<QSpinBox>(form_, "RepCountCSE")->setValue(repeats);
  }

  QToolButton* FindButton() { return Control<QToolButton>(form_, "FindBitBtn"); }
  QToolButton* StopButton() { return Control<QToolButton>(form_, "StopBitBtn"); }
  QToolButton* ClearButton() { return Control<QToolButton>(form_, "ClearBitBtn"); }
  QPushButton* OkButton() { return Control<QPushButton>(form_, "OkButton"); }
  QPushButton* CancelButton() { return Control<QPushButton>(form_, "CancelButton"); }
  QString Status(int panel) {
    const std::string name = "SearchStatusPanel" + std::to_string(panel);
    return Control<QLabel>(form_, name.c_str())->text();
  }

  /// The list's rows as "address|factory number|model".
  QStringList Rows() {
    auto* view = Control<QTableWidget>(form_, "CntListView");
    QStringList rows;
    for (int row = 0; row < view->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < view->columnCount(); ++column)
        cells << (view->item(row, column) != nullptr ? view->item(row, column)->text() : QString());
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }
  /// The addresses that received the operation (class 7, object 1), in the order sent.
  std::vector<int> Sent(std::uint8_t operation) const {
    std::vector<int> addresses;
    for (const zovemu::TEmuRecord& r : emu_.Requests())
      if (r.frame.classId == 7 && r.frame.object == 1 && r.frame.operation == operation)
        addresses.push_back(r.frame.address);
    return addresses;
  }
  static std::vector<int> Span(int first, int last) {
    std::vector<int> span;
    for (int a = first; a <= last; ++a) span.push_back(a);
    return span;
  }
  /// The expected row of an identified meter of the fixture.
  static QString IdentifiedRow(std::uint8_t address, const zovemu::TEmuBytes& identity) {
    const TDevInfo info = AsDevInfo(identity);
    return QString::number(address) + QLatin1Char('|') + info.GetFactoryNumber() + QLatin1Char('|') +
           (info.IsKnownType() ? info.GetModelName() : QStringLiteral("Тип неизвестен"));
  }
  QString MeterRow(std::uint8_t address) const {
    if (address == PasswordMeter) return QStringLiteral("7|установлен пароль|");
    return IdentifiedRow(address, emu_.Meter(address)->setup.params.at(2));
  }

  zovtest::TFreshHome home_;
  zovtest::TNoSleepClock realTime_;
  // The test clock of the line's waits (see AddLineChannel).
  zovtest::TAutoAdvanceClock clock_;
  TClockScope clockScope_;
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_{timers_};
  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_;
  zovtest::TChannelTreeDouble tree_;
  TChannelTreeNode* channelsRoot_ = nullptr;
  TProgressForm progress_;
  TAllChannelsZovSc list_;
  TAddSchForm form_;
};

/// The search on the real clock, for a test whose subject is the real wait or whose line no probe of
/// the test clock sees.
class TAddSchRealTimeTest : public TAddSchTest {
 protected:
  TAddSchRealTimeTest() : TAddSchTest(true) {}
};

}  // namespace addschtest
