#include "support/ModemEmulator.h"

#include <stdexcept>
#include <string_view>

namespace zovemu {
namespace {

TMeterEmulator* slipMeters(TMeterEmulator* meters) {
  if (meters && meters->Medium() != TEmuMedium::Slip)
    throw std::invalid_argument("a modem carries SLIP frames; these meters answer the CAN way");
  return meters;
}

bool takesCommands(EModemState state) {
  return state == EModemState::Command || state == EModemState::OnlineCommand;
}

}  // namespace

const char* ModemDialWord(EModemDialResult result) {
  switch (result) {
    case EModemDialResult::Connect:
      return "CONNECT";
    case EModemDialResult::Busy:
      return "BUSY";
    case EModemDialResult::NoCarrier:
      return "NO CARRIER";
    case EModemDialResult::NoDialtone:
      return "NO DIALTONE";
    case EModemDialResult::Error:
      return "ERROR";
    case EModemDialResult::Silence:
      break;
  }
  return "";
}

TModemEmulator::TModemEmulator(TMeterEmulator* meters) : meters_(slipMeters(meters)), line_(*this) {
  line_.Start();
}

TModemEmulator::~TModemEmulator() {
  line_.Stop();
}

void TModemEmulator::SetEcho(bool on) {
  std::lock_guard lock(mutex_);
  defaultEcho_ = echo_ = on;
}

void TModemEmulator::SetCommandReply(const std::string& command, const std::string& reply) {
  std::lock_guard lock(mutex_);
  replies_[NormalizeAtCommand(command)] = reply;
}

void TModemEmulator::QueueDial(TModemDial dial) {
  std::lock_guard lock(mutex_);
  dials_.push_back(dial);
}

void TModemEmulator::SetDefaultDial(TModemDial dial) {
  std::lock_guard lock(mutex_);
  defaultDial_ = dial;
}

void TModemEmulator::SetConnectSpeed(const std::string& suffix) {
  std::lock_guard lock(mutex_);
  connectSpeed_ = suffix;
}

void TModemEmulator::SetVoiceCall(TModemVoiceCall call) {
  std::lock_guard lock(mutex_);
  voiceCall_ = call;
}

void TModemEmulator::SetWakeUp(std::function<void(const std::string&)> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

void TModemEmulator::SetHangUpOnClose(bool on) {
  std::lock_guard lock(mutex_);
  hangUpOnClose_ = on;
}

void TModemEmulator::DropCarrier() {
  line_.Post([this] {
    const EModemState state = State();
    if (state == EModemState::Online || state == EModemState::OnlineCommand) endCall(true);
  });
}

EModemState TModemEmulator::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool TModemEmulator::Echo() const {
  std::lock_guard lock(mutex_);
  return echo_;
}

std::string TModemEmulator::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> TModemEmulator::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::string> TModemEmulator::Dialled() const {
  std::lock_guard lock(mutex_);
  return dialled_;
}

int TModemEmulator::CallCount() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

bool TModemEmulator::WaitForCommands(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return commands_.size() >= count; });
}

bool TModemEmulator::WaitForDials(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return dialled_.size() >= count; });
}

bool TModemEmulator::WaitForState(EModemState state, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return state_ == state; });
}

void TModemEmulator::OnLineBytes(const std::uint8_t* bytes, std::size_t size) {
  EModemState state;
  {
    std::lock_guard lock(mutex_);
    received_.append(reinterpret_cast<const char*>(bytes), size);
    state = state_;
  }
  changed_.notify_all();
  if (state == EModemState::Online)
    takeData(bytes, size);
  else if (takesCommands(state))
    takeCommands(bytes, size);
  // While a call is being set up the modem does not listen.
}

void TModemEmulator::takeCommands(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  while (!text.empty()) {
    // Each line is echoed before it is carried out, so "ATE0" itself still comes back.
    std::size_t length = text.find('\r');
    length = length == std::string_view::npos ? text.size() : length + 1;
    if (length < text.size() && text[length] == '\n') ++length;
    const std::string_view segment = text.substr(0, length);
    text.remove_prefix(length);
    if (Echo()) line_.Write(std::string(segment));
    for (const std::string& line : lines_.Feed(segment)) command(line);
    const EModemState state = State();
    if (state == EModemState::Online) {
      takeData(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
      return;
    }
    if (!takesCommands(state)) return;
  }
}

void TModemEmulator::takeData(const std::uint8_t* bytes, std::size_t size) {
  // "+++" alone on the line, outside a frame, is the escape to commands with the call kept.
  if (std::string_view(reinterpret_cast<const char*>(bytes), size) == "+++" && slip_.Pending().empty()) {
    setState(EModemState::OnlineCommand);
    reply("OK");
    return;
  }
  for (const TEmuBytes& frame : slip_.Feed(bytes, size)) {
    if (!meters_) continue;
    TEmuBytes payload;
    if (EmuSlipDecode(frame, payload))
      line_.Answer(meters_->Handle(payload, connection_, frame));
    else
      meters_->RecordUnreadable(frame, connection_, "bad SLIP frame");
  }
}

void TModemEmulator::command(const std::string& line) {
  std::optional<std::string> configured;
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(line);
    const auto found = replies_.find(NormalizeAtCommand(line));
    if (found != replies_.end()) configured = found->second;
  }
  changed_.notify_all();
  const TAtCommand parsed = ParseAtCommand(line);
  if (parsed.kind == TAtCommand::EKind::NotAt) return;
  if (configured && *configured != "OK") {
    if (!configured->empty()) reply(*configured);
    return;
  }
  const EModemState state = State();
  switch (parsed.kind) {
    case TAtCommand::EKind::Dial:
      if (state == EModemState::Command)
        dial(parsed);
      else
        reply("ERROR");
      return;
    case TAtCommand::EKind::Online:
      if (state != EModemState::OnlineCommand) {
        reply("NO CARRIER");
        return;
      }
      connect();
      return;
    case TAtCommand::EKind::HangUp:
      if (state == EModemState::OnlineCommand) endCall(false);
      break;
    case TAtCommand::EKind::Reset: {
      std::lock_guard lock(mutex_);
      echo_ = defaultEcho_;
      break;
    }
    default:
      break;
  }
  if (parsed.echo) {
    std::lock_guard lock(mutex_);
    echo_ = *parsed.echo;
  }
  reply("OK");
}

void TModemEmulator::dial(const TAtCommand& command) {
  TModemDial outcome;
  {
    std::lock_guard lock(mutex_);
    dialled_.push_back(command.number);
    if (dials_.empty()) {
      outcome = defaultDial_;
    } else {
      outcome = dials_.front();
      dials_.pop_front();
    }
  }
  changed_.notify_all();
  if (outcome.result == EModemDialResult::Silence) return;
  setState(EModemState::Dialling);
  const int generation = generation_;
  line_.After(outcome.delayMs, [this, outcome, generation, voice = command.voice, number = command.number] {
    if (generation == generation_) dialResult(outcome, voice, number);
  });
}

void TModemEmulator::dialResult(const TModemDial& dial, bool voice, const std::string& number) {
  if (dial.result != EModemDialResult::Connect) {
    setState(EModemState::Command);
    reply(ModemDialWord(dial.result));
    return;
  }
  if (!voice) {
    {
      std::lock_guard lock(mutex_);
      ++calls_;
    }
    connection_ = meters_ ? meters_->NewConnectionId() : 0;
    slip_.Reset();
    connect();
    return;
  }
  TModemVoiceCall call;
  {
    std::lock_guard lock(mutex_);
    call = voiceCall_;
  }
  setState(EModemState::VoiceCall);
  reply("OK");
  const int generation = generation_;
  line_.After(call.hangUpMs, [this, call, generation, number] {
    if (generation != generation_) return;
    setState(EModemState::Command);
    reply("NO CARRIER");
    // The meter has seen the call whatever the program does now: it wakes up even if the port closes.
    line_.After(call.wakeUpDelayMs, [this, number] {
      std::function<void(const std::string&)> wakeUp;
      {
        std::lock_guard lock(mutex_);
        wakeUp = wakeUp_;
      }
      if (wakeUp) wakeUp(number);
    });
  });
}

void TModemEmulator::connect() {
  std::string speed;
  {
    std::lock_guard lock(mutex_);
    speed = connectSpeed_;
  }
  setState(EModemState::Online);
  reply(std::string("CONNECT") + speed);
}

void TModemEmulator::endCall(bool tellProgram) {
  ++generation_;
  line_.CancelAnswers();
  slip_.Reset();
  lines_.Reset();
  setState(EModemState::Command);
  if (tellProgram) reply("NO CARRIER");
}

void TModemEmulator::OnLineClosed() {
  {
    std::lock_guard lock(mutex_);
    if (!hangUpOnClose_ && (state_ == EModemState::Online || state_ == EModemState::OnlineCommand)) return;
  }
  // Closing the port drops DTR: the modem hangs up and forgets half-typed commands.
  endCall(false);
}

void TModemEmulator::OnPlanDrop() {
  if (State() == EModemState::Online) endCall(true);
}

void TModemEmulator::reply(const std::string& word) {
  line_.Write(ModemResultText(word));
}

// The state changes before the program hears of it, so a test that read the result sees the new state.
void TModemEmulator::setState(EModemState state) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
  }
  changed_.notify_all();
}

}  // namespace zovemu
