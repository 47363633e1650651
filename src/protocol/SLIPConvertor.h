#pragma once
// SLIP framing of the classic meter frames, on byte texts. Holds no state; a bad frame is reported
// by a false result and an error text, never raised.

#include <QByteArray>
#include <QString>

class TSLIPConvertor {
 public:
  /// 0xC0, the payload with 0xC0 and 0xDB escaped, 0xC0.
  QByteArray Encode(const QByteArray& payload) const;
  /// True when the text is longer than 2 bytes and both begins and ends with 0xC0.
  bool IsFrameComplete(const QByteArray& text) const;
  /// The payload of a complete frame, or false with `error` = "Неверный формат SLIP кадра".
  /// `payload` is set only on success, `error` only on failure. C0 C0 is refused: it is not complete.
  bool Decode(const QByteArray& frame, QByteArray& payload, QString& error) const;
};
