// Channel speeds, interface fallback, the meter state word, phases and the remaining constants.

#include <numbers>

#include "model/CaptionTables.h"
#include "protocol/DeviceCatalogueTables.h"  // InterfaceNames

const std::array<QString, 7> BaudRateCaptions = {
    QStringLiteral(" бит/с"), QStringLiteral(" бит/с"), QStringLiteral(" бит/с"), QString(),
    QStringLiteral(" бит/с"), QStringLiteral(" бит/с"), QStringLiteral(" бит/с"),
};

const std::array<std::int32_t, 10> SerialBaudRates = {300,  600,   1200,  2400,  4800,
                                                      9600, 19200, 38400, 57600, 115200};
const std::array<std::int32_t, 9> CanBaudRates = {10, 20, 50, 100, 125, 250, 500, 800, 1000};

int SerialBaudRateRow(std::int32_t speed) {
  for (std::size_t row = 0; row < SerialBaudRates.size(); ++row)
    if (SerialBaudRates[row] == speed) return int(row);
  return -1;
}

const QString& InterfaceNameText(int code) {
  static const QString unknown = QStringLiteral("Неизвестный интерфейс");
  return code >= 0 && code < int(InterfaceNames.size()) ? InterfaceNames[code] : unknown;
}

namespace {

TStatusBitTexts BuildStatusBitTexts() {
  TStatusBitTexts texts;
  texts.Set[0] = QStringLiteral("Усреднение мощности по 30 точкам");
  texts.Clear[0] = QStringLiteral("Усреднение мощности по 4 точкам");
  texts.Set[1] = QStringLiteral("Алгоритм работы ТУ по порогу потребляемой мощности включен");
  texts.Set[2] = QStringLiteral("Алгоритм работы ТУ по лимиту потребляемой энергии включен");
  texts.Set[4] = QStringLiteral("Внимание! Аппаратная защита от записи FLASH памяти: НЕ УСТАНОВЛЕНА");
  texts.Set[16] = QStringLiteral("Ошибка в энергонезависимой памяти счетчика (не совпадает контр. сумма)");
  texts.Set[17] = QStringLiteral("Ошибка часов реального времени");
  texts.Set[18] = QStringLiteral("Ошибка в вычислителе ADE7758");
  texts.Set[24] = QStringLiteral("Отсутствует фаза А");
  texts.Set[25] = QStringLiteral("Отсутствует фаза B");
  texts.Set[26] = QStringLiteral("Отсутствует фаза C");
  texts.Set[27] = QStringLiteral("Неправильное чередование фаз");
  return texts;
}

}  // namespace

const TStatusBitTexts StatusBitTexts = BuildStatusBitTexts();

const std::array<QString, 3> PhaseLetters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

const std::array<std::array<std::uint8_t, 3>, 3> PhaseMasks = {{
    {0x09, 0x12, 0x24},  // voltage and current
    {0x08, 0x10, 0x20},  // current only
    {0x01, 0x02, 0x04},  // voltage only
}};

const std::array<double, 3> PhaseReferenceAngles = {std::numbers::pi / 2, 11 * std::numbers::pi / 6,
                                                    7 * std::numbers::pi / 6};
const double PhaseAngleStep = 2 * std::numbers::pi / 3;

const std::array<TRgbColour, 3> VoltagePhaseColours = {{{255, 255, 0}, {0, 128, 0}, {255, 0, 0}}};
const std::array<TRgbColour, 3> CurrentPhaseColours = {{{255, 255, 0}, {0, 128, 0}, {255, 0, 0}}};

const std::array<QString, 8> DataFileVersionTags = {
    QStringLiteral("VerFile02.05"), QStringLiteral("VerFile02.05"), QStringLiteral("VerFile02.04"),
    QStringLiteral("VerFile02.03"), QStringLiteral("VerFile02.02"), QStringLiteral("VerFile02.01"),
    QStringLiteral("VerFile02.00"), QStringLiteral("VerFile01.00"),
};

const QString EmptyDeviceXml = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
    "<DEVICE NAME_DEVICE=\"\">\r\n"
    "</DEVICE>");

const std::array<QString, 2> WiringSchemeNames = {QStringLiteral("Схема 3 ВаттМ"),
                                                  QStringLiteral("Схема 2 ВаттМ")};

const QString& WiringSchemeName(int scheme) {
  static const QString unknown = QStringLiteral("Неизвестно");
  return scheme >= 0 && scheme < int(WiringSchemeNames.size()) ? WiringSchemeNames[scheme] : unknown;
}

const std::array<QString, 5> TsModuleCaptions = {
    QStringLiteral("Номер модуля"), QStringLiteral("Индекс ТС"),  QStringLiteral("Событие"),
    QStringLiteral("Замыкание"),    QStringLiteral("Размыкание"),
};

const TDeviceVersion SmsMinDeviceTestVersion = {4, 128};

bool IsSmsDeviceVersion(int major, int minor) {
  return major > SmsMinDeviceTestVersion.Major ||
         (major == SmsMinDeviceTestVersion.Major && minor >= SmsMinDeviceTestVersion.Minor);
}

const double SecondsPerDay = 86400.0;
