#include "panels/SMSConfig_Rules.h"

#include "platform/Win1251.h"

namespace sms_rules {

namespace {

bool ValidByte(unsigned char b) {
  if (b == 0x20) return true;
  if (b >= '0' && b <= '9') return true;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  if (b >= 0xC0 || b == 0xA8 || b == 0xB8) return true;    // А..я, Ё, ё
  if ((b >= 0x21 && b <= 0x2C) || b == 0x2E) return true;  // ! .. , and the full stop
  return b >= 0x3A && b <= 0x40;                           // : .. @
}

}  // namespace

int CellLimit(int column) {
  if (column == 2) return EventTextLimit;
  return column == 3 || column == 4 ? WordLimit : 0;
}

bool AllCharsValid(const QString& text) {
  for (QChar c : text) {
    QByteArray byte;
    if (!EncodeWin1251Strict(QString(c), byte) || byte.size() != 1) return false;
    if (!ValidByte(static_cast<unsigned char>(byte[0]))) return false;
  }
  return true;
}

bool HasCyrillic(const QString& text) {
  for (QChar c : text) {
    QByteArray byte;
    if (EncodeWin1251Strict(QString(c), byte) && byte.size() == 1 &&
        static_cast<unsigned char>(byte[0]) >= 0xC0)
      return true;
  }
  return false;
}

long long CellNumber(const QString& text) {
  bool ok = false;
  const long long value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

}  // namespace sms_rules
