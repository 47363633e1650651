#include "driver/TitAnswers.h"

#include <algorithm>
#include <bit>

#include "driver/WireLe.h"
#include "platform/NumberText.h"

namespace {

constexpr int PageHead = 5;
constexpr int EventSize = static_cast<int>(TEventTitRec::Size);
constexpr int RecordsOffset = 4;

QString EventLine(const TEventTitRec& event) {
  const int ms = event.Time[0] | (event.Time[1] << 8);
  const float value = event.Value;  // a copy: the packed field may sit at any address
  const std::uint32_t valueBits = std::bit_cast<std::uint32_t>(value);
  // "cобытия" begins with a Latin c, as the meters' logs always wrote it.
  return QStringLiteral("\r\nНомер параметра : ") + QString::number(event.Param) + QStringLiteral(" Время cобытия ") +
         QString::number(event.Time[6] & 0x7F) + QStringLiteral(".") + QString::number(event.Time[5] & 0x0F) +
         QStringLiteral(".") + QString::number(event.Time[4] & 0x1F) + QStringLiteral(" ") +
         QString::number(event.Time[3] & 0x1F) + QStringLiteral(":") + QString::number(event.Time[2] & 0x3F) +
         QStringLiteral(":") + QString::number(ms / 1000) + QStringLiteral(".") + QString::number(ms % 1000) +
         QStringLiteral(" ") + ((event.Time[3] & 0x80) != 0 ? QStringLiteral("л") : QStringLiteral("з")) +
         QStringLiteral(" Маска : 0x") + QString::number(event.Mask, 16).toUpper().rightJustified(4, u'0') +
         QStringLiteral(" Данные : ") + FloatToStr(static_cast<double>(value)) + QStringLiteral(" (0x") +
         QString::number(valueBits, 16).toUpper().rightJustified(8, u'0') + QStringLiteral(")");
}

}  // namespace

std::array<std::uint8_t, TTitParameters::Size> TTitParameters::Encode() const {
  std::array<std::uint8_t, Size> bytes{};
  std::uint8_t* p = bytes.data();
  wirele::PutF32(p + 0, NominalValue);
  wirele::PutF32(p + 4, SenseThreshold);
  wirele::PutU16(p + 8, AlgorithmMask);
  wirele::PutU16(p + 10, EventTimeInterval);
  wirele::PutF32(p + 12, UpperLimitValue);
  wirele::PutF32(p + 16, UpperNormalValue);
  wirele::PutF32(p + 20, LowerNormalValue);
  wirele::PutF32(p + 24, LowerLimitValue);
  p[28] = RelativeDeviation;
  p[29] = HysteresisNominalValue;
  p[30] = TimeAverage;
  p[31] = TimeAverageLong;
  wirele::PutF32(p + 32, ValidHeightThreshold);
  wirele::PutF32(p + 36, ValidLowThreshold);
  return bytes;
}

TTitParameters TTitParameters::Decode(std::span<const std::uint8_t, Size> bytes) {
  const std::uint8_t* p = bytes.data();
  TTitParameters r;
  r.NominalValue = wirele::F32(p + 0);
  r.SenseThreshold = wirele::F32(p + 4);
  r.AlgorithmMask = wirele::U16(p + 8);
  r.EventTimeInterval = wirele::U16(p + 10);
  r.UpperLimitValue = wirele::F32(p + 12);
  r.UpperNormalValue = wirele::F32(p + 16);
  r.LowerNormalValue = wirele::F32(p + 20);
  r.LowerLimitValue = wirele::F32(p + 24);
  r.RelativeDeviation = p[28];
  r.HysteresisNominalValue = p[29];
  r.TimeAverage = p[30];
  r.TimeAverageLong = p[31];
  r.ValidHeightThreshold = wirele::F32(p + 32);
  r.ValidLowThreshold = wirele::F32(p + 36);
  return r;
}

std::array<std::uint8_t, TEventTitRec::Size> TEventTitRec::Encode() const {
  std::array<std::uint8_t, Size> bytes{};
  bytes[0] = Param;
  std::copy_n(Time, sizeof Time, bytes.begin() + 1);
  wirele::PutU16(bytes.data() + 8, Mask);
  wirele::PutF32(bytes.data() + 10, Value);
  return bytes;
}

TEventTitRec TEventTitRec::Decode(std::span<const std::uint8_t, Size> bytes) {
  TEventTitRec event;
  event.Param = bytes[0];
  std::copy_n(bytes.begin() + 1, sizeof event.Time, event.Time);
  event.Mask = wirele::U16(bytes.data() + 8);
  event.Value = wirele::F32(bytes.data() + 10);
  return event;
}

std::array<std::uint8_t, TitBlockSize> EncodeTitParameterBlock(const std::vector<TTitParameters>& records,
                                                              std::uint16_t queueDepth, std::uint16_t scheme) {
  std::array<std::uint8_t, TitBlockSize> block{};
  wirele::PutU16(block.data(), queueDepth);
  wirele::PutU16(block.data() + 2, scheme);
  // The block has five slots; records after the fifth have nowhere to go.
  const std::size_t count = std::min<std::size_t>(records.size(), TitQuantityCount);
  for (std::size_t i = 0; i < count; ++i) {
    const auto bytes = records[i].Encode();
    std::copy(bytes.begin(), bytes.end(), block.begin() + RecordsOffset + TTitParameters::Size * i);
  }
  return block;
}

int DecodeTitParametersAnswer(const TAnswerData& answer, std::vector<TTitParameters>& records,
                              std::uint16_t& queueDepth, std::uint16_t& scheme, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, TitBlockSize, QStringLiteral("Длина поля Параметров ТИТ не равна 204"), message,
                        log))
    return 19;
  records.clear();
  queueDepth = wirele::U16(answer.data);
  scheme = wirele::U16(answer.data + 2);
  for (std::size_t i = 0; i < TitQuantityCount; ++i)
    records.push_back(TTitParameters::Decode(std::span<const std::uint8_t, TTitParameters::Size>(
        answer.data + RecordsOffset + TTitParameters::Size * i, TTitParameters::Size)));
  message = QStringLiteral("Параметры ТИТ получены");
  log.Text(message);
  return 0;
}

int DecodeTitEventBufferAnswer(const TAnswerData& answer, std::uint32_t requested, std::vector<TEventTitRec>& events,
                               std::uint32_t& numRest, QString& message, TDecodeLog& log) {
  if (!CheckMinLength(answer, PageHead, QStringLiteral("Длина поля буфера событий меньше 5"), message, log))
    return 19;
  const int bufCount = answer.data[0];
  const std::uint16_t rest = wirele::U16(answer.data + 1);
  const std::uint16_t numFirst = wirele::U16(answer.data + 3);
  const int expected = PageHead + EventSize * bufCount;
  if (!CheckExactLength(answer, expected,
                        QStringLiteral("Длина поля буфера событий не равна ") + QString::number(expected), message,
                        log))
    return 19;
  if (numFirst != requested) {
    message = QStringLiteral("Не совпадает номер запрошенного буфера и присланного [") + QString::number(requested) +
              QStringLiteral("!=") + QString::number(numFirst) + QStringLiteral("]");
    log.Error(message);
    return 19;
  }
  numRest = rest;
  message = QStringLiteral("BufCount = ") + QString::number(bufCount) + QStringLiteral(" NumRest = ") +
            QString::number(rest) + QStringLiteral(" NumFirst = ") + QString::number(requested);
  for (int i = 0; i < bufCount; ++i) {
    const TEventTitRec event = TEventTitRec::Decode(
        std::span<const std::uint8_t, TEventTitRec::Size>(answer.data + PageHead + EventSize * i, TEventTitRec::Size));
    events.push_back(event);
    message += EventLine(event);
  }
  log.Text(message);
  return 0;
}
