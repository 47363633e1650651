#include "cmc/CmcSimulator.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace cmcsim {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool ParseDouble(const std::string& text, double& value) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  if (first < last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc()) return false;
  return std::all_of(end, last, [](char c) { return c == ' '; });
}

bool ParseInt(const std::string& text, std::int64_t& value) {
  double d = 0;
  if (!ParseDouble(text, d) || d != std::floor(d) || std::fabs(d) > 1e15) return false;
  value = static_cast<std::int64_t>(d);
  return true;
}

std::string FormatSeconds(double seconds) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

/// The text between "(" at `open` and the last ")" of `item`, when `item` is "name(...)".
bool Argument(const std::string& item, const char* name, std::string& argument) {
  const std::string head = std::string(name) + "(";
  if (!StartsWith(item, head.c_str()) || item.size() <= head.size() || item.back() != ')') return false;
  argument = item.substr(head.size(), item.size() - head.size() - 1);
  return true;
}

}  // namespace

TSimulator::TSimulator() {
  steadyOrigin_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  ResetAll();
}

void TSimulator::ResetAll() {
  version_ = "2.0.0 (CMC simulator)";
  devices_ = "1,SIM0001,CMC356,1;";
  listResult_ = 1;
  nextResult_.reset();
  nextReply_.reset();
  failing_.clear();
#ifdef ZOV_CMC_FAULTS
  raiseAfter_.clear();
  raiseNext_ = false;
  forcedResults_.clear();
#endif
  step_ = 0;
  injected_.clear();
  status_.clear();
  nextHandle_ = 1;
  handles_.clear();
  lockHolder_ = 0;
  record_.clear();
  for (auto& phase : voltage_) phase = TPhaseOutput{};
  for (auto& phase : current_) phase = TPhaseOutput{};
  outputsOn_ = false;
  aux_.clear();
  for (auto& meter : meters_) meter = TMeter{};
  for (auto& counter : counters_) counter = TCounter{};
  counting_ = false;
  events_.clear();
  manualClock_ = false;
  manualTime_ = 0;
  modelTime_ = Now();
}

double TSimulator::Now() const {
  if (manualClock_) return manualTime_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() -
         steadyOrigin_;
}

void TSimulator::Note(const std::string& call) {
  record_.push_back(call);
}

void TSimulator::CopyOut(const std::string& text, char* buffer, std::int32_t size) {
  if (!buffer || size <= 0) return;
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size));
  std::memcpy(buffer, text.data(), count);
  if (count < static_cast<std::size_t>(size)) buffer[count] = '\0';
}

// ---- The engine ----

std::int32_t TSimulator::Version(char* buffer, std::int32_t size) {
  std::lock_guard lock(guard_);
  Note("CMVersion(" + std::to_string(size) + ")");
  CopyOut(version_, buffer, size);
  return static_cast<std::int32_t>(version_.size());
}

std::int32_t TSimulator::GetEngineHandle() {
  std::lock_guard lock(guard_);
  const std::int32_t handle = nextHandle_++;
  handles_.push_back(handle);
  Note("CMGetEngineHandle()=" + std::to_string(handle));
  return handle;
}

std::int32_t TSimulator::DevScanForNew(std::int32_t engine) {
  std::lock_guard lock(guard_);
  Note("CMDevScanForNew(" + std::to_string(engine) + ")");
  return 1;
}

std::int32_t TSimulator::DevGetList(std::int32_t engine, std::int32_t selector, char* buffer,
                                    std::int32_t size) {
  std::lock_guard lock(guard_);
  Note("CMDevGetList(" + std::to_string(engine) + "," + std::to_string(selector) + "," +
       std::to_string(size) + ")");
  CopyOut(devices_, buffer, size);
  return listResult_;
}

std::int32_t TSimulator::DevLock(std::int32_t engine, const char* device) {
  std::lock_guard lock(guard_);
  const std::string name = device ? device : "";
  Note("CMDevLock(" + std::to_string(engine) + "," + name + ")");
  const bool known = std::find(handles_.begin(), handles_.end(), engine) != handles_.end();
  if (!known || name != "0" || (lockHolder_ != 0 && lockHolder_ != engine)) return 0;
  lockHolder_ = engine;
  return 1;
}

std::int32_t TSimulator::DevUnlock(std::int32_t engine, const char* device) {
  std::lock_guard lock(guard_);
  const std::string name = device ? device : "";
  Note("CMDevUnlock(" + std::to_string(engine) + "," + name + ")");
  if (name != "0" || lockHolder_ != engine) return 0;
  lockHolder_ = 0;
  return 1;
}

std::int32_t TSimulator::FreeEngineHandle(std::int32_t engine) {
  std::lock_guard lock(guard_);
  Note("CMFreeEngineHandle(" + std::to_string(engine) + ")");
  const auto found = std::find(handles_.begin(), handles_.end(), engine);
  if (found == handles_.end()) return 0;
  handles_.erase(found);
  if (lockHolder_ == engine) lockHolder_ = 0;
  return 1;
}

std::int32_t TSimulator::LogNew(std::int32_t engine, const char* fileName) {
  std::lock_guard lock(guard_);
  Note("CMLogNew(" + std::to_string(engine) + "," + (fileName ? fileName : "") + ")");
  return 1;
}

std::int32_t TSimulator::LogSetLevel(std::int32_t engine, std::int32_t level) {
  std::lock_guard lock(guard_);
  Note("CMLogSetLevel(" + std::to_string(engine) + "," + std::to_string(level) + ")");
  return 1;
}

std::int32_t TSimulator::Uncalled(const std::string& call) {
  std::lock_guard lock(guard_);
  Note(call);
  return 0;
}

std::int32_t TSimulator::Exec(std::int32_t engine, const char* device, const char* command, char* reply,
                              std::int32_t size) {
  std::lock_guard lock(guard_);
  const std::string name = device ? device : "";
  const std::string text = command ? command : "";
  Note("CMExec(" + std::to_string(engine) + "," + name + "," + text + "," + std::to_string(size) + ")");
#ifdef ZOV_CMC_FAULTS
  if (std::exchange(raiseNext_, false)) {
    Note("CMExec raised");
    throw std::runtime_error("CMC engine fault on purpose");
  }
  if (!raiseAfter_.empty() && StartsWith(text, raiseAfter_.c_str()) && --raiseCountdown_ <= 0) {
    raiseAfter_.clear();
    raiseNext_ = true;
  }
  for (const auto& [prefix, forced] : forcedResults_)
    if (StartsWith(text, prefix.c_str())) {
      std::string ignored;
      Command(text, ignored);
      CopyOut(ignored, reply, size);
      return forced;
    }
#endif
  std::string answer;
  std::int32_t result = 0;
  if (name != "0" || lockHolder_ == 0 || lockHolder_ != engine)
    answer = "error: device 0 is not locked by engine " + std::to_string(engine);
  else if (std::any_of(failing_.begin(), failing_.end(),
                       [&](const std::string& prefix) { return StartsWith(text, prefix.c_str()); }))
    answer = "error: failing on purpose";
  else
    result = Command(text, answer);
  if (nextResult_) result = *std::exchange(nextResult_, std::nullopt);
  if (nextReply_) answer = *std::exchange(nextReply_, std::nullopt);
  CopyOut(answer, reply, size);
  return result;
}

// ---- The test set ----

double TSimulator::PulseFrequency(const TMeter& meter) const {
  if (!outputsOn_ || meter.Constant <= 0) return 0;
  double power = 0;
  bool anyCurrent = false;
  bool anyVoltage = false;
  for (int k = 0; k < 3; ++k) {
    anyCurrent = anyCurrent || current_[k].Amplitude != 0;
    anyVoltage = anyVoltage || voltage_[k].Amplitude != 0;
    const double shift = (voltage_[k].Angle - current_[k].Angle) * std::numbers::pi / 180;
    const double factor = meter.Reactive ? std::sin(shift) : std::cos(shift);
    power += voltage_[k].Amplitude * current_[k].Amplitude * factor;
  }
  if (!anyCurrent) return meter.Creeps && anyVoltage ? CreepHz : 0;
  return std::fabs(power) * meter.Constant / 3600000.0 * (1 + meter.Error / 100);
}

void TSimulator::Advance() {
  const double now = Now();
  const double span = now - modelTime_;
  if (!counting_ || span <= 0) {
    modelTime_ = std::max(modelTime_, now);
    return;
  }
  std::vector<std::pair<double, std::string>> happened;
  for (int k = 0; k < 10; ++k) {
    TCounter& counter = counters_[k];
    const double frequency = PulseFrequency(meters_[k]);
    if (!counter.Set || frequency <= 0) continue;
    const double total = counter.Fraction + frequency * span;
    const auto pulses = static_cast<std::int64_t>(std::floor(total));
    const auto at = [&](std::int64_t pulse) {
      return modelTime_ + (static_cast<double>(pulse) - counter.Fraction) / frequency - countStart_;
    };
    const std::string input = std::to_string(k + 1);
    if (pulses >= 1 && !counter.Pulsed) {
      counter.Pulsed = true;
      happened.emplace_back(at(1), "1,bcount," + FormatSeconds(at(1)) + ",start," + input + ";");
    }
    const std::int64_t toWrap = CounterWrap - counter.Value;
    if (toWrap >= 1 && toWrap <= pulses)
      happened.emplace_back(at(toWrap), "1,bcount," + FormatSeconds(at(toWrap)) + ",zcross," + input + ";");
    counter.Value = (counter.Value + pulses) % CounterWrap;
    counter.Fraction = total - static_cast<double>(pulses);
  }
  std::stable_sort(happened.begin(), happened.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& event : happened) events_.push_back(std::move(event.second));
  modelTime_ = now;
}

bool TSimulator::PhaseCommand(const std::string& command, bool current) {
  // out:v(1:K):item;item;... with the items a(), f(), p(), wav(sin) and wav(sumcorr,...)
  const std::size_t close = command.find("):", 8);
  std::int64_t phase = 0;
  if (close == std::string::npos || !ParseInt(command.substr(8, close - 8), phase) || phase < 1 || phase > 3)
    return false;
  TPhaseOutput output = (current ? current_ : voltage_)[phase - 1];
  for (const std::string& item : Split(command.substr(close + 2), ';')) {
    std::string argument;
    double value = 0;
    if (Argument(item, "a", argument) && ParseDouble(argument, value))
      output.Amplitude = value;
    else if (Argument(item, "f", argument) && ParseDouble(argument, value))
      output.Frequency = value;
    else if (Argument(item, "p", argument) && ParseDouble(argument, value))
      output.Angle = value;
    else if (!(Argument(item, "wav", argument) && (argument == "sin" || StartsWith(argument, "sumcorr,"))))
      return false;
  }
  Advance();  // the pulses so far came at the old outputs
  (current ? current_ : voltage_)[phase - 1] = output;
  return true;
}

bool TSimulator::CounterSet(const std::string& command) {
  // inp:count:set(bcount(K), START, +)
  std::string argument;
  if (!Argument(command, "inp:count:set", argument)) return false;
  const std::vector<std::string> parts = Split(argument, ',');
  std::int64_t input = 0;
  std::int64_t start = 0;
  if (parts.size() != 3 || !Argument(parts[0], "bcount", argument) || !ParseInt(argument, input) ||
      input < 1 || input > 10 || !ParseInt(parts[1], start) || start < 0 || start >= CounterWrap ||
      parts[2] != " +")
    return false;
  Advance();
  counters_[input - 1] = TCounter{true, start, false, 0};
  return true;
}

std::int32_t TSimulator::Command(const std::string& command, std::string& reply) {
  reply = "1;";
  std::string argument;
  std::int64_t number = 0;
  if (Argument(command, "sys:status?", argument) && ParseInt(argument, number) &&
      (number == 2 || number == 3 || number == 4 || number == 5 || number == 7)) {
    reply = "1," + std::to_string(status_[static_cast<int>(number)]) + ";";
    return 1;
  }
  if (command == "seq:status?(step)") {
    reply = "1," + std::to_string(step_) + ";";
    return 1;
  }
  if (StartsWith(command, "out:v(1:"))
    return PhaseCommand(command, false) ? 1 : (reply = "error: bad output", 0);
  if (StartsWith(command, "out:i(1:"))
    return PhaseCommand(command, true) ? 1 : (reply = "error: bad output", 0);
  if (command == "out:on" || command == "out:off") {
    Advance();
    outputsOn_ = command == "out:on";
    return 1;
  }
  if (Argument(command, "out:aux:def", argument)) {
    aux_ = argument;
    return 1;
  }
  if (Argument(command, "amp:cfg?", argument)) {
    reply = "1,amplifier," + argument + ";";
    return 1;
  }
  if (StartsWith(command, "amp:route(i(") || StartsWith(command, "amp:def(")) return 1;
  if (StartsWith(command, "inp:bin(1:")) {
    const std::size_t end = command.find_first_of(":)", 10);
    const bool known = end != std::string::npos && ParseInt(command.substr(10, end - 10), number) &&
                       number >= 1 && number <= 10;
    const bool item =
        command.find("):def(") != std::string::npos || command.find("):name(") != std::string::npos ||
        command.find("):debounce(") != std::string::npos || command.find("):deglitch(") != std::string::npos;
    if (known && item) return 1;
  }
  if (StartsWith(command, "out:bin(") && command.find("):name(") != std::string::npos) return 1;
  if (command == "cb:lock" || command == "cb:free") return 1;
  if (command == "inp:count:clr") {
    Advance();
    for (auto& counter : counters_) counter = TCounter{};
    counting_ = false;
    return 1;
  }
  if (StartsWith(command, "inp:count:set("))
    return CounterSet(command) ? 1 : (reply = "error: bad counter", 0);
  if (command == "inp:count:on") {
    Advance();
    counting_ = true;
    countStart_ = modelTime_ = Now();
    for (auto& counter : counters_) counter.Fraction = 0;
    return 1;
  }
  if (command == "inp:buf:clr") {
    Advance();
    events_.clear();
    return 1;
  }
  if (command == "inp:buf:get?") {
    Advance();
    if (!injected_.empty()) {
      reply = injected_.front();
      injected_.pop_front();
    } else if (events_.empty()) {
      reply = "1,empty;";
    } else {
      reply = events_.front();
      events_.pop_front();
    }
    return 1;
  }
  reply = "error: unknown command";
  return 0;
}

// ---- Control ----

std::string TSimulator::Held() const {
  return "handles " + std::to_string(handles_.size()) + " lock " + std::to_string(lockHolder_);
}

std::string TSimulator::Outputs() const {
  std::ostringstream out;
  out << (outputsOn_ ? "on" : "off");
  for (int k = 0; k < 3; ++k)
    out << " v" << k + 1 << "=" << voltage_[k].Amplitude << "/" << voltage_[k].Angle << "/"
        << voltage_[k].Frequency;
  for (int k = 0; k < 3; ++k)
    out << " i" << k + 1 << "=" << current_[k].Amplitude << "/" << current_[k].Angle << "/"
        << current_[k].Frequency;
  if (!aux_.empty()) out << " aux=" << aux_;
  return out.str();
}

bool TSimulator::Control(const std::string& line, std::string& answer) {
  std::lock_guard lock(guard_);
  answer.clear();
  const std::size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  const std::vector<std::string> args = Split(rest, ' ');
  std::int64_t number = 0;
  double value = 0;
  if (word == "reset") {
    ResetAll();
  } else if (word == "version") {
    version_ = rest;
  } else if (word == "devices") {
    devices_ = rest;
  } else if (word == "list-result" && ParseInt(rest, number)) {
    listResult_ = static_cast<std::int32_t>(number);
  } else if (word == "exec-result" && ParseInt(rest, number)) {
    nextResult_ = static_cast<std::int32_t>(number);
  } else if (word == "event") {
    injected_.push_back(rest);
  } else if (word == "fail") {
    if (rest.empty())
      failing_.clear();
    else
      failing_.push_back(rest);
#ifdef ZOV_CMC_FAULTS
  } else if (word == "raise-after" && (args.size() == 1 || (args.size() == 2 && ParseInt(args[1], number)))) {
    raiseAfter_ = args[0];
    raiseCountdown_ = args.size() == 2 ? number : 1;
  } else if (word == "result-for" && args.size() == 2 && ParseInt(args[1], number)) {
    forcedResults_.emplace_back(args[0], static_cast<std::int32_t>(number));
#endif
  } else if (word == "next-reply") {
    nextReply_ = rest;
  } else if (word == "step" && ParseInt(rest, number)) {
    step_ = number;
  } else if (word == "status" && args.size() == 2 && ParseInt(args[0], number) &&
             ParseDouble(args[1], value)) {
    status_[static_cast<int>(number)] = static_cast<std::uint32_t>(value);
  } else if (word == "meter" && (args.size() == 4 || args.size() == 5) && ParseInt(args[0], number) &&
             number >= 1 && number <= 10) {
    TMeter meter;
    if (!ParseDouble(args[1], meter.Constant) || !ParseDouble(args[2], meter.Error)) return false;
    if (args[3] != "active" && args[3] != "reactive") return false;
    meter.Reactive = args[3] == "reactive";
    if (args.size() == 5 && args[4] != "creep") return false;
    meter.Creeps = args.size() == 5;
    Advance();
    meters_[number - 1] = meter;
  } else if (word == "clock" && (rest == "manual" || rest == "steady")) {
    Advance();
    const double now = Now();
    manualClock_ = rest == "manual";
    if (manualClock_) {
      manualTime_ = now;
    } else {
      steadyOrigin_ =
          std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - now;
    }
  } else if (word == "advance" && manualClock_ && ParseDouble(rest, value) && value >= 0) {
    manualTime_ += value;
  } else if (word == "record?") {
    for (const std::string& call : record_) answer += call + "\n";
  } else if (word == "record-clear") {
    record_.clear();
  } else if (word == "outputs?") {
    answer = Outputs();
  } else if (word == "version?") {
    answer = version_;
  } else if (word == "held?") {
    answer = Held();
  } else {
    return false;
  }
  return true;
}

TSimulator& Simulator() {
  static TSimulator simulator;
  return simulator;
}

}  // namespace cmcsim
