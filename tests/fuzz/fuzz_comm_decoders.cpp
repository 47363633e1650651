// The decoders and result lines of the communication settings (CONN records, relay and initiative
// records, GSM module answers) on any answer data: none crashes or reads past the data, a record
// decoded from its bytes encodes back to the same bytes (the ZigBee logical type 3 excepted, which
// reads as 2 and goes out as 3 again), and no result line shows a key byte.
//
// Input: byte 0 picks the decoder, the rest is the answer data.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "driver/ConnRecords.h"
#include "driver/GsmSettingsCodec.h"
#include "driver/RelayRecords.h"

namespace {

template <class TRecord>
void RoundTrip(std::span<const std::uint8_t> data) {
  if (data.size() != TRecord::Size) return;
  const TRecord record = TRecord::Decode(data.first<TRecord::Size>());
  const auto bytes = record.Encode();
  if (!std::equal(bytes.begin(), bytes.end(), data.begin())) std::abort();
}

bool ShowsHex(const QString& text, std::span<const std::uint8_t> key) {
  QString hex;
  for (std::uint8_t b : key) hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
  return !key.empty() && text.contains(hex);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size < 1 || size > 2048) return 0;
  const std::span<const std::uint8_t> data(input + 1, size - 1);
  switch (input[0] % 12) {
    case 0:
      RoundTrip<TGsmSettings>(data);
      break;
    case 1: {
      TEthernetSettings s;
      if (TEthernetSettings::Decode(data, s)) {
        const auto bytes = s.Encode(data.size() == TEthernetSettings::NewerSize);
        if (!std::equal(bytes.begin(), bytes.end(), data.begin(), data.end())) std::abort();
        (void)EthernetSettingsText(s, data.size() == TEthernetSettings::NewerSize);
      }
      break;
    }
    case 2:
      if (data.size() == TZigBeeSettings::Size) {
        const TZigBeeSettings s = TZigBeeSettings::Decode(data.first<TZigBeeSettings::Size>());
        const auto bytes = s.Encode();
        for (std::size_t i = 0; i < bytes.size(); ++i)
          if (i != TZigBeeSettings::OffLogicalType && bytes[i] != data[i]) std::abort();
        if (ShowsHex(ZigBeeSettingsText(s),
                     data.subspan(TZigBeeSettings::OffSecKey, TZigBeeSettings::KeySize)))
          std::abort();
      }
      break;
    case 3:
      RoundTrip<TRs485ChannelSettings>(data);
      break;
    case 4:
      RoundTrip<TGsmChannelSettings>(data);
      break;
    case 5:
      RoundTrip<TPlcSettings>(data);
      if (data.size() == TPlcSettings::Size)
        (void)PlcSettingsText(TPlcSettings::Decode(data.first<TPlcSettings::Size>()));
      break;
    case 6:
      RoundTrip<TTcpServerSettings>(data);
      break;
    case 7:
      RoundTrip<TRelaySettings>(data);
      RoundTrip<TRelaySettingsEx>(data);
      if (data.size() == TRelaySettingsEx::Size) {
        const TRelaySettingsEx s = TRelaySettingsEx::Decode(data.first<TRelaySettingsEx::Size>());
        (void)RelayRouteText(QStringLiteral("x"), s.RouteMap, TRelayItemForm::BreakThenItem, s.Timeout);
      }
      break;
    case 8:
      RoundTrip<TSchTransferInitiativeEthernetChParam>(data);
      if (data.size() == gsm_initiative::Size) {
        TTransferInitiativeGsmBlock block;
        std::copy(data.begin(), data.end(), block.Bytes.begin());
        for (const QString& phone : DecodeInitiativePhones(block))
          if (phone.size() > qsizetype(gsm_initiative::PhoneSize)) std::abort();
      }
      break;
    case 9:
      if (GsmAnswerText(data).size() > qsizetype(gsm_text::MaxAnswer)) std::abort();
      break;
    case 10: {
      std::uint32_t value = 0;
      if (DecodeGsmServiceValue(data, value) != (!data.empty() && data.size() <= 4)) std::abort();
      break;
    }
    case 11:
      if (data.size() == GsmResetTimeoutSize) {
        const std::uint32_t packed = DecodeGsmResetTimeout(data.first<GsmResetTimeoutSize>());
        const auto bytes = EncodeGsmResetTimeout(packed);
        for (std::size_t i = 0; i < bytes.size(); i += 2)
          if (bytes[i] != data[i]) std::abort();
        (void)GsmResetTimeoutText(packed);
      }
      break;
  }
  return 0;
}
