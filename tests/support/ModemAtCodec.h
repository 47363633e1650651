#pragma once
// The command side of a Hayes-style modem, as the modem reads it: command lines ended by CR, the basic
// commands the configurator's dialogue uses (E echo, D dial, H hang up, O back on line, Z and &F reset), and
// result texts framed by CR LF. Written apart from the configurator on purpose. No I/O.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zovemu {

/// Cuts received text into command lines: CR ends a line, LF is dropped (the configurator sends CR LF),
/// empty lines are skipped, and a line too long for a modem's buffer is cut.
class TModemLineReader {
 public:
  std::vector<std::string> Feed(std::string_view bytes);
  void Reset() { pending_.clear(); }

 private:
  std::string pending_;
};

/// What a command line asks of the modem.
struct TAtCommand {
  enum class EKind {
    NotAt,   ///< does not begin with "AT": a modem ignores it
    Plain,   ///< settings only (answered OK)
    Dial,    ///< ATD: `number` holds the rest of the line
    HangUp,  ///< ATH
    Online,  ///< ATO: back to the data call
    Reset,   ///< ATZ or AT&F
  };
  EKind kind = EKind::NotAt;
  std::string number;        ///< Dial: the dial string after "ATD", spaces kept, ";" included
  bool voice = false;        ///< Dial: the dial string ends with ";" (a voice call)
  std::optional<bool> echo;  ///< an E command in the line: E1 on, E0 or E off
};

/// Reads one command line (without CR), case-insensitively.
TAtCommand ParseAtCommand(std::string_view line);

/// A command line the way tests key it: trimmed and upper-case.
std::string NormalizeAtCommand(std::string_view line);

/// A result as a modem in verbose mode sends it: CR LF, the word, CR LF.
std::string ModemResultText(std::string_view word);

}  // namespace zovemu
