#include "driver/TelecontrolRecords.h"

#include "comm/ByteTextUtils.h"
#include "driver/WireLe.h"
#include "platform/Prepstrfloatunit.h"
#include "protocol/DriverVocabulary.h"
#include "protocol/ZovCrc16.h"

namespace {

// Offsets of the type 2 descriptor.
namespace tu2 {
constexpr int Object = 0, Output = 1, Flags = 2, Reconnect = 3, ControlOff = 5, Analysis = 7, Attempts = 11,
              ActivePower = 12, ReactivePower = 16, ActiveEnergy = 20, ReactiveEnergy = 24, End = 28;
}  // namespace tu2
static_assert(tu2::End == TDescriptorTU2::Size);

// Offsets of the command report.
namespace rep {
constexpr int Time = 0, Code = 7, Mask = 8, Currents = 9, Voltages = 21, End = 33;
}  // namespace rep
static_assert(rep::End == TTuCommandResult::Size);
static_assert(rep::Code - rep::Time == TIecTime::Size);

QByteArray Sealed(QByteArray bytes) {
  bytes.append(2, '\0');
  StoreCrc16(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size()));
  return bytes;
}

}  // namespace

std::array<std::uint8_t, TDescriptorTU1::Size> TDescriptorTU1::Encode() const {
  return {ObjectNumber, OutputOn, OutputOff, InputVoltage, InputOn, InputOff, InputProtection, SwitchTime,
          AnswerDelay};
}

TDescriptorTU1 TDescriptorTU1::Decode(const std::uint8_t* b) {
  return TDescriptorTU1{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]};
}

std::array<std::uint8_t, TDescriptorTU2::Size> TDescriptorTU2::Encode() const {
  std::array<std::uint8_t, Size> b{};
  b[tu2::Object] = ObjectNumber;
  b[tu2::Output] = OutputOn;
  b[tu2::Flags] = LimitFlags;
  wirele::PutU16(&b[tu2::Reconnect], ReconnectDelay);
  wirele::PutU16(&b[tu2::ControlOff], ControlOffTime);
  wirele::PutU32(&b[tu2::Analysis], AnalysisTime);
  b[tu2::Attempts] = ReconnectAttempts;
  wirele::PutF32(&b[tu2::ActivePower], ActivePowerLimit);
  wirele::PutF32(&b[tu2::ReactivePower], ReactivePowerLimit);
  wirele::PutU32(&b[tu2::ActiveEnergy], static_cast<std::uint32_t>(ActiveEnergyLimit));
  wirele::PutU32(&b[tu2::ReactiveEnergy], static_cast<std::uint32_t>(ReactiveEnergyLimit));
  return b;
}

TDescriptorTU2 TDescriptorTU2::Decode(const std::uint8_t* b) {
  TDescriptorTU2 d;
  d.ObjectNumber = b[tu2::Object];
  d.OutputOn = b[tu2::Output];
  d.LimitFlags = b[tu2::Flags];
  d.ReconnectDelay = wirele::U16(b + tu2::Reconnect);
  d.ControlOffTime = wirele::U16(b + tu2::ControlOff);
  d.AnalysisTime = wirele::U32(b + tu2::Analysis);
  d.ReconnectAttempts = b[tu2::Attempts];
  d.ActivePowerLimit = wirele::F32(b + tu2::ActivePower);
  d.ReactivePowerLimit = wirele::F32(b + tu2::ReactivePower);
  d.ActiveEnergyLimit = wirele::I32(b + tu2::ActiveEnergy);
  d.ReactiveEnergyLimit = wirele::I32(b + tu2::ReactiveEnergy);
  return d;
}

std::array<std::uint8_t, TTuCommandResult::Size> TTuCommandResult::Encode() const {
  std::array<std::uint8_t, Size> b{};
  std::copy(CaptureTime.Bytes.begin(), CaptureTime.Bytes.end(), b.begin() + rep::Time);
  b[rep::Code] = ResultCode;
  b[rep::Mask] = TsMask;
  for (int i = 0; i < 3; ++i) {
    wirele::PutF32(&b[std::size_t(rep::Currents + 4 * i)], Currents[std::size_t(i)]);
    wirele::PutF32(&b[std::size_t(rep::Voltages + 4 * i)], Voltages[std::size_t(i)]);
  }
  return b;
}

TTuCommandResult TTuCommandResult::Decode(const std::uint8_t* b) {
  TTuCommandResult r;
  std::copy(b + rep::Time, b + rep::Time + TIecTime::Size, r.CaptureTime.Bytes.begin());
  r.ResultCode = b[rep::Code];
  r.TsMask = b[rep::Mask];
  for (int i = 0; i < 3; ++i) {
    r.Currents[std::size_t(i)] = wirele::F32(b + rep::Currents + 4 * i);
    r.Voltages[std::size_t(i)] = wirele::F32(b + rep::Voltages + 4 * i);
  }
  return r;
}

QByteArray TuDescriptorEntry(std::uint8_t type, const std::uint8_t* descriptor, int size) {
  QByteArray entry;
  entry.append(static_cast<char>(size + 4));
  entry.append(static_cast<char>(type));
  entry.append(reinterpret_cast<const char*>(descriptor), size);
  return Sealed(entry);
}

int DecodeTuDescriptorList(const QByteArray& data, std::vector<TDescriptorTU1>& type1,
                           std::vector<TDescriptorTU2>& type2) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(data.constData());
  const qsizetype n = data.size();
  // First pass: the lengths must add up to the answer, and every entry must hold its type byte.
  qsizetype p = 0;
  while (p < n && b[p] != 0) {
    if (b[p] < 2) return 19;
    p += b[p];
  }
  if (p != n) return 19;
  type1.clear();
  type2.clear();
  for (p = 0; p < n && b[p] != 0; p += b[p]) {
    const std::uint8_t length = b[p];
    const std::uint8_t type = b[p + 1];
    if (type == 1) {
      if (length != TDescriptorTU1::Size + 4) return 19;
      type1.push_back(TDescriptorTU1::Decode(b + p + 2));
    } else if (type == 2) {
      if (length != TDescriptorTU2::Size + 4) return 19;
      type2.push_back(TDescriptorTU2::Decode(b + p + 2));
    }
  }
  return 0;
}

QByteArray TuOutputCommandData(std::uint8_t output, int command, std::uint32_t holdMs, std::uint32_t delayMs) {
  QByteArray data;
  data.append(static_cast<char>(output));
  data.append(static_cast<char>(command != 0 ? 1 : 0));
  data.append(static_cast<char>((holdMs / 10) & 0xFF));
  data.append(static_cast<char>((delayMs / 10) & 0xFF));
  return Sealed(data);
}

QByteArray TuObjectCommandData(std::uint8_t object, std::uint8_t command) {
  QByteArray data;
  data.append(static_cast<char>(object));
  data.append(static_cast<char>(command));
  return Sealed(data);
}

void TuCommandResultToText(const TTuCommandResult& result, QString& text) {
  const std::uint8_t code = result.ResultCode;
  text = code == 0 ? QStringLiteral("Команда телеуправления успешно выполнена!\r\n")
                   : QStringLiteral("Команда телеуправления завершилась с ошибкой!\r\n");
  if (code != 0) {
    text += QStringLiteral("Ответ (0х") + HexByteText(code) + QStringLiteral(") ");
    if (code < TuErrorTexts.size()) text += TuErrorTexts[code];
    text += QStringLiteral("\r\n");
  }
  text += QStringLiteral("\r\n") + QString(65, QLatin1Char('-')) + QStringLiteral("\r\n");
  text += QStringLiteral("Время фиксации данных : ") + Cp56Time2aToSeasonText(result.CaptureTime) +
          QStringLiteral("\r\n");
  text += QStringLiteral("Маска TC 0x") + HexByteText(result.TsMask) + QStringLiteral("\r\n");
  text += QStringLiteral("Ток");
  for (const float current : result.Currents) text += QLatin1Char(' ') + FloatToTrimmedText(3, current);
  text += QStringLiteral("\r\nНапряжение");
  for (const float voltage : result.Voltages) text += QLatin1Char(' ') + FloatToTrimmedText(2, voltage);
}
