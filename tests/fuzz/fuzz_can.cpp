// CAN converter text from the line, for both converter types: completeness and decoding never
// crash, a decoded frame is found again after encoding it, and any frame whose flags byte is 2
// survives encode then decode and is complete once encoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/CANConvertor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TCANConvertor convertor(data[0] & 1);  // the first byte picks the converter type
  const QByteArray text(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

  convertor.IsFrameComplete(text);
  QByteArray frame;
  QString error;
  if (convertor.Decode(text, frame, error)) {
    if (frame.size() < 2 || frame[1] != '\x02') std::abort();
    QByteArray again;
    QByteArray decoded;
    if (frame.size() - 1 <= TCANConvertor::MaxFrameData) {
      if (!convertor.Encode(frame, again) || !convertor.Decode(again, decoded, error) || decoded != frame)
        std::abort();
    }
  } else if (error.isEmpty() || !frame.isEmpty()) {
    std::abort();
  }

  // The same bytes as a meter frame: address, flags 2, the rest, at most MaxFrameData after the address.
  QByteArray meter = text.left(TCANConvertor::MaxFrameData - 1);
  meter.prepend('\x02');
  meter.prepend(static_cast<char>(data[0]));
  QByteArray lines;
  if (!convertor.Encode(meter, lines) || !convertor.IsFrameComplete(lines)) std::abort();
  QByteArray back;
  if (!convertor.Decode(lines, back, error) || back != meter) std::abort();
  return 0;
}
