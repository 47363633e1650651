#include "support/CuBenchEmulatorCounter.h"
#include "support/EmuThreads.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace zovemu {
namespace {

/// One command's keyword path: nodes separated by blanks, an optional node in brackets, '#' where
/// the node takes the input's number. Lower-case letters are what the short form leaves out.
struct TCommandPath {
  const char* path;
  const char* setting;
};

const TCommandPath Commands[] = {
    {"INPut# COUPling", "coupling"},         {"INPut# IMPedance", "impedance"},
    {"INPut# ATTenuation", "attenuation"},   {"INPut# FILTer [LPASs] [STATe]", "filter"},
    {"[SENSe] EVENt# SLOPe", "slope"},       {"[SENSe] EVENt# LEVel [ABSolute]", "level"},
    {"[SENSe] FUNCtion", "function"},        {"ARM TIMer", "arm"},
    {"FETCh [SCALar] [FREQuency]", "fetch"},
};

struct TPatternNode {
  std::string shortForm, longForm;
  bool optional = false;
  bool numbered = false;
};

std::string upperCase(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<TPatternNode> patternNodes(const char* path) {
  std::vector<TPatternNode> nodes;
  std::istringstream words(path);
  std::string word;
  while (words >> word) {
    TPatternNode node;
    if (word.front() == '[') {
      node.optional = true;
      word = word.substr(1, word.size() - 2);
    }
    if (word.back() == '#') {
      node.numbered = true;
      word.pop_back();
    }
    for (char c : word)
      if (std::isupper(static_cast<unsigned char>(c))) node.shortForm += c;
    node.longForm = upperCase(word);
    nodes.push_back(node);
  }
  return nodes;
}

/// One node of a received header: its keyword in capitals and its number (-1 when it has none).
struct THeaderNode {
  std::string keyword;
  int number = -1;
};

bool splitHeader(const std::string& header, std::vector<THeaderNode>& nodes) {
  std::string text = header;
  if (!text.empty() && text.front() == ':') text.erase(0, 1);
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ':')) {
    THeaderNode node;
    std::size_t at = 0;
    while (at < part.size() && std::isalpha(static_cast<unsigned char>(part[at]))) ++at;
    if (at == 0) return false;
    node.keyword = upperCase(part.substr(0, at));
    if (at < part.size()) {
      const std::string digits = part.substr(at);
      const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
      if (digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), isDigit)) return false;
      node.number = std::atoi(digits.c_str());
    }
    nodes.push_back(node);
  }
  return !nodes.empty();
}

bool matchNodes(const std::vector<TPatternNode>& pattern, std::size_t p,
                const std::vector<THeaderNode>& header, std::size_t h, int& number) {
  if (p == pattern.size()) return h == header.size();
  const TPatternNode& node = pattern[p];
  if (h < header.size() && (header[h].keyword == node.shortForm || header[h].keyword == node.longForm) &&
      (node.numbered || header[h].number < 0)) {
    int found = number;
    if (node.numbered) found = header[h].number < 0 ? 1 : header[h].number;
    if (matchNodes(pattern, p + 1, header, h + 1, found)) {
      number = found;
      return true;
    }
  }
  return node.optional && matchNodes(pattern, p + 1, header, h, number);
}

/// A number at the start of the text; the rest, trimmed and in capitals, goes to `unit`.
bool leadingNumber(const std::string& text, double& value, std::string& unit) {
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(value)) return false;
  unit = upperCase(trimBlanks(end));
  return true;
}

bool keywordIs(const std::string& argument, const char* longForm) {
  const std::vector<TPatternNode> node = patternNodes(longForm);
  const std::string word = upperCase(argument);
  return word == node[0].shortForm || word == node[0].longForm;
}

}  // namespace

TFreqCounterEmulator::TFreqCounterEmulator() {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  thread_ = EmuThread([this] { Loop(); });
}

TFreqCounterEmulator::~TFreqCounterEmulator() {
  {
    std::lock_guard hold(mutex_);
    stop_ = true;
  }
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void TFreqCounterEmulator::Loop() {
  for (;;) {
    bool writing = false;
    {
      std::lock_guard hold(mutex_);
      writing = !outbox_.empty();
    }
    pollfd entries[2] = {{wake_[0], POLLIN, 0}, {line_.Fd(), POLLIN, 0}};
    if (::poll(entries, 2, writing ? 1 : -1) < 0 && errno != EINTR) return;
    if (entries[0].revents) {
      char drain[16];
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    // Read and answer under the lock, so that Idle never sees a byte neither unread nor queued.
    std::lock_guard hold(mutex_);
    if (stop_) return;
    if (entries[1].revents & POLLIN) {
      char bytes[256];
      const ssize_t count = ::read(line_.Fd(), bytes, sizeof bytes);
      for (ssize_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n') {
          partial_ += bytes[i];
          continue;
        }
        received_.push_back(partial_);
        const std::string answer = Handle(partial_);
        partial_.clear();
        if (answer.empty() || faults_.silent || faults_.answersLeft == 0) continue;
        Queue(answer);
        if (faults_.answersLeft > 0) --faults_.answersLeft;
      }
    }
    // Unchunked answers go out at once; a chunk waits until the line has taken the one before, so
    // that the configurator reads every chunk on its own.
    while (!outbox_.empty() && (faults_.chunk == 0 || line_.PendingToDriver() == 0)) {
      line_.WriteAll(outbox_.front());
      outbox_.pop_front();
      if (faults_.chunk != 0) break;
    }
  }
}

void TFreqCounterEmulator::Queue(const std::string& answer) {
  if (faults_.chunk == 0) {
    outbox_.push_back(answer);
    return;
  }
  for (std::size_t at = 0; at < answer.size(); at += faults_.chunk)
    outbox_.push_back(answer.substr(at, faults_.chunk));
}

std::string TFreqCounterEmulator::Handle(const std::string& received) {
  const std::string line = trimBlanks(received);
  if (line.empty()) return {};
  const std::size_t blank = line.find_first_of(" \t");
  std::string header = line.substr(0, blank);
  const std::string argument = blank == std::string::npos ? std::string() : trimBlanks(line.substr(blank));
  if (upperCase(header) == "*IDN?") return identity_ + "\n";
  if (upperCase(header) == "*RST") {
    inputs_[0] = inputs_[1] = TInput{};
    measured_ = 1;
    armTime_ = 1;
    return {};
  }
  const bool query = !header.empty() && header.back() == '?';
  if (query) header.pop_back();
  std::vector<THeaderNode> nodes;
  if (!splitHeader(header, nodes)) return {};
  for (const TCommandPath& command : Commands) {
    int input = 1;
    if (!matchNodes(patternNodes(command.path), 0, nodes, 0, input)) continue;
    if (input < 1 || input > 2) return {};
    if (query) return Answer(command.setting, input) + "\n";
    Apply(command.setting, input, argument);
    return {};
  }
  return {};
}

bool TFreqCounterEmulator::Apply(const std::string& setting, int input, const std::string& argument) {
  if (locked_[setting]) return true;
  TInput& in = inputs_[input - 1];
  const std::string word = upperCase(argument);
  double value = 0;
  std::string unit;
  if (setting == "coupling") {
    if (word != "AC" && word != "DC") return false;
    in.coupling = word;
  } else if (setting == "impedance") {
    if (!leadingNumber(argument, value, unit) || value <= 0 || (unit != "" && unit != "OHM")) return false;
    in.impedance = value;
  } else if (setting == "attenuation") {
    if (word != "0" && word != "1" && word != "2") return false;
    in.attenuation = word == "0" ? 1 : word == "1" ? 10 : 100;
  } else if (setting == "filter") {
    if (word != "ON" && word != "OFF" && word != "1" && word != "0") return false;
    in.filter = word == "ON" || word == "1";
  } else if (setting == "slope") {
    if (keywordIs(argument, "POSitive"))
      in.slope = "POS";
    else if (keywordIs(argument, "NEGative"))
      in.slope = "NEG";
    else
      return false;
  } else if (setting == "level") {
    if (!leadingNumber(argument, value, unit) || (unit != "" && unit != "V" && unit != "MV")) return false;
    in.level = unit == "MV" ? value / 1000 : value;
  } else if (setting == "function") {
    // "FREQ" in quotation marks, then the input's number when it is not the first.
    if (word.rfind("\"FREQ\"", 0) != 0) return false;
    const std::string rest = trimBlanks(word.substr(6));
    if (rest != "" && rest != "1" && rest != "2") return false;
    measured_ = rest == "2" ? 2 : 1;
  } else if (setting == "arm") {
    if (!leadingNumber(argument, value, unit) || value <= 0 || unit != "") return false;
    armTime_ = value;
  } else {
    return false;
  }
  return true;
}

std::string TFreqCounterEmulator::Number(double value, int exponentDigits, int decimals) const {
  if (faults_.otherNumberForm) {
    decimals += 2;
    exponentDigits = exponentDigits == 2 ? 3 : 2;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%+.*E", decimals, value);
  std::string out = text;
  const std::size_t e = out.find('E');
  const int exponent = std::atoi(out.c_str() + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "%c%0*d", exponent < 0 ? '-' : '+', exponentDigits, std::abs(exponent));
  return out.substr(0, e + 1) + tail;
}

std::string TFreqCounterEmulator::Answer(const std::string& setting, int input) const {
  const TInput& in = inputs_[input - 1];
  if (setting == "coupling") return in.coupling;
  if (setting == "impedance") return Number(in.impedance, 3);
  if (setting == "attenuation") return std::string(1, '+').append(std::to_string(in.attenuation));
  if (setting == "filter") return in.filter ? "1" : "0";
  if (setting == "slope") return in.slope;
  if (setting == "level") return Number(in.level, 2);
  if (setting == "function") return measured_ == 2 ? "\"FREQ 2\"" : "\"FREQ\"";
  if (setting == "arm") return Number(armTime_, 3);
  // The measurement.
  if (faults_.noNumber) return "ERROR: NO SIGNAL";
  return Number(inputs_[measured_ - 1].frequency, 3, 8);
}

void TFreqCounterEmulator::SetIdentity(const std::string& identity) {
  std::lock_guard hold(mutex_);
  identity_ = identity;
}

void TFreqCounterEmulator::SetFrequency(int input, double hz) {
  std::lock_guard hold(mutex_);
  if (input == 1 || input == 2) inputs_[input - 1].frequency = hz;
}

void TFreqCounterEmulator::SetFaults(const TFaults& faults) {
  std::lock_guard hold(mutex_);
  faults_ = faults;
}

bool TFreqCounterEmulator::Lock(const std::string& setting, const std::string& argument) {
  static const char* const Lockable[] = {"coupling", "impedance", "attenuation", "filter", "slope", "level"};
  if (std::find(std::begin(Lockable), std::end(Lockable), setting) == std::end(Lockable)) return false;
  std::lock_guard hold(mutex_);
  locked_[setting] = false;
  if (!Apply(setting, 1, argument) || !Apply(setting, 2, argument)) return false;
  locked_[setting] = true;
  return true;
}

void TFreqCounterEmulator::Say(const std::string& bytes) {
  {
    std::lock_guard hold(mutex_);
    Queue(bytes);
  }
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
}

std::vector<std::string> TFreqCounterEmulator::Received() const {
  std::lock_guard hold(mutex_);
  return received_;
}

void TFreqCounterEmulator::ClearReceived() {
  std::lock_guard hold(mutex_);
  received_.clear();
}

TFreqCounterEmulator::TInput TFreqCounterEmulator::Input(int input) const {
  std::lock_guard hold(mutex_);
  return inputs_[input == 2 ? 1 : 0];
}

int TFreqCounterEmulator::MeasuredInput() const {
  std::lock_guard hold(mutex_);
  return measured_;
}

double TFreqCounterEmulator::ArmTime() const {
  std::lock_guard hold(mutex_);
  return armTime_;
}

std::string TFreqCounterEmulator::SettingsText() const {
  std::lock_guard hold(mutex_);
  std::ostringstream out;
  for (int i = 0; i < 2; ++i) {
    const TInput& in = inputs_[i];
    out << "input" << i + 1 << " coupling " << in.coupling << " impedance " << in.impedance << " slope "
        << in.slope << " level " << in.level << " attenuation " << in.attenuation << " filter "
        << (in.filter ? 1 : 0) << " frequency " << in.frequency << "; ";
  }
  out << "measures input" << measured_ << " arm " << armTime_;
  return out.str();
}

bool TFreqCounterEmulator::Idle() const {
  std::lock_guard hold(mutex_);
  return outbox_.empty() && line_.Unread() == 0 && line_.PendingToDriver() == 0;
}

}  // namespace zovemu
