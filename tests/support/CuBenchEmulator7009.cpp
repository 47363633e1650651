#include "support/CuBenchEmulator7009.h"
#include "support/EmuRawPty.h"
#include "support/EmuThreads.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "support/EmuRawPty.h"

namespace zovemu {
namespace {

constexpr std::size_t CommandLength = 54;
constexpr std::int64_t PartialDropMs = 1000;

double field(const std::string& command, std::size_t at, std::size_t width) {
  const std::string text = command.substr(at, width);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return std::isfinite(value) ? value : 0;
}

bool isErrorMode(char mode) { return mode == '1' || mode == 'A' || mode == 'Q' || mode == 'q'; }
bool isNoCreepMode(char mode) { return mode == '2' || mode == 'B' || mode == 'R' || mode == 'r'; }

}  // namespace

TEmuPtyEnd::TEmuPtyEnd() { zovemu::OpenRawPty(master_, slave_, path_); }

TEmuPtyEnd::~TEmuPtyEnd() {
  ::close(master_);
  ::close(slave_);
}

bool TEmuPtyEnd::WriteAll(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += std::size_t(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else {
      pollfd room{master_, POLLOUT, 0};
      ::poll(&room, 1, 100);
    }
  }
  return true;
}

int TEmuPtyEnd::Unread() const { return PtyBytesWaiting(master_); }

int TEmuPtyEnd::PendingToDriver() const { return PtyBytesWaiting(slave_); }

TCu7009Emulator::TCu7009Emulator(TCuEmuClock& clock) : clock_(clock) {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  reader_ = EmuThread([this] { ReadLoop(); });
  worker_ = EmuThread([this] { WorkLoop(); });
}

TCu7009Emulator::~TCu7009Emulator() {
  {
    std::lock_guard hold(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
  reader_.join();
  worker_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void TCu7009Emulator::ReadLoop() {
  for (;;) {
    bool deaf = false;
    {
      std::lock_guard hold(mutex_);
      deaf = sourceFaults_.deaf;
    }
    pollfd entries[3] = {{wake_[0], POLLIN, 0}, {wattmeter_.Fd(), POLLIN, 0}, {deaf ? -1 : source_.Fd(), POLLIN, 0}};
    if (::poll(entries, 3, deaf ? 20 : -1) < 0 && errno != EINTR) return;
    if (entries[0].revents) {
      char drain[16];
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
      std::lock_guard hold(mutex_);
      if (stop_) return;
    }
    // Read under the lock, so that Idle never sees a byte that is neither in the line nor queued.
    std::lock_guard hold(mutex_);
    for (int i = 1; i < 3; ++i) {
      if (!(entries[i].revents & POLLIN)) continue;
      std::uint8_t bytes[256];
      const ssize_t count = ::read(entries[i].fd, bytes, sizeof bytes);
      if (count <= 0) continue;
      auto& in = i == 1 ? wattmeterIn_ : sourceIn_;
      in.insert(in.end(), bytes, bytes + count);
      changed_.notify_all();
    }
  }
}

std::int64_t TCu7009Emulator::NextDueMs() const {
  // The partial command's drop is no deadline of its own: it is looked at when the next byte comes,
  // so a test clock never jumps just to drop it.
  std::int64_t next = -1;
  for (const TOut& out : outbox_)
    if (next < 0 || out.dueMs < next) next = out.dueMs;
  return next;
}

void TCu7009Emulator::WorkLoop() {
  std::unique_lock hold(mutex_);
  while (!stop_) {
    const std::int64_t next = NextDueMs();
    const std::int64_t timeout = next < 0 ? -1 : std::max<std::int64_t>(0, next - clock_.NowMs());
    clock_.WaitFor(hold, changed_, timeout, [&] {
      const std::int64_t due = NextDueMs();
      return stop_ || !sourceIn_.empty() || !wattmeterIn_.empty() || (due >= 0 && clock_.NowMs() >= due);
    });
    if (stop_) return;
    busy_ = true;
    while (!sourceIn_.empty()) {
      const std::uint8_t byte = sourceIn_.front();
      sourceIn_.pop_front();
      SourceByte(byte);
    }
    while (!wattmeterIn_.empty()) {
      const std::uint8_t byte = wattmeterIn_.front();
      wattmeterIn_.pop_front();
      WattmeterByte(byte);
    }
    Flush();
    busy_ = false;
  }
}

void TCu7009Emulator::Flush() {
  const std::int64_t now = clock_.NowMs();
  std::stable_sort(outbox_.begin(), outbox_.end(), [](const TOut& a, const TOut& b) { return a.dueMs < b.dueMs; });
  while (!outbox_.empty() && outbox_.front().dueMs <= now) {
    const TOut out = outbox_.front();
    outbox_.pop_front();
    (out.toSource ? source_ : wattmeter_).WriteAll(out.bytes);
  }
}

// ---- The ЦУ7006 source ----

void TCu7009Emulator::SourceByte(std::uint8_t byte) {
  if (partialAtMs_ >= 0 && clock_.NowMs() - partialAtMs_ >= PartialDropMs) partial_.clear();
  partial_ += char(byte);
  partialAtMs_ = clock_.NowMs();
  if (partial_.size() < CommandLength) return;
  const std::string command = partial_;
  partial_.clear();
  partialAtMs_ = -1;
  SourceCommand(command);
}

std::string TCu7009Emulator::PlaceResultText(int place, char mode) const {
  const auto found = places_.find(place);
  const TPlaceResult result =
      placeModel_ ? placeModel_(place, outputs_) : found == places_.end() ? TPlaceResult{} : found->second;
  long code = 0;
  if (isErrorMode(mode)) {
    const long hundredths = std::lround(std::fabs(result.error) * 100);
    code = result.error < 0 ? 1000 + hundredths : hundredths;
  } else {
    const bool passed = isNoCreepMode(mode) ? result.noCreepPassed : result.startPassed;
    code = passed ? 32769 : 32768;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%05ld", code % 100000);
  return text;
}

void TCu7009Emulator::SourceCommand(const std::string& command) {
  commands_.push_back(command);
  events_.push_back({clock_.NowMs(), "S" + command});
  const int number = std::atoi(command.substr(0, 2).c_str());
  if (number == 0) {
    const char previousEnergy = outputs_.energy;
    outputs_.energy = command[30];
    if (outputs_.energy == '0') {
      outputs_ = TOutputs{};
      if (outputsObserver_) outputsObserver_(outputs_);
      return;
    }
    if (std::exchange(dropNextOutputs_, false)) {
      outputs_.energy = previousEnergy;
      return;
    }
    outputs_.mask = 0;
    for (int bit = 0; bit < 6; ++bit)
      if (command[std::size_t(2 + bit)] == '1') outputs_.mask |= std::uint8_t(1 << bit);
    outputs_.volts = field(command, 9, 5);
    outputs_.amps = field(command, 14, 6);
    outputs_.angle = field(command, 25, 5);
    if (nextVolts_ >= 0) outputs_.volts = nextVolts_;
    if (nextAmps_ >= 0) outputs_.amps = nextAmps_;
    nextVolts_ = nextAmps_ = -1;
    if (outputsObserver_) outputsObserver_(outputs_);
    return;
  }
  if (number == 17) {
    unitSettings_ = command;
    return;
  }
  if (sourceFaults_.silent || number == sourceFaults_.silentPlace) return;
  std::string reply = command.substr(0, 49) + PlaceResultText(number, command[31]);
  reply.resize(std::size_t(std::max(0, sourceFaults_.replyLength)), '0');
  const std::int64_t due = clock_.NowMs() + sourceFaults_.replyDelayMs;
  if (sourceFaults_.chunked && reply.size() == CommandLength) {
    outbox_.push_back({due, true, reply.substr(0, 20)});
    outbox_.push_back({due, true, reply.substr(20, 20)});
    outbox_.push_back({due, true, reply.substr(40)});
  } else {
    outbox_.push_back({due, true, reply});
  }
}

// ---- The ЦУ7008 wattmeter ----

void TCu7009Emulator::WattmeterByte(std::uint8_t byte) {
  const char c = char(byte);
  const bool fresh = token_.empty();
  switch (meterState_) {
    case TMeterState::Idle:
      if (fresh && c == '0') {
        tokens_.push_back("0");
        events_.push_back({clock_.NowMs(), "W0"});
        Answer();
        return;
      }
      if (fresh && (c == '=' || c == '<' || c == ';')) {
        Token(std::string(1, c));
        return;
      }
      break;
    case TMeterState::Setup:
      if (fresh && c == '<') {
        Token("<");
        return;
      }
      if (fresh && afterReset_ && tokenCount_ == 1 && c == '4') {
        Token("4");
        return;
      }
      break;
    case TMeterState::EnergySetup:
      if (fresh && tokenCount_ >= (activeKind_ ? 7 : 6) && c >= '1' && c <= '4') {
        Token(std::string(1, c));
        return;
      }
      break;
  }
  token_ += c;
  if (c == ';') {
    const std::string token = token_;
    token_.clear();
    Token(token);
  }
}

void TCu7009Emulator::Token(const std::string& token) {
  tokens_.push_back(token);
  events_.push_back({clock_.NowMs(), "W" + token});
  token_.clear();
  const bool garbled = meterFaults_.wrongEcho || token == meterFaults_.wrongEchoOf;
  Echo(token, garbled);
  if (garbled) {
    // The sender gives up at a wrong echo: the token neither starts nor continues a sequence, so
    // that the soft reset it sends next is not taken for a set-up's own "<".
    meterState_ = TMeterState::Idle;
    return;
  }
  switch (meterState_) {
    case TMeterState::Idle:
      if (token == "=") {
        meterState_ = TMeterState::Setup;
        afterReset_ = false;
        tokenCount_ = 0;
      } else if (token == "1;") {
        meterState_ = TMeterState::EnergySetup;
        tokenCount_ = 0;
      } else if (token == ";") {
        readsSinceStart_ = 0;
      } else if (token == "<") {
        readsSinceStart_ = 0;
      }
      return;
    case TMeterState::Setup:
      if (token == "<") {
        afterReset_ = true;
        tokenCount_ = 0;
      } else if (token == "4") {
        meterState_ = TMeterState::Idle;
        reading_ = TReading::VoltsAmps;
      } else if (afterReset_) {
        ++tokenCount_;
      }
      return;
    case TMeterState::EnergySetup:
      if (token.back() != ';') {
        meterState_ = TMeterState::Idle;
        reading_ = TReading::Powers;
        return;
      }
      if (tokenCount_ == 1) activeKind_ = token == "0;" || token == "1;";
      ++tokenCount_;
      return;
  }
}

void TCu7009Emulator::Echo(const std::string& token, bool garbled) {
  if (meterFaults_.silent) return;
  std::string echo = token;
  if (garbled) echo.back() = echo.back() == '?' ? '!' : '?';
  if (meterFaults_.longEcho) echo += ';';
  const std::int64_t now = clock_.NowMs();
  if (meterFaults_.splitEchoMs >= 0 && echo.size() > 1) {
    outbox_.push_back({now, false, echo.substr(0, 1)});
    outbox_.push_back({now + meterFaults_.splitEchoMs, false, echo.substr(1)});
  } else {
    outbox_.push_back({now, false, echo});
  }
}

double TCu7009Emulator::PhasePower(int phase) const {
  if (outputs_.energy == '0') return 0;
  if (!(outputs_.mask & (1 << phase)) || !(outputs_.mask & (8 << phase))) return 0;
  const double radians = outputs_.angle * std::numbers::pi / 180;
  const double factor = activeKind_ ? std::fabs(std::cos(radians)) : std::fabs(std::sin(radians));
  return outputs_.volts * outputs_.amps * factor;
}

void TCu7009Emulator::Answer() {
  if (meterFaults_.silent) return;
  std::vector<double> values;
  if (reading_ == TReading::VoltsAmps) {
    for (int phase = 0; phase < 3; ++phase)
      values.push_back(outputs_.energy != '0' && (outputs_.mask & (1 << phase)) ? outputs_.volts : 0);
    for (int phase = 0; phase < 3; ++phase)
      values.push_back(outputs_.energy != '0' && (outputs_.mask & (8 << phase)) ? outputs_.amps : 0);
  } else if (reading_ == TReading::Powers) {
    const int percent = percents_.empty() ? 100 : percents_[std::min<std::size_t>(std::size_t(readsSinceStart_), percents_.size() - 1)];
    double total = 0;
    for (int phase = 0; phase < 3; ++phase) {
      values.push_back(PhasePower(phase) * percent / 100);
      total += values.back();
    }
    values.push_back(total);
    ++readsSinceStart_;
  }
  std::string answer = "0";  // the leading byte, which the driver does not interpret
  for (double value : values) {
    const double scaled = std::clamp(std::round(value * 10000), 0.0, 4294967295.0);
    const auto raw = std::uint32_t(scaled);
    for (int shift = 0; shift < 32; shift += 8) answer += char((raw >> shift) & 0xFF);
  }
  if (meterFaults_.shortAnswer) answer.resize(24, '\0');
  outbox_.push_back({clock_.NowMs(), false, answer});
}

// ---- Test access ----

void TCu7009Emulator::SetOutputsObserver(std::function<void(const TOutputs&)> observer) {
  std::lock_guard hold(mutex_);
  outputsObserver_ = std::move(observer);
}

void TCu7009Emulator::SetPlaceModel(std::function<TPlaceResult(int place, const TOutputs& outputs)> model) {
  std::lock_guard hold(mutex_);
  placeModel_ = std::move(model);
}

std::vector<std::string> TCu7009Emulator::SourceCommands() const {
  std::lock_guard hold(mutex_);
  return commands_;
}

std::vector<std::string> TCu7009Emulator::WattmeterTokens() const {
  std::lock_guard hold(mutex_);
  return tokens_;
}

std::vector<TCu7009Emulator::TEvent> TCu7009Emulator::Events() const {
  std::lock_guard hold(mutex_);
  return events_;
}

void TCu7009Emulator::ClearRecords() {
  std::lock_guard hold(mutex_);
  commands_.clear();
  tokens_.clear();
  events_.clear();
}

TCu7009Emulator::TOutputs TCu7009Emulator::Outputs() const {
  std::lock_guard hold(mutex_);
  return outputs_;
}

std::string TCu7009Emulator::UnitSettings() const {
  std::lock_guard hold(mutex_);
  return unitSettings_;
}

void TCu7009Emulator::SetPlace(int place, const TPlaceResult& result) {
  std::lock_guard hold(mutex_);
  places_[place] = result;
}

void TCu7009Emulator::SetPowerPercents(const std::vector<int>& percents) {
  std::lock_guard hold(mutex_);
  percents_ = percents;
}

void TCu7009Emulator::SetSourceFaults(const TSourceFaults& faults) {
  {
    std::lock_guard hold(mutex_);
    sourceFaults_ = faults;
  }
  const char byte = 0;  // the reader looks at the deaf flag again
  (void)!::write(wake_[1], &byte, 1);
}

void TCu7009Emulator::DropNextOutputs() {
  std::lock_guard hold(mutex_);
  dropNextOutputs_ = true;
}

void TCu7009Emulator::ApplyNextOutputsAs(double volts, double amps) {
  std::lock_guard hold(mutex_);
  nextVolts_ = volts;
  nextAmps_ = amps;
}

void TCu7009Emulator::SetWattmeterFaults(const TWattmeterFaults& faults) {
  std::lock_guard hold(mutex_);
  meterFaults_ = faults;
}

bool TCu7009Emulator::Idle() const {
  std::lock_guard hold(mutex_);
  const std::int64_t now = clock_.NowMs();
  for (const TOut& out : outbox_)
    if (out.dueMs <= now) return false;
  const int unread = wattmeter_.Unread() + (sourceFaults_.deaf ? 0 : source_.Unread());
  return sourceIn_.empty() && wattmeterIn_.empty() && !busy_ && unread == 0;
}

}  // namespace zovemu
