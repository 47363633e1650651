// The configuration editor: the Ethernet write. A channel switched on is built from the profile and
// checked; one switched off keeps everything the meter holds and only loses its enable bit.

#include <optional>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "editors/HostAddress.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"

namespace {

const QString CheckTitle = QStringLiteral("Проверка данных Ethernet");

/// A host address: neither loopback nor a network or broadcast address.

}  // namespace

bool TFrmParams::WriteEthernetBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_77();
  const auto profile = [this](const char* name) {
    return GetRowValue(QString::fromLatin1(name) + QStringLiteral("_Cfg"));
  };
  FChannels->BeginProgress(QStringLiteral("Запись параметров Ethernet"),
                           QStringLiteral("Запись параметров Ethernet..."), 2);
  const auto stop = [this](const QString& text) {
    ValidationStop(text, CheckTitle);
    return false;
  };
  TEthernetSettings e;
  if (profile("FActiveEthernet").toBool()) {
    e.Flags = 1;
    if (!ParseIPv4(profile("FIPAddressEthernet").toString(), e.IPAdr))
      return stop(QStringLiteral("Ошибка формата в 'IP адресе Ethernet'!"));
    if (!CheckFits(Row(QStringLiteral("FPort1Ethernet_Cfg")), 0, 65535) ||
        !CheckFits(Row(QStringLiteral("FPort2Ethernet_Cfg")), 0, 65535))
      return false;
    e.Ports[0] = static_cast<std::uint16_t>(profile("FPort1Ethernet").toInt());
    e.Ports[1] = static_cast<std::uint16_t>(profile("FPort2Ethernet").toInt());
    if (!ParseIPv4(profile("FSubNetIPAddressEthernet").toString(), e.IPMaskNet))
      return stop(QStringLiteral("Ошибка формата в 'Адресе маски подсети' Ethernet!"));
    if (!ParseIPv4(profile("FGateIPAddressEthernet").toString(), e.IPGate))
      return stop(QStringLiteral("Ошибка формата в 'IP адресе шлюза' Ethernet!"));
    if (!CheckFits(Row(QStringLiteral("FTimeOutDataEthernet_Cfg")), 0, 65535)) return false;
    e.Timeout = static_cast<std::uint16_t>(profile("FTimeOutDataEthernet").toInt());
    if (!IsUsableHostAddress(e.IPAdr))
      return stop(QStringLiteral("Недопустимое значение 'IP адреса счетчика' Ethernet!"));
    if (e.IPGate != std::array<std::uint8_t, 4>{} && !IsUsableHostAddress(e.IPGate))
      return stop(QStringLiteral("Недопустимое значение 'IP адреса шлюза' Ethernet!"));
    if (e.Ports[0] == e.Ports[1]) return stop(QStringLiteral("Не допускается равное значение портов Ethernet!"));
    if (newer) {
      // A held row sends the meter's own code (one without an item included); another row its item's.
      const auto code = [this](const char* name, std::uint8_t meterCode) -> std::optional<int> {
        const TCfgRow row = Row(QString::fromLatin1(name));
        if (RowHeld(row)) return meterCode;
        if (!CheckFits(row, 0, 1)) return std::nullopt;
        return GetRowValue(row).toInt() == 1 ? TEthernetSettings::IEPortIec104
                                             : TEthernetSettings::IEPortMeterProtocol;
      };
      const auto port1 = code("FProtPort1Ethernet_Cfg", m.EthernetSettings.Value.IEPort1);
      const auto port2 =
          port1 ? code("FProtPort2Ethernet_Cfg", m.EthernetSettings.Value.IEPort2) : std::nullopt;
      if (!port2) return false;
      e.IEPort1 = static_cast<std::uint8_t>(*port1);
      e.IEPort2 = static_cast<std::uint8_t>(*port2);
    }
  } else {
    e = m.EthernetSettings.Value;
    e.Flags = static_cast<std::uint8_t>(e.Flags & ~1u);
  }
  const bool differs = e.Encode(newer) != m.EthernetSettings.Value.Encode(newer);
  return SendStep(run, m.DevInfo.GetFamily() != 7 && differs, QStringLiteral("Конфигурация Ethernet модуля"), [&] {
    return newer ? m.Driver->WriteEthernetParamsEx(run.Target, e, run.Error)
                 : m.Driver->WriteEthernetParams(run.Target, e, run.Error);
  });
}
