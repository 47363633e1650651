#include "support/ModemAtCodec.h"

#include <cctype>

namespace zovemu {
namespace {

constexpr std::size_t MaxCommandLine = 256;

char upper(char c) {
  return char(std::toupper(static_cast<unsigned char>(c)));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Reads the digits at `pos` (none = 0) and moves past them.
int readNumber(std::string_view line, std::size_t& pos) {
  int value = 0;
  while (pos < line.size() && isDigit(line[pos])) value = value * 10 + (line[pos++] - '0');
  return value;
}

}  // namespace

std::vector<std::string> TModemLineReader::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  for (const char c : bytes) {
    if (c == '\n') continue;
    if (c != '\r') {
      if (pending_.size() < MaxCommandLine) pending_ += c;
      continue;
    }
    if (!pending_.empty()) lines.push_back(std::move(pending_));
    pending_.clear();
  }
  return lines;
}

TAtCommand ParseAtCommand(std::string_view line) {
  TAtCommand command;
  line = trim(line);
  if (line.size() < 2 || upper(line[0]) != 'A' || upper(line[1]) != 'T') return command;
  command.kind = TAtCommand::EKind::Plain;
  std::size_t pos = 2;
  while (pos < line.size()) {
    const char c = upper(line[pos]);
    if (c == ' ') {
      ++pos;
    } else if (c == 'D') {
      command.kind = TAtCommand::EKind::Dial;
      command.number = std::string(trim(line.substr(pos + 1)));
      command.voice = !command.number.empty() && command.number.back() == ';';
      break;
    } else if (c == '+' || c == '%' || c == '\\' || c == '^' || c == '$') {
      break;  // an extended command runs to the end of the line
    } else if (c == '&') {
      const char letter = pos + 1 < line.size() ? upper(line[pos + 1]) : '\0';
      pos += 2;
      readNumber(line, pos);
      if (letter == 'F') command.kind = TAtCommand::EKind::Reset;
    } else if (c == 'S') {
      ++pos;
      readNumber(line, pos);
      if (pos < line.size() && (line[pos] == '=' || line[pos] == '?')) ++pos;
      readNumber(line, pos);
    } else {
      ++pos;
      const int value = readNumber(line, pos);
      if (c == 'E')
        command.echo = value != 0;
      else if (c == 'H')
        command.kind = TAtCommand::EKind::HangUp;
      else if (c == 'O')
        command.kind = TAtCommand::EKind::Online;
      else if (c == 'Z')
        command.kind = TAtCommand::EKind::Reset;
    }
  }
  return command;
}

std::string NormalizeAtCommand(std::string_view line) {
  std::string text(trim(line));
  for (char& c : text) c = upper(c);
  return text;
}

std::string ModemResultText(std::string_view word) {
  std::string text = "\r\n";
  text += word;
  text += "\r\n";
  return text;
}

}  // namespace zovemu
