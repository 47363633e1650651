#pragma once
// The started main window with one more channel whose port is a pseudo-terminal with an emulated
// meter behind it.

#include "MainWFormKit.h"
#include "support/DuringWait.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"

namespace shelltest {

inline constexpr std::uint8_t LineMeter = 1;
inline constexpr int LineCom = 71;

using zovtest::DuringWait;

class TMainFormLineTest : public TMainFormTest {
 protected:
  TMainFormLineTest() : line_(emu_) {
    emu_.AddMeter(LineMeter);
    SetComPortDevicePath(LineCom, QString::fromStdString(line_.SlavePath()));
  }
  ~TMainFormLineTest() override { List().CloseAllChannels(); }

  /// The line channel, selected, with its meter; the answer time-out is long so that only a
  /// cancel ends a wait for a slow answer.
  TChannelZovSc* AddLineChannel(int answerTimeout = 60000) {
    TChProp properties;
    properties.ComPort = LineCom;
    properties.AnswerTimeout = answerTimeout;
    properties.RetryCount = 1;
    TChannelZovSc* channel = List().AddChannel(properties);
    if (channel != nullptr) List().AddMeter(LineMeter);
    if (channel != nullptr) List().SelectNodeByData(channel);
    return channel;
  }
  /// Every answer of the meter comes this late.
  void SlowAnswers(int delayMs) {
    emu_.AddRule(zovemu::TEmuMatch::Any(), {zovemu::TEmuReply::Meter().WithDelay(delayMs)}, true);
  }
  /// A parameter read of the line meter on the selected channel; the driver's result code.
  int Ask() {
    QByteArray answer;
    return List().GetCurrentDriver()->Transact(LineMeter, 3, 9, 2, 1, nullptr, 0, QStringLiteral("Запрос"),
                                               message_, answer);
  }

  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_;
  QString message_;
};

}  // namespace shelltest
