#include "driver/EnergyRecords.h"

#include <cstring>

#include "platform/DateTime.h"
#include "platform/DateTimeTextMs.h"
#include "platform/NumberText.h"
#include "protocol/IecTime.h"

const std::array<TLossFieldDesc, 16> LossSeasonFields = {{
    {"EnabledLineLossActive", 4, TLossFieldKind::Enable},
    {"LineLossActive", 0, TLossFieldKind::Float},
    {"EnabledCuprumLossActive", 9, TLossFieldKind::Enable},
    {"CuprumLossActive", 5, TLossFieldKind::Float},
    {"EnabledFerrumLossActive", 14, TLossFieldKind::Enable},
    {"FerrumLossActive", 10, TLossFieldKind::Float},
    {"EnabledLineLossReactive", 19, TLossFieldKind::Enable},
    {"LineLossReactive", 15, TLossFieldKind::Float},
    {"EnabledCuprumLossReactive", 24, TLossFieldKind::Enable},
    {"CuprumLossReactive", 20, TLossFieldKind::Float},
    {"EnabledFerrumLossReactive", 29, TLossFieldKind::Enable},
    {"FerrumLossReactive", 25, TLossFieldKind::Float},
    {"NormU", 30, TLossFieldKind::Float},
    {"NormI", 34, TLossFieldKind::Float},
    {"ModeLossActive", 38, TLossFieldKind::Mode},
    {"ModeLossReactive", 39, TLossFieldKind::Mode},
}};

const TLossFieldDesc* FindLossSeasonField(const char* name) {
  for (const TLossFieldDesc& f : LossSeasonFields)
    if (std::strcmp(f.Name, name) == 0) return &f;
  return nullptr;
}

double TLossSeasonParams::Value(const TLossFieldDesc& field) const {
  const std::uint8_t* p = &Bytes[static_cast<std::size_t>(field.Offset)];
  switch (field.Kind) {
    case TLossFieldKind::Float: return wirele::F32(p);
    case TLossFieldKind::Enable: return *p;
    case TLossFieldKind::Mode: return static_cast<std::int8_t>(*p);
  }
  return 0;
}

void TLossSeasonParams::SetValue(const TLossFieldDesc& field, double value) {
  std::uint8_t* p = &Bytes[static_cast<std::size_t>(field.Offset)];
  switch (field.Kind) {
    case TLossFieldKind::Float: wirele::PutF32(p, static_cast<float>(value)); break;
    case TLossFieldKind::Enable: *p = static_cast<std::uint8_t>(static_cast<int>(value)); break;
    case TLossFieldKind::Mode: *p = static_cast<std::uint8_t>(static_cast<std::int8_t>(static_cast<int>(value))); break;
  }
}

int DecodeEnergyQuad(const TAnswerData& answer, const QString& lengthText, const QString& resultText,
                     TEnergyQuad& quad, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, TEnergyQuad::Size, lengthText, message, log)) return 19;
  std::memcpy(quad.Bytes.data(), answer.data, TEnergyQuad::Size);
  message = resultText;
  log.Text(message);
  return 0;
}

int DecodeEnergyRecords(const TAnswerData& answer, const QString& lengthText, const QString& header,
                        std::vector<TIntervalZOVSCDay>& records, TIntervalZOVSCDay* lastRecord, QString& message,
                        TDecodeLog& log) {
  if (answer.length % TIntervalZOVSCDay::Size != 0) {
    message = lengthText;
    log.Error(message);
    return 19;
  }
  message = header;
  for (int at = 0; at < answer.length; at += TIntervalZOVSCDay::Size) {
    TIntervalZOVSCDay record;
    std::memcpy(record.Bytes.data(), answer.data + at, TIntervalZOVSCDay::Size);
    if (lastRecord != nullptr) *lastRecord = record;
    TDateTime date = 0;
    if (!TryEncodeDate(2000 + record.YearByte(), record.Month(), record.Day(), date)) {
      message = QStringLiteral("Неверная дата : ") + QString::number(record.Day()) + QStringLiteral(".") +
                QString::number(record.Month()) + QStringLiteral(".") + QString::number(record.YearByte());
      log.Error(message);
      return 19;
    }
    records.push_back(record);
    message += QStringLiteral("\r\n") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), date) + QStringLiteral(" A+ ") +
               QString::number(record.APlus()) + QStringLiteral(" A- ") + QString::number(record.AMinus()) +
               QStringLiteral(" R+ ") + QString::number(record.RPlus()) + QStringLiteral(" R- ") +
               QString::number(record.RMinus());
  }
  log.Text(message);
  return 0;
}

int DecodeLossParameters(const TAnswerData& answer, TLossParameters& block, QString& message, TDecodeLog& log) {
  if (!CheckExactLength(answer, TLossParameters::Size,
                        QStringLiteral("Длина параметров энергии потерь не равна ") +
                            QString::number(TLossParameters::Size),
                        message, log))
    return 19;
  TLossParameters decoded;
  message.clear();
  for (int s = 0; s < 2; ++s) {
    TLossSeasonParams& season = decoded.Seasons[static_cast<std::size_t>(s)];
    std::memcpy(season.Bytes.data(), answer.data + s * TLossSeasonParams::Size, TLossSeasonParams::Size);
    message += QStringLiteral("Параметры для сезона : ") + (s == 0 ? QStringLiteral("зима") : QStringLiteral("лето")) +
               QStringLiteral("\r\n");
    for (const TLossFieldDesc& field : LossSeasonFields) {
      const double value = season.Value(field);
      const QString text = field.Kind == TLossFieldKind::Float ? FloatToStr(value)
                                                              : QString::number(static_cast<int>(value));
      message += QString::fromLatin1(field.Name) + QStringLiteral(" = ") + text + QStringLiteral("\r\n");
    }
  }
  message += QStringLiteral("Параметры энергии потерь получены");
  log.Text(message);
  block = decoded;
  return 0;
}

int DecodeCurrentLossPower(const TAnswerData& answer, TDateTime& time, std::uint8_t& summer, double& active,
                           double& reactive, QString& message, TDecodeLog& log) {
  if (!CheckMinLength(answer, 15,
                      QStringLiteral("Длина поля текущей мощности потерь меньше ") + QString::number(15), message,
                      log))
    return 19;
  TIecTime captured;
  std::memcpy(captured.Bytes.data(), answer.data, TIecTime::Size);
  TDateTime when = 0;
  bool isSummer = false;
  if (!Cp56Time2aDecode(captured, when, isSummer)) {
    message = QStringLiteral("Ошибка во времени фиксации ") + Cp56Time2aToText(captured);
    log.Text(message);
    return 19;
  }
  const double a = wirele::F32(answer.data + 7);
  const double r = wirele::F32(answer.data + 11);
  message = QStringLiteral("Время фиксации ") + DateTimeToTextMs(QStringLiteral("dd.mm.yyyy hh:nn:ss"), true, when) +
            QStringLiteral(" ") + (isSummer ? QStringLiteral("лето") : QStringLiteral("зима")) +
            QStringLiteral(" Активная мощность : ") + FloatToStr(a) + QStringLiteral(" Реактивная мощность : ") +
            FloatToStr(r);
  log.Text(message);
  time = when;
  summer = isSummer ? 1 : 0;
  active = a;
  reactive = r;
  return 0;
}
