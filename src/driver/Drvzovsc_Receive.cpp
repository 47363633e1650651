// The receive path of the meter driver and its waits: every received chunk of every channel kind
// comes through OnBytesReceived on the user-interface thread, and every wait of the driver is one
// nested event loop that ends when the wait state returns to idle, the user cancels or a modem
// reports the line dropped.
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "comm/Comdriver.h"
#include "driver/Drvzovsc.h"
#include "platform/Clock.h"
#include "platform/PumpingWait.h"
#include "protocol/DriverVocabulary.h"
#include "protocol/MeterFrame.h"

namespace {

constexpr char CarriageReturn = '\r';

/// A converter line carries 7 bytes of the frame in at most 23 characters with its CR; one more
/// each for a line feed some converters add.
constexpr qsizetype LongestCanText = (TCANConvertor::MaxFrameData / 7 + 1) * 24;

}  // namespace

int TDrvZOVSC::InterByteTime() const {
  const int ms = InterByteTimeout != 0 ? InterByteTimeout : Timeout / 3;
  return std::max(ms, 1);
}

void TDrvZOVSC::StartAnswerTimer(int ms) {
  // Stopped first: a job enabled again starts a fresh period, and a firing of the old one that is
  // still on its way is dropped (a timer of this thread has none on its way once stopped).
  StopAnswerTimer();
  ms = std::max(ms, 1);
  if (SystemSteadyTimeInForce()) {
    if (!answerDeadline_) {
      answerDeadline_ = std::make_unique<QTimer>();
      answerDeadline_->setSingleShot(true);
      answerDeadline_->setTimerType(Qt::PreciseTimer);
      QObject::connect(answerDeadline_.get(), &QTimer::timeout, context_.get(), [this] { OnAnswerTimer(); });
    }
    answerDeadline_->start(ms);
    return;
  }
  answerTimer_.SetInterval(static_cast<std::uint32_t>(ms));
  answerTimer_.SetEnabled(true);
}

void TDrvZOVSC::StopAnswerTimer() {
  answerTimer_.SetEnabled(false);
  if (answerDeadline_) answerDeadline_->stop();
}

void TDrvZOVSC::OnAnswerTimerJob(timer_proc::TTimerJob&) {
  OnAnswerTimer();
}

void TDrvZOVSC::OnAnswerTimer() {
  StopAnswerTimer();
  waitState_ = WaitIdle;
  WakeWait();
}

void TDrvZOVSC::ArmGapTimer() {
  // However the bytes keep coming, the wait ends one gap after its time-out at the latest: a line
  // that chatters without ever completing a frame must not hold the exchange.
  const std::int64_t deadline = waitStartMs_ + waitLimitMs_ + InterByteTime();
  const std::int64_t left = deadline - Clock().SteadyMs();
  if (left <= 0) {
    OnAnswerTimer();
    return;
  }
  StartAnswerTimer(static_cast<int>(std::min<std::int64_t>(InterByteTime(), left)));
}

qsizetype TDrvZOVSC::AnswerByteLimit() const {
  return channelType_ == CanChannel ? LongestCanText : static_cast<qsizetype>(meter_frame::LongestSlipText);
}

void TDrvZOVSC::EndOverlongAnswer() {
  answerOverflow_ = true;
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
  answerOverflow_ = false;
  waitState_ = state;
  waitStartMs_ = Clock().SteadyMs();
  waitLimitMs_ = ms;
  StartAnswerTimer(ms);
  // How the wait ended is taken when its condition first holds: a cancel that comes after a
  // complete answer, while the loop is still winding down, does not undo the answer.
  std::optional<TWaitEnd> end;
  TPumpingWait* const outer = wait_;
  const bool outermost = !ownWait_ || !ownWait_->IsRunning();
  if (outermost && (!ownWait_ || !ownWait_->BelongsToCallingThread()))
    ownWait_ = std::make_unique<TPumpingWait>([this] { return NoteWaitEnd(ownWaitEnd_); });
  TPumpingWait::TResult result = TPumpingWait::TResult::Done;
  if (outermost) {
    ownWaitEnd_.reset();
    wait_ = ownWait_.get();
    result = ownWait_->Run();
    end = ownWaitEnd_;
  } else {
    TPumpingWait wait([this, &end] { return NoteWaitEnd(end); });
    wait_ = &wait;
    result = wait.Run();
  }
  wait_ = outer;
  StopAnswerTimer();
  waitState_ = WaitIdle;
  if (!end && !cancel_ && result == TPumpingWait::TResult::Interrupted) {
    // Neither an answer nor its time-out: what came so far is no answer to take.
    log_.WriteEntry(TPumpingWait::InterruptedText());
    return TWaitEnd::Interrupted;
  }
  return end.value_or(cancel_ ? TWaitEnd::Cancelled : TWaitEnd::Done);
}

bool TDrvZOVSC::NoteWaitEnd(std::optional<TWaitEnd>& end) const {
  if (!end) {
    if (lineDrop_)
      end = TWaitEnd::LineDropped;
    else if (cancel_)
      end = TWaitEnd::Cancelled;
    else if (waitState_ == WaitIdle)
      end = TWaitEnd::Done;
  }
  return end.has_value();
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
  const std::int64_t pause = Clock().PauseMs(ms);
  TWaitEnd end = TWaitEnd::Done;
  if (pause > 0) {
    end = RunWait(WaitPause, static_cast<int>(pause));
  } else {
    // A clock that lets counted pauses pass at once: arming the answer timer would still cost a
    // tick of the timer thread and a round trip through the event queue. Only the events already
    // queued run, so that a Cancel pressed meanwhile still ends the pause.
    cancel_ = false;
    lineDrop_ = false;
    waitState_ = WaitPause;
    QCoreApplication::processEvents();
    waitState_ = WaitIdle;
    if (lineDrop_)
      end = TWaitEnd::LineDropped;
    else if (cancel_)
      end = TWaitEnd::Cancelled;
  }
  EndLostCall();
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
      // The other words end the wait; only this one says the call itself is gone.
      if (modemOnline_ && word == QLatin1String("NO CARRIER")) carrierLost_ = true;
      break;
    }
  }
  if (dropped) {
    lineDrop_ = true;
    return false;
  }
  // Only a word's length less one byte can still become part of a word: the rest of a long or
  // noisy text is let go, so that what the line sends costs no memory.
  qsizetype keep = 0;
  for (const QString& word : ModemResultCodes) keep = std::max<qsizetype>(keep, word.size() - 1);
  if (rawText_.size() > keep) rawText_.remove(0, rawText_.size() - keep);
  rawChecked_ = rawText_.size();
  return true;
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
  if (bytes == nullptr || count <= 0) return;
  if (waitState_ == WaitIdle) {
    // Nothing is awaited; only a modem's word that its call is gone still matters.
    if (IsModemKind() && modemOnline_) OnIdleModemBytes(bytes, count);
    return;
  }

  if (waitState_ == WaitPause) {
    // A pause keeps its own deadline whatever arrives; only a modem's failure word ends it early.
    if (IsModemKind()) {
      rawText_.append(reinterpret_cast<const char*>(bytes), count);
      if (!CheckLineDrop()) WakeWait();
    }
    return;
  }

  if (waitState_ == WaitModemText) {
    const qsizetype room = std::max<qsizetype>(0, AnswerByteLimit() - answerBuffer_.size());
    answerBuffer_.append(reinterpret_cast<const char*>(bytes), std::min<qsizetype>(count, room));
    if (count > room)
      EndOverlongAnswer();
    else
      ArmGapTimer();
    return;
  }

  // The modem words mean a dropped line only where a modem carries the data; elsewhere the same
  // bytes are data of an answer. Bytes skipped as noise before a frame leave the timer alone: only
  // an answer under way earns the gap.
  const bool modem = IsModemKind();
  const qsizetype before = answerBuffer_.size();
  for (int i = 0; i < count; ++i) {
    if (modem) {
      rawText_.append(static_cast<char>(bytes[i]));
      if (!CheckLineDrop()) {
        StopAnswerTimer();
        WakeWait();
        return;
      }
    }
    if (TakeAnswerByte(bytes[i])) {
      StopAnswerTimer();
      waitState_ = WaitIdle;
      WakeWait();
      return;
    }
    if (answerBuffer_.size() > AnswerByteLimit()) {
      EndOverlongAnswer();
      return;
    }
  }
  if (answerBuffer_.size() != before) ArmGapTimer();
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
  answerOverflow_ = false;
  const std::int64_t waitStart = Clock().SteadyMs();
  const std::int64_t gap = Timeout / 3;
  // As with the receive callback: noise earns no more time, and an answer under way gets the gap
  // after each packet but never beyond one gap after the time-out.
  std::int64_t deadline = waitStart + Timeout;
  for (;;) {
    const std::int64_t remaining = deadline - Clock().SteadyMs();
    if (remaining <= 0) return 1;
    TBArray packet;
    const int got = com_->WaitPacket(packet, static_cast<std::int32_t>(remaining));
    if (got == 2) return 2;
    if (got != 0) continue;
    const std::int64_t now = Clock().SteadyMs();
    // What arrives right at the start still belongs to the line before the request.
    if (now - waitStart < 3) continue;
    const qsizetype before = answerBuffer_.size();
    for (const std::uint8_t byte : packet) {
      if (TakeAnswerByte(byte)) return 0;
      if (answerBuffer_.size() > AnswerByteLimit()) {
        answerOverflow_ = true;
        return 1;
      }
    }
    if (answerBuffer_.size() != before) deadline = std::min(now + gap, waitStart + Timeout + gap);
  }
}
