// The configuration editor: the Ethernet write. A channel switched on is built from the profile and
// checked; one switched off keeps everything the meter holds and only loses its enable bit.

#include <QString>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "editors/FrmCounterParams_Rows.h"
#include "editors/HostAddress.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"

namespace {

const QString CheckTitle = QStringLiteral("Проверка данных Ethernet");

}  // namespace

std::optional<TEthernetSettings> TFrmParams::EthernetRecordFromProfile() {
  const TSchZovSc& m = *FMeter;
  const auto profile = [this](const char* name) {
    return GetRowValue(QString::fromLatin1(name) + QStringLiteral("_Cfg"));
  };
  const auto stop = [this](const QString& text) -> std::optional<TEthernetSettings> {
    ValidationStop(text, CheckTitle);
    return std::nullopt;
  };
  TEthernetSettings e;
  if (!profile("FActiveEthernet").toBool()) {
    e = m.EthernetSettings.Value;
    e.Flags = static_cast<std::uint8_t>(e.Flags & ~1u);
    return e;
  }
  e.Flags = 1;
  if (!ParseIPv4(profile("FIPAddressEthernet").toString(), e.IPAdr))
    return stop(QStringLiteral("Ошибка формата в 'IP адресе Ethernet'!"));
  if (!CheckFits(Row(QStringLiteral("FPort1Ethernet_Cfg")), 0, 65535) ||
      !CheckFits(Row(QStringLiteral("FPort2Ethernet_Cfg")), 0, 65535))
    return std::nullopt;
  e.Ports[0] = static_cast<std::uint16_t>(profile("FPort1Ethernet").toInt());
  e.Ports[1] = static_cast<std::uint16_t>(profile("FPort2Ethernet").toInt());
  if (!ParseIPv4(profile("FSubNetIPAddressEthernet").toString(), e.IPMaskNet))
    return stop(QStringLiteral("Ошибка формата в 'Адресе маски подсети' Ethernet!"));
  if (!ParseIPv4(profile("FGateIPAddressEthernet").toString(), e.IPGate))
    return stop(QStringLiteral("Ошибка формата в 'IP адресе шлюза' Ethernet!"));
  if (!CheckFits(Row(QStringLiteral("FTimeOutDataEthernet_Cfg")), 0, 65535)) return std::nullopt;
  e.Timeout = static_cast<std::uint16_t>(profile("FTimeOutDataEthernet").toInt());
  if (!IsUsableHostAddress(e.IPAdr))
    return stop(QStringLiteral("Недопустимое значение 'IP адреса счетчика' Ethernet!"));
  if (e.IPGate != std::array<std::uint8_t, 4>{} && !IsUsableHostAddress(e.IPGate))
    return stop(QStringLiteral("Недопустимое значение 'IP адреса шлюза' Ethernet!"));
  if (e.Ports[0] == e.Ports[1]) return stop(QStringLiteral("Не допускается равное значение портов Ethernet!"));
  if (!m.IsDeviceTestVersionFrom4_77()) return e;
  // Item 0 is the meter's protocol and item 1 IEC 104; any other code the row shows as its number
  // goes to any meter as well.
  std::uint8_t* const codes[] = {&e.IEPort1, &e.IEPort2};
  const char* const rows[] = {"FProtPort1Ethernet_Cfg", "FProtPort2Ethernet_Cfg"};
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    const std::optional<int> code = ListCode(Row(QString::fromLatin1(rows[k])), 0xFF,
                                             {TEthernetSettings::IEPortMeterProtocol, TEthernetSettings::IEPortIec104});
    if (!code) return std::nullopt;
    *codes[k] = static_cast<std::uint8_t>(*code);
  }
  return e;
}

bool TFrmParams::WriteEthernetBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_77();
  const std::optional<TEthernetSettings> record = EthernetRecordFromProfile();
  if (!record) return false;
  BlockProgress(run, QStringLiteral("Запись параметров Ethernet"),
                           QStringLiteral("Запись параметров Ethernet..."), 2);
  const TEthernetSettings& e = *record;
  const bool differs = e.Encode(newer) != m.EthernetSettings.Value.Encode(newer);
  return SendStep(run, m.DevInfo.GetFamily() != 7 && differs, QStringLiteral("Конфигурация Ethernet модуля"), [&] {
    return newer ? m.Driver->WriteEthernetParamsEx(run.Target, e, run.Error)
                 : m.Driver->WriteEthernetParams(run.Target, e, run.Error);
  });
}
