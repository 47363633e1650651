#include "support/CuBenchEmulator.h"
#include "support/EmuRawPty.h"
#include "support/EmuThreads.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zovemu {
namespace {

class TSteadyClock final : public TCuEmuClock {
 public:
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    if (timeoutMs < 0) {
      cv.wait(lock, pred);
      return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
  }
};

// The bench's display codes of the characters it shows (its own table, apart from the driver's).
std::uint8_t codeOf(unsigned char c) {
  if (c >= '0' && c <= '9') return c;
  static const struct {
    unsigned char c;
    std::uint8_t code;
  } table[] = {{'A', 58}, {'B', 59}, {'D', 61}, {'E', 62}, {'F', 63}, {0xA0, 64}, {',', 65}, {'-', 66},
               {'C', 67}, {'L', 68}, {'U', 69}, {'P', 70}, {'Y', 71}, {'T', 73}, {'R', 74}, {0xCF, 75},
               {'~', 76}, {'_', 77}, {'=', 78}, {'*', 79}, {'@', 80}, {'I', 82}, {'N', 84}, {'S', 85},
               {0xD7, 87}, {'H', 88}};
  for (const auto& row : table)
    if (row.c == c) return row.code;
  return c;  // shown as sent (a plain space, 't', '[')
}

const std::string B = "\xA0";  // the bench's blank

const char* const Words[] = {
    "",  // 0
    "\xA0\xA0\xA0\xA0\xA0U\xA0\xA0", "\xA0\xA0\xA0\xA0UP\xA0\xA0", "\xA0\xA0\xA0\xA0\xA0\xA0I\xA0",
    "\xA0\xA0\xA0\xA0\xA0IP\xA0",    "\xA0\xA0\xA0\xA0\xA0" "C\xA0\xA0", "", "\xA0\xA0\xA0\xA0" "CL\xA0\xA0",
    "",                              "1\xA0\xA0\xA0\xA0T\xA0\xA0",  "10\xA0\xA0\xA0T\xA0\xA0",
    "--LU---\xA0",                   "",                              "\xA0--CP--\xA0"};

double parse(const std::string& typed) {
  if (typed.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(typed.c_str(), &end);
  return std::isfinite(value) ? value : 0;
}

}  // namespace

TCuEmuClock& CuEmuSteadyClock() {
  static TSteadyClock clock;
  return clock;
}

std::string TCu6804Emulator::DisplayCodes(const std::string& text) {
  std::string codes;
  for (unsigned char c : text) codes += char(codeOf(c));
  return codes;
}

TCu6804Emulator::TCu6804Emulator(TCuEmuClock& clock) : clock_(clock) {
  OpenRawPty(master_, slave_, path_);
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  reader_ = EmuThread([this] { ReadLoop(); });
  worker_ = EmuThread([this] { WorkLoop(); });
}

TCu6804Emulator::~TCu6804Emulator() {
  {
    std::lock_guard hold(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
  reader_.join();
  worker_.join();
  ::close(master_);
  ::close(slave_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void TCu6804Emulator::ReadLoop() {
  for (;;) {
    pollfd entries[2] = {{wake_[0], POLLIN, 0}, {master_, POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0 && errno != EINTR) return;
    if (entries[0].revents) return;
    if (!(entries[1].revents & POLLIN)) continue;
    // Read under the lock, so that Idle never sees a key that is neither in the line nor queued.
    std::lock_guard hold(mutex_);
    std::uint8_t bytes[256];
    const ssize_t count = ::read(master_, bytes, sizeof bytes);
    if (count > 0) {
      input_.insert(input_.end(), bytes, bytes + count);
      changed_.notify_all();
    }
  }
}

void TCu6804Emulator::WorkLoop() {
  std::unique_lock hold(mutex_);
  while (!stop_) {
    const std::int64_t now = clock_.NowMs();
    const std::int64_t next = NextDueMs();
    const std::int64_t timeout = next < 0 ? -1 : std::max<std::int64_t>(0, next - now);
    clock_.WaitFor(hold, changed_, timeout, [&] {
      // Work handed in from other threads (an error word, a raw message) may be due at once.
      const std::int64_t due = NextDueMs();
      return stop_ || !input_.empty() || (due >= 0 && clock_.NowMs() >= due);
    });
    if (stop_) return;
    busy_ = true;
    while (!input_.empty()) {
      const std::uint8_t key = input_.front();
      input_.pop_front();
      keys_.push_back({key, clock_.NowMs()});
      HandleKey(key);
    }
    if (rig_) NotifyRig();
    if (powerDueMs_ >= 0 && clock_.NowMs() >= powerDueMs_) ShowPower();
    Flush();
    busy_ = false;
  }
}

std::int64_t TCu6804Emulator::NextDueMs() const {
  std::int64_t next = powerDueMs_;
  for (const auto& entry : outbox_)
    if (next < 0 || entry.first < next) next = entry.first;
  return next;
}

void TCu6804Emulator::Flush() {
  const std::int64_t now = clock_.NowMs();
  while (!outbox_.empty() && outbox_.front().first <= now) {
    const std::string bytes = outbox_.front().second;
    outbox_.pop_front();
    const std::size_t step = faults_.splitChunks ? 1 : bytes.size();
    for (std::size_t done = 0; done < bytes.size(); done += step) {
      std::size_t sent = 0;
      const std::size_t size = std::min(step, bytes.size() - done);
      while (sent < size) {
        const ssize_t n = ::write(master_, bytes.data() + done + sent, size - sent);
        if (n > 0) {
          sent += std::size_t(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          return;
        } else {
          pollfd room{master_, POLLOUT, 0};
          ::poll(&room, 1, 100);
        }
      }
    }
  }
}

void TCu6804Emulator::Message(char type, const std::string& payload) {
  if (faults_.silent) return;
  std::string bytes;
  if (faults_.unknownType) bytes += std::string("Z?") + '\0';
  std::string message = type + payload;
  if (faults_.dropByteOfNext >= 0 && std::size_t(faults_.dropByteOfNext) < message.size()) {
    message.erase(std::size_t(faults_.dropByteOfNext), 1);
    faults_.dropByteOfNext = -1;
  }
  bytes += message;
  bytes += '\0';
  outbox_.emplace_back(clock_.NowMs() + faults_.replyDelayMs, bytes);
}

void TCu6804Emulator::Display(const std::string& text) {
  display_ = text;
  Message('8', DisplayCodes(text));
}

std::string TCu6804Emulator::Number(double value) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

double TCu6804Emulator::PowerNow() const {
  int on = 0;
  for (int phase = 0; phase < 3; ++phase)
    if (!(phases_ & (1 << phase)) && !(phases_ & (8 << phase))) ++on;
  return volts_ * voltPrc_ / 100 * amps_ * currPrc_ / 100 * factor_ * on;
}

TCu6804Emulator::TSourceKeys TCu6804Emulator::SourceKeysNow() const {
  TSourceKeys keys;
  keys.volts = volts_;
  keys.voltPrc = voltPrc_;
  keys.amps = amps_;
  keys.currPrc = currPrc_;
  keys.factor = factor_;
  keys.loadKind = loadKind_;
  keys.phaseMask = phasesKeyed_ ? std::uint8_t(~phases_ & 0x3F) : 0x3F;
  keys.powerMode = powerMode_;
  return keys;
}

void TCu6804Emulator::NotifyRig() {
  if (rig_) rig_->SourceChanged(SourceKeysNow());
}

void TCu6804Emulator::AttachRig(TRig* rig) {
  std::lock_guard hold(mutex_);
  rig_ = rig;
  NotifyRig();
}

void TCu6804Emulator::ShowPower() {
  // The rig measures with the keys in force now, the one being handled included.
  NotifyRig();
  std::string number = Number(rig_ ? rig_->Power() : PowerNow());
  for (char& c : number)
    if (c == '.') c = ',';
  Display(B + number + B);
  powerDueMs_ = clock_.NowMs() + 1000;
}

void TCu6804Emulator::SendWholeState() {
  Message('1', Number(volts_));
  Message('2', Number(voltPrc_));
  Message('3', Number(amps_));
  Message('4', Number(currPrc_));
  Message('5', Number(factor_));
  Message('6', loadKind_ == 1 ? "C" : "D");
  Message('7', Number(freq_));
  Display(Words[11]);
  Message('9', std::string(1, char(leds_ ? leds_ : 0x80)));
  Message(':', std::string(1, char(phases_)));
  Message('<', std::string(1, char(powerMode_ ? powerMode_ : 0x80)));
}

void TCu6804Emulator::HandleKey(std::uint8_t key) {
  if (key >= 192) {  // a phase mask, complemented
    phases_ = key;
    phasesKeyed_ = true;
    if (!faults_.phaseSilent) Message(':', std::string(1, char(key)));
    // The power measured changes with the phases switched: the power screen shows it at once.
    if (screen_ == TScreen::Power) ShowPower();
    return;
  }
  switch (key) {
    case 62:  // Сброс
      screen_ = TScreen::Reset;
      phasesKeyed_ = false;
      typed_.clear();
      test_ = TTest::None;
      powerDueMs_ = -1;
      SendWholeState();
      return;
    case 64:  // U
      powerDueMs_ = -1;
      test_ = TTest::None;
      if (screen_ == TScreen::UDone) {
        screen_ = TScreen::Idle;
        return;
      }
      screen_ = TScreen::UValue;
      typed_.clear();
      Display(Words[1]);
      return;
    case 67:  // I
      powerDueMs_ = -1;
      test_ = TTest::None;
      typed_.clear();
      if (screen_ == TScreen::IDone) {
        screen_ = TScreen::Factor;
        Display(Words[5]);
        return;
      }
      screen_ = TScreen::IValue;
      Display(Words[3]);
      return;
    default:
      HandleDigitOrEnter(key);
  }
}

void TCu6804Emulator::HandleDigitOrEnter(std::uint8_t key) {
  const bool typing = screen_ == TScreen::UValue || screen_ == TScreen::UPercent || screen_ == TScreen::IValue ||
                      screen_ == TScreen::IPercent || screen_ == TScreen::Factor ||
                      screen_ == TScreen::Constant || screen_ == TScreen::TimeEntry;
  if ((key >= '0' && key <= '9') || key == 58 || key == 59) {
    if (typing) {
      typed_ += key == 58 ? '.' : key == 59 ? '-' : char(key);
    } else if (key == 59 && screen_ == TScreen::LoadKind) {
      loadKind_ = 1 - loadKind_;
      Message('6', loadKind_ == 1 ? "C" : "D");
    } else if (key == 59 && screen_ == TScreen::TimeChoice) {
      longTime_ = !longTime_;
      Display(Words[longTime_ ? 10 : 9]);
    } else if (key == 59 && (screen_ == TScreen::Power || screen_ == TScreen::Test)) {
      // Minus on the power or the measurement screen goes back to the power-factor entry; a
      // measurement left that way resumes with its constant and time once the factor is entered.
      if (screen_ == TScreen::Power) test_ = TTest::None;
      powerDueMs_ = -1;
      screen_ = TScreen::Factor;
      Display(Words[5]);
    } else if (screen_ == TScreen::Test && key >= '1' && key <= '3') {
      const int n = key - '1';
      const TPlaceResult& place = places_[std::size_t(n)];
      const std::string digit(1, char(key));
      if (test_ == TTest::Error) {
        std::string number = Number(rig_ ? rig_->PlaceError(n) : place.error);
        for (char& c : number)
          if (c == '.') c = ',';
        Display("C" + digit + B + number);
      } else if (test_ == TTest::StartCurrent) {
        Display("\xD7" "C" + digit + (place.startPassed ? B + "\xCFP" + B + "E" : B + B + B + B + "E"));
      } else if (test_ == TTest::NoCreep) {
        Display("CC" + digit + (place.noCreepPassed ? B + B + B + B + "E" : B + "ERR"));
      }
    }
    return;
  }
  if (key != 61) return;  // ПР, ЗБ, Синхр: nothing modelled
  const double value = parse(typed_);
  typed_.clear();
  switch (screen_) {
    case TScreen::UValue:
      volts_ = value;
      Message('1', Number(volts_));
      screen_ = TScreen::UPercent;
      Display(Words[2]);
      break;
    case TScreen::UPercent:
      voltPrc_ = value;
      Message('2', Number(voltPrc_));
      Message(char(64), "");
      screen_ = TScreen::UDone;
      break;
    case TScreen::IValue:
      amps_ = value;
      Message('3', Number(amps_));
      screen_ = TScreen::IPercent;
      Display(Words[4]);
      break;
    case TScreen::IPercent:
      currPrc_ = value;
      Message('4', Number(currPrc_));
      Message(char(67), "");
      screen_ = TScreen::IDone;
      break;
    case TScreen::Factor:
      factor_ = value;
      Message('5', Number(factor_));
      if (std::fabs(factor_) != 1) {
        screen_ = TScreen::LoadKind;
        Display(Words[7]);
      } else {
        screen_ = TScreen::TimeChoice;
        Display(Words[longTime_ ? 10 : 9]);
      }
      break;
    case TScreen::LoadKind:
      screen_ = TScreen::TimeChoice;
      Display(Words[longTime_ ? 10 : 9]);
      break;
    case TScreen::TimeChoice:
      if (test_ != TTest::None) {
        screen_ = TScreen::Test;
        Display(B + B + B + B + B + B + B + B);
        break;
      }
      screen_ = TScreen::Power;
      Display(Words[13]);
      powerDueMs_ = clock_.NowMs() + 500;
      break;
    case TScreen::Constant:
      constant_ = value;
      screen_ = TScreen::TimeEntry;
      Display("T" + B + B + B + B + B + B + B);
      break;
    case TScreen::Reset:
      screen_ = TScreen::Idle;
      break;
    case TScreen::TimeEntry: {
      seconds_ = int(value);
      const double current = amps_ * currPrc_ / 100;
      if (current == 0) {
        test_ = TTest::NoCreep;
        Display(B + "CC" + B + B + B + B + B);
      } else if (current < startThreshold_) {
        test_ = TTest::StartCurrent;
        Display(B + "4C" + B + B + B + B + B);
      } else {
        test_ = TTest::Error;
        Display(B + B + B + B + B + B + B + B);
      }
      screen_ = TScreen::Test;
      break;
    }
    default:  // the power screen and the others: the constant entry begins
      powerDueMs_ = -1;
      screen_ = TScreen::Constant;
      break;
  }
}

std::vector<TCu6804Emulator::TKeyRecord> TCu6804Emulator::Keys() const {
  std::lock_guard hold(mutex_);
  return keys_;
}

std::vector<std::uint8_t> TCu6804Emulator::KeyBytes() const {
  std::vector<std::uint8_t> bytes;
  for (const TKeyRecord& record : Keys()) bytes.push_back(record.key);
  return bytes;
}

void TCu6804Emulator::ClearKeys() {
  std::lock_guard hold(mutex_);
  keys_.clear();
}

void TCu6804Emulator::SetFaults(const TFaults& faults) {
  std::lock_guard hold(mutex_);
  faults_ = faults;
}

void TCu6804Emulator::SetPlace(int place, const TPlaceResult& result) {
  std::lock_guard hold(mutex_);
  if (place >= 0 && place < 3) places_[std::size_t(place)] = result;
}

void TCu6804Emulator::SetStartThreshold(double amperes) {
  std::lock_guard hold(mutex_);
  startThreshold_ = amperes;
}

void TCu6804Emulator::SetPowerMode(std::uint8_t mode) {
  std::lock_guard hold(mutex_);
  powerMode_ = mode;
  NotifyRig();
  Message('<', std::string(1, char(mode ? mode : 0x80)));
  changed_.notify_all();
}

void TCu6804Emulator::ShowErrorWord(const std::string& word) {
  std::lock_guard hold(mutex_);
  Display(word);
  changed_.notify_all();
}

void TCu6804Emulator::SendRaw(const std::string& bytes) {
  std::lock_guard hold(mutex_);
  outbox_.emplace_back(clock_.NowMs(), bytes);
  changed_.notify_all();
}

bool TCu6804Emulator::Idle() const {
  std::lock_guard hold(mutex_);
  const int unread = PtyBytesWaiting(master_);
  const std::int64_t now = clock_.NowMs();
  for (const auto& entry : outbox_)
    if (entry.first <= now) return false;
  return input_.empty() && !busy_ && unread == 0 && !(powerDueMs_ >= 0 && powerDueMs_ <= now);
}

int TCu6804Emulator::PendingToDriver() const { return PtyBytesWaiting(slave_); }

}  // namespace zovemu
