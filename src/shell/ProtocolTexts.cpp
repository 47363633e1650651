#include "shell/ProtocolTexts.h"

#include <array>
#include <cstdlib>

#include "model/IntervalData.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "platform/Report.h"

namespace {

/// How many tariffs are in use, as the protocol's sentence counts them: word n for n tariffs.
const std::array<QString, 8> TariffCountWords = {QStringLiteral("в одно"), QStringLiteral("в двух"),
                                                 QStringLiteral("в трёх"), QStringLiteral("в четырёх"),
                                                 QStringLiteral("в пяти"), QStringLiteral("в шести"),
                                                 QStringLiteral("в семи"), QStringLiteral("в восьми")};

}  // namespace

QString ProtocolZoneText(std::int32_t minutes) {
  // Written from the minutes themselves: the zone names table has whole hours up to ±12 only and a
  // differently shaped row for zero, so a cut from it misnamed half-hour, zero and far zones.
  const std::int64_t magnitude = std::llabs(std::int64_t(minutes));
  return QStringLiteral("UTC%1%2:%3")
      .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
      .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
      .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString ProtocolMeterTimeText(std::int32_t zoneMinutes, bool summerNow) {
  return ProtocolZoneText(zoneMinutes) + QStringLiteral(", ") +
         (summerNow ? QStringLiteral("летнее") : QStringLiteral("зимнее"));
}

QString TariffModeText(int tariffCount) {
  if (tariffCount < 1 || tariffCount > int(TariffCountWords.size()))
    return QStringLiteral("Тарифный режим счетчика не определен");
  return QStringLiteral("Счетчик запрограммирован ") + TariffCountWords[std::size_t(tariffCount - 1)] +
         QStringLiteral("тарифном режиме");
}

QString TariffProtocolModelText(int family) {
  switch (family) {
    case 0:
      return QStringLiteral("Жув Q-48");
    case 1:
      return QStringLiteral("Жув Q-56");
    case 2:
      return QStringLiteral("Жув Q-64");
    case 7:
      return QStringLiteral("Жув Q-92");
    default:
      return QStringLiteral("нет данных");
  }
}

QString ProtocolEnergyText(const TSchZovSc& meter, std::uint32_t count) {
  if (count == TIntervalData::Missing) return QStringLiteral("-----");
  return FloatToStrF(meter.PulsesToValue(count, false), ffFixed, 18, 2);
}

TReportObject& ProtocolMemo(const TReport& report, const QString& name) {
  TReportObject* object = report.FindObject(name);
  if (object == nullptr || object->Kind != TReportObjectKind::Memo)
    throw EReportError(QStringLiteral("В отчете нет объекта ") + name);
  return *object;
}

void SetProtocolText(const TReport& report, const QString& name, const QString& text) {
  ProtocolMemo(report, name).Text = text;
}

void ShowReportFailure(const std::exception& failure, QWidget* parent) {
  Prompt().Warn(QStringLiteral("Предупреждение!"),
                QStringLiteral("Ошибка при выводе отчета! ") + QString::fromUtf8(failure.what()), parent);
}
