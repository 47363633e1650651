// Common messages, the calendar and the energy captions.

#include "model/CaptionTables.h"

const QString EnergyRequestText = QStringLiteral("Запрос энергии");

const std::array<QString, 13> MonthNamesCapitalised = {
    QString(),
    QStringLiteral("Январь"),
    QStringLiteral("Февраль"),
    QStringLiteral("Март"),
    QStringLiteral("Апрель"),
    QStringLiteral("Май"),
    QStringLiteral("Июнь"),
    QStringLiteral("Июль"),
    QStringLiteral("Август"),
    QStringLiteral("Сентябрь"),
    QStringLiteral("Октябрь"),
    QStringLiteral("Ноябрь"),
    QStringLiteral("Декабрь"),
};

const QString& MonthNameCapitalised(int month) {
  return month >= 1 && month <= 12 ? MonthNamesCapitalised[month] : MonthNamesCapitalised[0];
}

const std::array<QString, 6> SeasonChangeModes = {
    QStringLiteral("переход в последнюю неделю месяца"), QStringLiteral("переход в 1-ю неделю месяца"),
    QStringLiteral("переход в 2-ю неделю месяца"),       QStringLiteral("переход в 3-ю неделю месяца"),
    QStringLiteral("переход в 4-ю неделю месяца"),       QStringLiteral("переход в указанную дату и время"),
};

const std::array<QString, 25> TimeZoneNames = {
    QStringLiteral("(UTC-12:00)"),
    QStringLiteral("(UTC-11:00)"),
    QStringLiteral("(UTC-10:00)"),
    QStringLiteral("(UTC-09:00)"),
    QStringLiteral("(UTC-08:00)"),
    QStringLiteral("(UTC-07:00)"),
    QStringLiteral("(UTC-06:00)"),
    QStringLiteral("(UTC-05:00)"),
    QStringLiteral("(UTC-04:00)"),
    QStringLiteral("(UTC-03:00)"),
    QStringLiteral("(UTC-02:00)"),
    QStringLiteral("(UTC-01:00)"),
    QStringLiteral("(UTC) Время по Гринвичу"),
    QStringLiteral("(UTC+01:00)"),
    QStringLiteral("(UTC+02:00)"),
    QStringLiteral("(UTC+03:00)"),
    QStringLiteral("(UTC+04:00)"),
    QStringLiteral("(UTC+05:00)"),
    QStringLiteral("(UTC+06:00)"),
    QStringLiteral("(UTC+07:00)"),
    QStringLiteral("(UTC+08:00)"),
    QStringLiteral("(UTC+09:00)"),
    QStringLiteral("(UTC+10:00)"),
    QStringLiteral("(UTC+11:00)"),
    QStringLiteral("(UTC+12:00)"),
};

const QString& TimeZoneName(int minutes) {
  static const QString none;
  const int row = 12 + minutes / 60;  // C++ division truncates toward zero, as the meter's readers did
  return row >= 0 && row < int(TimeZoneNames.size()) ? TimeZoneNames[row] : none;
}

namespace {

// One block of nine energy captions: the sum of the tariffs, then tariffs 1..8.
template <std::size_t N>
void FillEnergyBlock(std::array<QString, N>& rows, std::size_t first, const QString& sum,
                     const QString& tariff) {
  rows[first] = sum;
  for (int t = 1; t <= 8; ++t) rows[first + t] = tariff + QString::number(t);
}

std::array<QString, 38> BuildEnergyCaptions() {
  std::array<QString, 38> rows;
  rows[0] = QStringLiteral("Энергия активная по текущим направлению и тарифу");
  rows[1] = QStringLiteral("Энергия реактивная по текущим направлению и тарифу");
  const QString kinds[4] = {QStringLiteral("Энергия активная прямого направления"),
                            QStringLiteral("Энергия активная обратного направления"),
                            QStringLiteral("Энергия реактивная прямого направления"),
                            QStringLiteral("Энергия реактивная обратного направления")};
  for (std::size_t k = 0; k < 4; ++k)
    FillEnergyBlock(rows, 2 + 9 * k, kinds[k] + QStringLiteral(" по сумме тарифов"),
                    kinds[k] + QStringLiteral(" по тарифу "));
  return rows;
}

std::array<QString, 38> BuildEnergyShortCaptions() {
  std::array<QString, 38> rows;
  rows[0] = QStringLiteral("А");
  rows[1] = QStringLiteral("Р");
  // The reverse active sum carries a trailing "П" on the meters' displays; the others do not.
  const QString sums[4] = {QStringLiteral("АпрСумм"), QStringLiteral("АобСуммП"), QStringLiteral("РпрСумм"),
                           QStringLiteral("РобСумм")};
  const QString tariffs[4] = {QStringLiteral("АпрТ"), QStringLiteral("АобТ"), QStringLiteral("РпрТ"),
                              QStringLiteral("РобТ")};
  for (std::size_t k = 0; k < 4; ++k) FillEnergyBlock(rows, 2 + 9 * k, sums[k], tariffs[k]);
  return rows;
}

}  // namespace

const std::array<QString, 38> EnergyCaptions = BuildEnergyCaptions();
const std::array<QString, 38> EnergyShortCaptions = BuildEnergyShortCaptions();

const TEnergyDirectionNames EnergyDirectionNames = {
    {QStringLiteral("Активная прямая"), QStringLiteral("Активная обратная"),
     QStringLiteral("Реактивная прямая"), QStringLiteral("Реактивная обратная")},
    {QStringLiteral("A+"), QStringLiteral("A-"), QStringLiteral("R+"), QStringLiteral("R-")},
};

const std::array<QString, 9> TariffCountNames = {
    QStringLiteral("не определен"),  QStringLiteral("однотарифный"),    QStringLiteral("двухтарифный"),
    QStringLiteral("трехтарифный"),  QStringLiteral("четырехтарифный"), QStringLiteral("пятитарифный"),
    QStringLiteral("шеститарифный"), QStringLiteral("семитарифный"),    QStringLiteral("восьмитарифный"),
};

const QString& TariffCountName(int count) {
  return count >= 0 && count < int(TariffCountNames.size()) ? TariffCountNames[count] : TariffCountNames[0];
}

const std::array<QString, 3> ProfileNames = {
    QStringLiteral("Профиль 1"),
    QStringLiteral("Профиль 2"),
    QStringLiteral("Профиль потерь"),
};
