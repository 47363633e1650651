#include "protocol/SLIPConvertor.h"

#include "protocol/SlipBytes.h"

QByteArray TSLIPConvertor::Encode(const QByteArray& payload) const {
  QByteArray frame;
  slip_bytes::Encode(payload.constData(), static_cast<std::size_t>(payload.size()), frame);
  return frame;
}

bool TSLIPConvertor::IsFrameComplete(const QByteArray& text) const {
  return text.size() > 2 && static_cast<std::uint8_t>(text.front()) == slip_bytes::End &&
         static_cast<std::uint8_t>(text.back()) == slip_bytes::End;
}

bool TSLIPConvertor::Decode(const QByteArray& frame, QByteArray& payload, QString& error) const {
  QByteArray inner;
  if (IsFrameComplete(frame) &&
      slip_bytes::Unescape(frame.constData() + 1, static_cast<std::size_t>(frame.size() - 2), inner)) {
    payload = std::move(inner);
    return true;
  }
  error = QStringLiteral("Неверный формат SLIP кадра");
  return false;
}
