// XML helpers of the workbook layer.

#include "platform/WorkbookXml.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>

bool IsWholeUtf8(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
  return !utf8.hasError();
}

int XmlElementDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipPast = [&](std::string_view end) {
    const std::size_t at = text.find(end, i);
    i = at == std::string_view::npos ? n : at + end.size();
  };
  while (i < n) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      skipPast("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      skipPast("]]>");
    } else if (rest.starts_with("<?")) {
      skipPast("?>");
    } else if (rest.starts_with("<!")) {
      skipPast(">");
    } else if (rest.starts_with("</")) {
      if (depth > 0) --depth;
      skipPast(">");
    } else {
      // A start tag: find its end outside quoted attribute values.
      ++i;
      char quote = 0;
      bool selfClosing = false;
      while (i < n) {
        const char c = text[i++];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          selfClosing = text[i - 2] == '/';
          break;
        }
      }
      if (!selfClosing) {
        ++depth;
        if (depth > deepest) deepest = depth;
        if (deepest > limit) return deepest;
      } else if (depth + 1 > deepest) {
        deepest = depth + 1;
        if (deepest > limit) return deepest;
      }
    }
  }
  return deepest;
}

std::string ColumnLetters(int column) {
  std::string letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters;
}

bool ParseCellReference(std::string_view reference, int& column, int& row) {
  std::size_t i = 0;
  if (i < reference.size() && reference[i] == '$') ++i;
  long col = 0;
  const std::size_t letters = i;
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i - letters < 3)
    col = col * 26 + (reference[i++] - 'A' + 1);
  if (i == letters) return false;
  if (i < reference.size() && reference[i] == '$') ++i;
  long r = 0;
  const std::size_t digits = i;
  while (i < reference.size() && reference[i] >= '0' && reference[i] <= '9' && i - digits < 8)
    r = r * 10 + (reference[i++] - '0');
  if (i == digits || i != reference.size() || r < 1 || r > 1048576 || col > 16384) return false;
  column = int(col - 1);
  row = int(r);
  return true;
}

void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

namespace {

bool XmlAllowed(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendEscapedCodePoint(std::string& out, char32_t c) {
  switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    default: break;
  }
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

void AppendXmlText(std::string& out, const QString& text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < n && text[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        ++i;
      } else {
        continue;
      }
    } else if (QChar::isLowSurrogate(c)) {
      continue;
    }
    if (XmlAllowed(c)) AppendEscapedCodePoint(out, c);
  }
}

QString XmlSafeText(const QString& text) {
  QString safe;
  safe.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate()) {
      if (i + 1 < n && text[i + 1].isLowSurrogate()) {
        safe += c;
        safe += text[++i];
      }
    } else if (!c.isLowSurrogate() && XmlAllowed(c.unicode())) {
      safe += c;
    }
  }
  return safe;
}

void AppendXmlText(std::string& out, std::string_view utf8) {
  AppendXmlText(out, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

double WorkbookDateSerial(double dateTime) {
  return dateTime >= 1 && dateTime < 61 ? dateTime - 1 : dateTime;
}
