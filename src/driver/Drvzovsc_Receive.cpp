// The receive path of the meter driver and its waits: every received chunk of every channel kind
// comes through OnBytesReceived on the user-interface thread, and every wait of the driver is one
// nested event loop that ends when the wait state returns to idle, the user cancels or a modem
// reports the line dropped.
#include <algorithm>
#include <optional>

#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "platform/PumpingWait.h"
#include "protocol/DriverVocabulary.h"

namespace {

constexpr char SlipEnd = static_cast<char>(0xC0);
constexpr char CarriageReturn = '\r';

}  // namespace

int TDrvZOVSC::InterByteTime() const {
  const int ms = InterByteTimeout != 0 ? InterByteTimeout : Timeout / 3;
  return std::max(ms, 1);
}

void TDrvZOVSC::StartAnswerTimer(int ms) {
  // Disabled first: a job enabled again starts a fresh period, and a firing of the old one that
  // is still on its way is dropped.
  answerTimer_.SetEnabled(false);
  answerTimer_.SetInterval(static_cast<std::uint32_t>(std::max(ms, 1)));
  answerTimer_.SetEnabled(true);
}

void TDrvZOVSC::StopAnswerTimer() {
  answerTimer_.SetEnabled(false);
}

void TDrvZOVSC::OnAnswerTimerJob(timer_proc::TTimerJob&) {
  OnAnswerTimer();
}

void TDrvZOVSC::OnAnswerTimer() {
  StopAnswerTimer();
  waitState_ = WaitIdle;
  WakeWait();
}

void TDrvZOVSC::WakeWait() {
  if (wait_ != nullptr) wait_->Wake();
}

void TDrvZOVSC::Cancel() {
  cancel_ = true;
  WakeWait();
}

TDrvZOVSC::TWaitEnd TDrvZOVSC::RunWait(int state, int ms) {
  cancel_ = false;
  lineDrop_ = false;
  waitState_ = state;
  StartAnswerTimer(ms);
  // How the wait ended is taken when its condition first holds: a cancel that comes after a
  // complete answer, while the loop is still winding down, does not undo the answer.
  std::optional<TWaitEnd> end;
  {
    TPumpingWait wait([this, &end] {
      if (!end) {
        if (lineDrop_)
          end = TWaitEnd::LineDropped;
        else if (cancel_)
          end = TWaitEnd::Cancelled;
        else if (waitState_ == WaitIdle)
          end = TWaitEnd::Done;
      }
      return end.has_value();
    });
    TPumpingWait* const outer = wait_;
    wait_ = &wait;
    wait.Run();
    wait_ = outer;
  }
  StopAnswerTimer();
  waitState_ = WaitIdle;
  return end.value_or(cancel_ ? TWaitEnd::Cancelled : TWaitEnd::Done);
}

bool TDrvZOVSC::IsWaiting() const {
  return waitState_ != WaitIdle && !cancel_ && !lineDrop_;
}

bool TDrvZOVSC::Delay(int ms) {
  if (ms <= 0) return true;
  if (IsBusy()) {
    log_.WriteEntry(BusyText + QStringLiteral(" Пауза отклонена."));
    return false;
  }
  exchanging_ = true;
  rawText_.clear();
  rawChecked_ = 0;
  const TWaitEnd end = RunWait(WaitPause, ms);
  exchanging_ = false;
  return end == TWaitEnd::Done;
}

void TDrvZOVSC::OnComBytes(TComDriver*, const std::uint8_t* bytes, std::int32_t count) {
  OnBytesReceived(bytes, count);
}

bool TDrvZOVSC::IsFrameComplete() const {
  if (channelType_ == CanChannel) return can_.IsFrameComplete(answerBuffer_);
  return slip_.IsFrameComplete(answerBuffer_);
}

bool TDrvZOVSC::CheckLineDrop() {
  // Each word is searched only where it could end in bytes not seen before, so the test costs the
  // same for every byte however long the answer grows.
  bool dropped = false;
  for (const QString& word : ModemResultCodes) {
    const QByteArray bytes = word.toLatin1();
    const qsizetype from = std::max<qsizetype>(0, rawChecked_ - bytes.size() + 1);
    if (rawText_.indexOf(bytes, from) >= 0) {
      dropped = true;
      break;
    }
  }
  rawChecked_ = rawText_.size();
  if (dropped) lineDrop_ = true;
  return !dropped;
}

bool TDrvZOVSC::TakeAnswerByte(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  if (channelType_ == CanChannel) {
    answerBuffer_.append(c);
    // Only a line end can complete the converter's text.
    return c == CarriageReturn && IsFrameComplete();
  }
  // Noise before the opening END is skipped, and END END opens one frame.
  if (answerBuffer_.isEmpty() && c != SlipEnd) return false;
  if (c == SlipEnd && answerBuffer_.size() == 1) return false;
  answerBuffer_.append(c);
  return c == SlipEnd && IsFrameComplete();
}

void TDrvZOVSC::OnBytesReceived(const std::uint8_t* bytes, int count) {
  if (waitState_ == WaitIdle || bytes == nullptr || count <= 0) return;

  if (waitState_ == WaitPause) {
    // A pause keeps its own deadline whatever arrives; only a modem's failure word ends it early.
    if (IsModemKind()) {
      rawText_.append(reinterpret_cast<const char*>(bytes), count);
      if (!CheckLineDrop()) WakeWait();
    }
    return;
  }

  StopAnswerTimer();
  if (waitState_ == WaitModemText) {
    answerBuffer_.append(reinterpret_cast<const char*>(bytes), count);
    StartAnswerTimer(InterByteTime());
    return;
  }

  // The modem words mean a dropped line only where a modem carries the data; elsewhere the same
  // bytes are data of an answer.
  const bool modem = IsModemKind();
  for (int i = 0; i < count; ++i) {
    rawText_.append(static_cast<char>(bytes[i]));
    if (modem && !CheckLineDrop()) {
      WakeWait();
      return;
    }
    if (TakeAnswerByte(bytes[i])) {
      waitState_ = WaitIdle;
      WakeWait();
      return;
    }
  }
  StartAnswerTimer(InterByteTime());
}

void TDrvZOVSC::SetReceiveCallback(bool on) {
  receiveCallback_ = on;
  if (on) {
    com_->OnReceive = [this](TComDriver* sender, const std::uint8_t* bytes, std::int32_t count) {
      OnComBytes(sender, bytes, count);
    };
  } else {
    com_->OnReceive = nullptr;
  }
}

int TDrvZOVSC::WaitComAnswer() {
  const std::int64_t waitStart = Clock().SteadyMs();
  std::int64_t start = waitStart;
  std::int64_t limit = Timeout;
  for (;;) {
    const std::int64_t remaining = limit - (Clock().SteadyMs() - start);
    if (remaining <= 0) return 1;
    TBArray packet;
    const int got = com_->WaitPacket(packet, static_cast<std::int32_t>(remaining));
    if (got == 2) return 2;
    if (got != 0) continue;
    const std::int64_t now = Clock().SteadyMs();
    // What arrives right at the start still belongs to the line before the request.
    if (now - waitStart < 3) continue;
    for (const std::uint8_t byte : packet)
      if (TakeAnswerByte(byte)) return 0;
    start = now;
    limit = Timeout / 3;
  }
}
