// SLIP frames from the line: neither decoder may crash, both must agree on every frame longer than
// two bytes, an accepted frame is exactly the encoding of its payload (the encoding is canonical),
// and any payload survives encode then decode (TSLIPConvertor refuses only the empty one, C0 C0).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/SLIPConvertor.h"
#include "protocol/Slip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));
  const TSLIPConvertor convertor;

  std::string unitPayload;
  const bool unitOk = SlipTryDecode(input, unitPayload);
  bool thrown = false;
  try {
    if (SlipDecode(input) != unitPayload || !unitOk) std::abort();
  } catch (const ESLIP&) {
    thrown = true;
  }
  if (thrown == unitOk) std::abort();

  QByteArray payload;
  QString error;
  const bool convertorOk = convertor.Decode(bytes, payload, error);
  if (convertorOk != (unitOk && size > 2)) std::abort();
  if (convertorOk && payload != QByteArray(unitPayload.data(), static_cast<qsizetype>(unitPayload.size())))
    std::abort();
  if (!convertorOk && error != QStringLiteral("Неверный формат SLIP кадра")) std::abort();
  if (unitOk && SlipEncode(unitPayload) != input) std::abort();

  // The input as a payload.
  if (SlipDecode(SlipEncode(input)) != input) std::abort();
  if (!bytes.isEmpty()) {
    QByteArray back;
    if (!convertor.Decode(convertor.Encode(bytes), back, error) || back != bytes) std::abort();
  }
  return 0;
}
