#include "driver/LossProfileAnswers.h"

#include <cstring>

#include "driver/WireLe.h"

namespace {

bool HasRoom(const TAnswerData& answer, int needed, const QString& field, QString& message, TDecodeLog& log) {
  return CheckMinLength(answer, needed,
                        QStringLiteral("Длина поля ") + field + QStringLiteral(" меньше ") + QString::number(needed),
                        message, log);
}

}  // namespace

int DecodeLossProfileInterval(const TAnswerData& answer, double& interval, QString& message, TDecodeLog& log) {
  if (!HasRoom(answer, 2, QStringLiteral("параметров профиля потерь"), message, log)) return 19;
  interval = answer.data[1];
  log.Text(QString());
  return 0;
}

int DecodeLossSliceLastIndex(const TAnswerData& answer, std::uint32_t& index, QString& message, TDecodeLog& log) {
  if (!HasRoom(answer, 4, QStringLiteral("индекса последнего среза профиля потерь"), message, log)) return 19;
  index = wirele::U32(answer.data);
  log.Text(QString());
  return 0;
}

int DecodeLossSliceCount(const TAnswerData& answer, std::uint32_t& count, QString& message, TDecodeLog& log) {
  if (!HasRoom(answer, 2, QStringLiteral("количества срезов профиля потерь"), message, log)) return 19;
  count = wirele::U16(answer.data);
  log.Text(QString());
  return 0;
}

int DecodeLossCoefficient(const TAnswerData& answer, float& coefficient, QString& message, TDecodeLog& log) {
  if (!HasRoom(answer, 4, QStringLiteral("коэффициента потерь"), message, log)) return 19;
  coefficient = wirele::F32(answer.data);
  log.Text(QString());
  return 0;
}

int DecodeLossThresholds(const TAnswerData& answer, double& upper, double& lower, QString& message,
                         TDecodeLog& log) {
  if (!HasRoom(answer, 9, QStringLiteral("порогов профиля потерь"), message, log)) return 19;
  upper = wirele::F32(answer.data + 1);
  lower = wirele::F32(answer.data + 5);
  log.Text(QString());
  return 0;
}

int DecodeLossSeasonSettings(const TAnswerData& answer, std::uint8_t (&settings)[6], QString& message,
                             TDecodeLog& log) {
  if (!HasRoom(answer, 6, QStringLiteral("сезонных параметров потерь"), message, log)) return 19;
  std::memcpy(settings, answer.data, 6);
  log.Text(QString());
  return 0;
}
