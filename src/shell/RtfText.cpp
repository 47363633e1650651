#include "shell/RtfText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Win1251.h"

namespace {

// Groups named by these control words hold no text of the document.
// clang-format off
constexpr const char* DroppedDestinations[] = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr",
    "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable", "listoverridetable",
    "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
    "filetbl", "pgdsctbl", "userprops",
};
// clang-format on

struct TSpecialWord {
  const char* Word;
  char16_t Text;
};

// Control words that stand for one character of text.
constexpr TSpecialWord SpecialWords[] = {
    {"par", u'\n'},           {"line", u'\n'},          {"sect", u'\n'},        {"page", u'\n'},
    {"row", u'\n'},           {"tab", u'\t'},           {"cell", u'\t'},        {"emdash", u'\u2014'},
    {"endash", u'\u2013'},    {"bullet", u'\u2022'},    {"lquote", u'\u2018'},  {"rquote", u'\u2019'},
    {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'},
    {"qmspace", u'\u2005'},
};

// Parameters are 16- or 32-bit numbers; longer digit runs are read but not accumulated further.
constexpr int MaxParameterDigits = 10;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const std::array<QChar, 256>& Win1251Table() {
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> t{};
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    const QString text = DecodeWin1251(all);
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = text.at(i);
    return t;
  }();
  return table;
}

/// What a group passes on to its inner groups and gets back when they close.
struct TGroupState {
  bool Dropped = false;            ///< the text of this group is not part of the document
  std::int64_t FallbackCount = 1;  ///< characters standing in for a \uN character
};

class TRtfReader {
 public:
  explicit TRtfReader(const QByteArray& rtf) : In(rtf) {}

  QString Read() {
    while (Pos < In.size()) {
      const char c = In.at(Pos);
      if (c == '{') {
        ++Pos;
        Outer.push_back(Current);
        PendingSkip = 0;
      } else if (c == '}') {
        ++Pos;
        // Never empty here: the document opens with a brace and reading ends when that one closes.
        Current = Outer.back();
        Outer.pop_back();
        PendingSkip = 0;
        // The document's own closing brace: what follows it is not part of the document.
        if (Outer.empty()) break;
      } else if (c == '\\') {
        ++Pos;
        ReadControl();
      } else {
        ++Pos;
        // Line ends in the file only wrap the source; breaks of the text are \par and \line.
        if (c == '\r' || c == '\n') continue;
        Text(Win1251Table()[std::uint8_t(c)]);
      }
    }
    return Clean(Out);
  }

 private:
  /// One character of text, unless it stands in for a \uN character or its group is dropped.
  void Text(QChar ch) {
    if (ConsumeFallback()) return;
    if (!Current.Dropped) Out.append(ch);
  }

  bool ConsumeFallback() {
    if (PendingSkip <= 0) return false;
    --PendingSkip;
    return true;
  }

  void ReadControl() {
    if (Pos >= In.size()) return;
    const char c = In.at(Pos);
    if (IsLetter(c)) {
      ReadWord();
      return;
    }
    ++Pos;
    switch (c) {
      case '\'': {
        const int high = Pos < In.size() ? HexValue(In.at(Pos)) : -1;
        const int low = high >= 0 && Pos + 1 < In.size() ? HexValue(In.at(Pos + 1)) : -1;
        if (high < 0 || low < 0) {
          // A broken escape stands for nothing; the characters after it are read as text.
          ConsumeFallback();
          return;
        }
        Pos += 2;
        Text(Win1251Table()[std::size_t(high * 16 + low)]);
        return;
      }
      case '\\':
      case '{':
      case '}':
        Text(QLatin1Char(c));
        return;
      case '~':
        Text(QChar(0x00A0));
        return;
      case '_':
        Text(QChar(0x2011));
        return;
      case '\r':
      case '\n':
        Text(QLatin1Char('\n'));
        return;
      case '*':
        if (!ConsumeFallback()) Current.Dropped = true;
        return;
      default:
        // Optional hyphen, index entries and other symbols carry no text.
        ConsumeFallback();
        return;
    }
  }

  void ReadWord() {
    const qsizetype start = Pos;
    while (Pos < In.size() && IsLetter(In.at(Pos))) ++Pos;
    const QLatin1String word(In.constData() + start, Pos - start);
    bool hasParameter = false;
    bool negative = false;
    std::int64_t parameter = 0;
    if (Pos + 1 < In.size() && In.at(Pos) == '-' && IsDigit(In.at(Pos + 1))) {
      negative = true;
      ++Pos;
    }
    int digits = 0;
    while (Pos < In.size() && IsDigit(In.at(Pos))) {
      if (digits++ < MaxParameterDigits) parameter = parameter * 10 + (In.at(Pos) - '0');
      hasParameter = true;
      ++Pos;
    }
    if (negative) parameter = -parameter;
    // One blank ends a control word and belongs to it.
    if (Pos < In.size() && In.at(Pos) == ' ') ++Pos;
    Word(word, hasParameter, parameter);
  }

  void Word(QLatin1String word, bool hasParameter, std::int64_t parameter) {
    if (word == QLatin1String("bin")) {
      // Binary data of the given length follows: never text, whatever bytes it holds.
      const std::int64_t length = hasParameter ? std::max<std::int64_t>(parameter, 0) : 0;
      Pos += qsizetype(std::min<std::int64_t>(length, In.size() - Pos));
      ConsumeFallback();
      return;
    }
    if (word == QLatin1String("u")) {
      if (!hasParameter) return;
      // A signed 16-bit value: characters above U+7FFF are written negative.
      Text(QChar(char16_t(std::uint16_t(parameter & 0xFFFF))));
      PendingSkip = Current.FallbackCount;
      return;
    }
    if (ConsumeFallback()) return;
    if (word == QLatin1String("uc")) {
      Current.FallbackCount = hasParameter ? std::max<std::int64_t>(parameter, 0) : 1;
      return;
    }
    for (const TSpecialWord& special : SpecialWords) {
      if (word == QLatin1String(special.Word)) {
        if (!Current.Dropped) Out.append(QChar(special.Text));
        return;
      }
    }
    for (const char* destination : DroppedDestinations) {
      if (word == QLatin1String(destination)) {
        Current.Dropped = true;
        return;
      }
    }
  }

  /// Pairs surrogates or replaces a lone one, and drops control characters other than breaks and tabs.
  static QString Clean(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar ch = text.at(i);
      if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        result.append(ch);
        result.append(text.at(++i));
      } else if (ch.isSurrogate()) {
        result.append(QChar(QChar::ReplacementCharacter));
      } else if (ch.unicode() >= 0x20 || ch == QLatin1Char('\n') || ch == QLatin1Char('\t')) {
        result.append(ch);
      }
    }
    return result;
  }

  const QByteArray& In;
  qsizetype Pos = 0;
  TGroupState Current;
  std::vector<TGroupState> Outer;
  std::int64_t PendingSkip = 0;
  QString Out;
};

}  // namespace

std::optional<QString> RtfToPlainText(const QByteArray& rtf) {
  if (!rtf.startsWith("{\\rtf")) return std::nullopt;
  return TRtfReader(rtf).Read();
}
