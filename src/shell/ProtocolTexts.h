#pragma once
// What the programming and tariff protocols write into their report forms, apart from any window:
// the meter clock's zone, the tariff protocol's counting word and model name, the energy cells, and
// the lookup of a form's text fields by name.

#include <QString>
#include <cstdint>
#include <exception>

class TReport;
class TSchZovSc;
class QWidget;
struct TReportObject;

/// "UTC±hh:mm" for a zone of `minutes` east of UTC: "UTC+03:00" for 180, "UTC-05:30" for -330,
/// "UTC+00:00" for 0; zones beyond ±12 hours are written the same way.
QString ProtocolZoneText(std::int32_t minutes);

/// The row "Время счетчика": the zone, ", " and "летнее" or "зимнее".
QString ProtocolMeterTimeText(std::int32_t zoneMinutes, bool summerNow);

/// The line of the tariff protocol: "Счетчик запрограммирован в двухтарифном режиме" for 2 tariffs;
/// for a count outside 1..8 (a day schedule missing, or no tariff used) the mode is not known.
QString TariffModeText(int tariffCount);

/// The meter model named in the tariff protocol's title, by family.
QString TariffProtocolModelText(int family);

/// An energy count in kWh or kvarh, two decimals; "-----" for a count the meter did not deliver.
/// Throws when the meter's ratios are not known.
QString ProtocolEnergyText(const TSchZovSc& meter, std::uint32_t count);

/// The text field of that name; EReportError "В отчете нет объекта " + name when the form has none.
TReportObject& ProtocolMemo(const TReport& report, const QString& name);
/// Replaces the whole text of the named field.
void SetProtocolText(const TReport& report, const QString& name, const QString& text);

/// "Ошибка при выводе отчета! " with the failure's text, under "Предупреждение!".
void ShowReportFailure(const std::exception& failure, QWidget* parent);
