// The answer decoders of the configuration operations on any bytes: meter parameters, tariff
// schedules and holidays, telecontrol descriptors and reports, firmware segments and images, chip
// register names, the communication-settings records, the GSM module's values and the Modbus
// TS/TU answer packets. None crashes or reads past its bytes; each refusal says why; records
// whose every bit is named encode back to the bytes they came from.
//
// Input: byte 0 picks the decoder, byte 1 is its argument (a capacity, a segment or register
// number), the rest is the answer data.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "driver/AdeRegisters.h"
#include "driver/ConnRecords.h"
#include "driver/FirmwareSegments.h"
#include "driver/GsmSettingsCodec.h"
#include "driver/MeterParamsCodec.h"
#include "driver/ModbusAnswers.h"
#include "driver/RelayRecords.h"
#include "driver/TariffCodec.h"
#include "driver/TelecontrolRecords.h"
#include "protocol/ZovTsTu.h"

namespace {

void Check(int result, const QString& error) {
  if (result != 0 && result != 19) std::abort();
  if (result != 0 && error.isEmpty()) std::abort();
}

/// A record of exactly `Size` bytes decoded and encoded again gives the same bytes.
template <class Record>
void RoundTrip(std::span<const std::uint8_t> data) {
  if (data.size() < Record::Size) return;
  const std::span<const std::uint8_t, Record::Size> bytes(data.data(), Record::Size);
  const auto encoded = Record::Decode(bytes).Encode();
  if (!std::equal(encoded.begin(), encoded.end(), bytes.begin())) std::abort();
}

template <class Record>
Record DecodeOnly(std::span<const std::uint8_t> data) {
  if (data.size() < Record::Size) return Record{};
  return Record::Decode(std::span<const std::uint8_t, Record::Size>(data.data(), Record::Size));
}

void MeterParams(const QByteArray& bytes, int arg) {
  ZeroEndedText(bytes);
  TDateTime date = 0;
  if (bytes.size() >= 3) {
    DecodeDayMonthYear(bytes.left(3), date);
    DayMonthYearText(bytes.left(3));
  }
  if (bytes.size() >= DisplayedParamsMaskSize) DisplayedParamsMaskHex(bytes.left(DisplayedParamsMaskSize));
  // The extended debounce register: what is stored encodes back to the bytes it came from.
  std::vector<std::uint32_t> values(static_cast<std::size_t>(arg % 25));
  QString text;
  const int stored = DecodeTsDebounceEx(bytes, values, text);
  if (stored < 0 || stored > static_cast<int>(values.size()) || stored > bytes.size()) std::abort();
  QByteArray encoded;
  int refused = -1;
  if (!EncodeTsDebounceEx(std::span<const std::uint32_t>(values.data(), static_cast<std::size_t>(stored)),
                          encoded, refused))
    std::abort();
  if (encoded != bytes.left(stored)) std::abort();
}

void Tariffs(const QByteArray& bytes) {
  if (bytes.size() >= PackedZoneSize) {
    const auto* packed = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    std::array<std::uint8_t, TariffZoneCount> zones{};
    UnpackTariffZones(packed, zones.data());
    std::array<std::uint8_t, PackedZoneSize> again{};
    int bad = -1;
    if (!PackTariffZones(zones.data(), again.data(), bad)) std::abort();
    if (!std::equal(again.begin(), again.end(), packed)) std::abort();
  }
  THolidayAnswer answer;
  QString error;
  Check(DecodeHolidayAnswer(bytes, answer, error), error);
}

void Telecontrol(const QByteArray& bytes, std::span<const std::uint8_t> data) {
  std::vector<TDescriptorTU1> type1;
  std::vector<TDescriptorTU2> type2;
  const int result = DecodeTuDescriptorList(bytes, type1, type2);
  if (result != 0 && result != 19) std::abort();
  if (data.size() >= TDescriptorTU1::Size) {
    const auto encoded = TDescriptorTU1::Decode(data.data()).Encode();
    if (!std::equal(encoded.begin(), encoded.end(), data.begin())) std::abort();
  }
  if (data.size() >= TDescriptorTU2::Size) {
    const auto encoded = TDescriptorTU2::Decode(data.data()).Encode();
    if (!std::equal(encoded.begin(), encoded.end(), data.begin())) std::abort();
  }
  if (data.size() >= TTuCommandResult::Size) {
    const TTuCommandResult report = TTuCommandResult::Decode(data.data());
    const auto encoded = report.Encode();
    if (!std::equal(encoded.begin(), encoded.end(), data.begin())) std::abort();
    QString text;
    TuCommandResultToText(report, text);
  }
}

void Firmware(const QByteArray& bytes, int arg) {
  std::uint16_t number = 0;
  std::vector<std::uint8_t> segment;
  QString error;
  Check(DecodeFirmwareSegment(bytes, number, segment, error), error);
  if (segment.size() > static_cast<std::size_t>(bytes.size())) std::abort();
  segment.clear();
  error.clear();
  Check(DecodeFirmwareSegment2(bytes, static_cast<std::uint16_t>(arg), segment, error), error);
  if (segment.size() > static_cast<std::size_t>(bytes.size())) std::abort();
  error.clear();
  Check(CheckSegmentAcknowledgement(bytes, static_cast<std::uint16_t>(arg), error), error);
  CheckFirmwareImage(bytes);
  if (!CheckFirmwareImage(FrameFirmwareImage(bytes))) std::abort();
  RequestFitsFrame(bytes.size(), (arg & 1) != 0);
  AdeRegisterName(arg);
  IsAdeLsbRegister(arg);
}

void CommSettings(std::span<const std::uint8_t> data, int arg) {
  RoundTrip<TGsmSettings>(data);
  RoundTrip<TRs485ChannelSettings>(data);
  RoundTrip<TGsmChannelSettings>(data);
  RoundTrip<TPlcSettings>(data);
  RoundTrip<TTcpServerSettings>(data);
  RoundTrip<TRelaySettings>(data);
  RoundTrip<TRelaySettingsEx>(data);
  RoundTrip<TSchTransferInitiativeEthernetChParam>(data);
  GsmSettingsText(DecodeOnly<TGsmSettings>(data));
  ZigBeeSettingsText(DecodeOnly<TZigBeeSettings>(data));
  PlcSettingsText(DecodeOnly<TPlcSettings>(data));
  TcpServerSettingsText(DecodeOnly<TTcpServerSettings>(data));
  const TRelaySettingsEx relay = DecodeOnly<TRelaySettingsEx>(data);
  RelayRouteText(QStringLiteral("Ретрансляция"), relay.RouteMap,
                 (arg & 1) ? TRelayItemForm::BreakThenItem : TRelayItemForm::ItemThenBreak, relay.Timeout);
  TEthernetSettings ethernet;
  if (TEthernetSettings::Decode(data, ethernet))
    EthernetSettingsText(ethernet, data.size() == TEthernetSettings::NewerSize);
  if (data.size() >= gsm_initiative::Size) {
    TTransferInitiativeGsmBlock block;
    std::copy_n(data.begin(), gsm_initiative::Size, block.Bytes.begin());
    for (const QString& phone : DecodeInitiativePhones(block))
      if (phone.size() > static_cast<qsizetype>(gsm_initiative::PhoneSize)) std::abort();
  }
}

void GsmModule(std::span<const std::uint8_t> data) {
  if (GsmAnswerText(data).size() > static_cast<qsizetype>(gsm_text::MaxAnswer)) std::abort();
  std::uint32_t value = 0;
  DecodeGsmServiceValue(data, value);
  if (data.size() >= GsmResetTimeoutSize) {
    const std::uint32_t packed = DecodeGsmResetTimeout(
        std::span<const std::uint8_t, GsmResetTimeoutSize>(data.data(), GsmResetTimeoutSize));
    GsmResetTimeoutText(packed);
  }
  if (!data.empty()) {
    GsmChannelTypeText(data[0]);
    GsmConnectionModeText(data[0]);
  }
}

/// A Modbus answer packet either parses or says why; a parsed one reports its code's text.
template <class Answer>
Answer ModbusAnswer(const std::string& packet, bool& usable) {
  Answer answer;
  std::string message;
  int result = 0;
  usable = DecodeModbusAnswer(packet, answer, message, result);
  if (message.empty() && !(usable && answer.answer.result >= 14 && answer.answer.result <= 16)) std::abort();
  usable = usable && result == 0;
  return answer;
}

void Modbus(const std::string& packet) {
  bool usable = false;
  const auto version = ModbusAnswer<zov_c::device_test_version_answer>(packet, usable);
  if (usable) TestVersionWord(version.data);
  const auto ts = ModbusAnswer<zov_c::external_ts_config_answer>(packet, usable);
  if (usable && ts.data.count() != ts.data.modules().size()) std::abort();
  ModbusAnswer<zov_c::external_tu_config_answer>(packet, usable);
  ModbusAnswer<zov_c::set_external_config_answer>(packet, usable);
  const auto tsState = ModbusAnswer<zov_c::external_ts_state_answer>(packet, usable);
  if (usable) zov_c::ts_external_state_text(tsState.data);
  const auto tuState = ModbusAnswer<zov_c::switch_tu_on_answer>(packet, usable);
  if (usable) zov_c::tu_external_state_text(tuState.data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const int arg = data[1];
  const std::span<const std::uint8_t> answer(data + 2, size - 2);
  const QByteArray bytes(reinterpret_cast<const char*>(answer.data()), static_cast<qsizetype>(answer.size()));
  switch (data[0] % 7) {
    case 0:
      MeterParams(bytes, arg);
      break;
    case 1:
      Tariffs(bytes);
      break;
    case 2:
      Telecontrol(bytes, answer);
      break;
    case 3:
      Firmware(bytes, arg);
      break;
    case 4:
      CommSettings(answer, arg);
      break;
    case 5:
      GsmModule(answer);
      break;
    case 6:
      Modbus(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      break;
  }
  return 0;
}
