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

/// The code a port's protocol row stands for: item 0 the meter's protocol, item 1 IEC 104, and a
/// code without an item the number it shows as (read from a meter, copied or kept in a profile).
std::optional<std::uint8_t> ProtocolCode(const TCfgPair& pair, const QString& text) {
  if (!pair.Items.empty() && text == pair.Items[0].Text) return TEthernetSettings::IEPortMeterProtocol;
  if (pair.Items.size() > 1 && text == pair.Items[1].Text) return TEthernetSettings::IEPortIec104;
  bool number = false;
  const int code = text.toInt(&number);
  if (!number || code < 0 || code > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(code);
}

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
  // Any code the row stands for goes to any meter; the box of another text says what it holds and
  // what the row takes.
  std::uint8_t* const codes[] = {&e.IEPort1, &e.IEPort2};
  const char* const rows[] = {"FProtPort1Ethernet_Cfg", "FProtPort2Ethernet_Cfg"};
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    const TCfgRow row = Row(QString::fromLatin1(rows[k]));
    const TCfgPair& pair = Model->Pair(row.Pair);
    const QString text = Model->Value(row).toString();
    const std::optional<std::uint8_t> code = ProtocolCode(pair, text);
    if (!code) {
      ValidationStop(QStringLiteral("Недопустимое значение: ") + pair.Caption[cfgProfile] + QStringLiteral(" \"") +
                     text + QStringLiteral("\" (нужен пункт списка или код протокола от 0 до 255)"));
      return std::nullopt;
    }
    *codes[k] = *code;
  }
  return e;
}

bool TFrmParams::CheckEthernetBlock() {
  return EthernetRecordFromProfile().has_value();
}

bool TFrmParams::WriteEthernetBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_77();
  FChannels->BeginProgress(QStringLiteral("Запись параметров Ethernet"),
                           QStringLiteral("Запись параметров Ethernet..."), 2);
  const std::optional<TEthernetSettings> record = EthernetRecordFromProfile();
  if (!record) return false;
  const TEthernetSettings& e = *record;
  const bool differs = e.Encode(newer) != m.EthernetSettings.Value.Encode(newer);
  return SendStep(run, m.DevInfo.GetFamily() != 7 && differs, QStringLiteral("Конфигурация Ethernet модуля"), [&] {
    return newer ? m.Driver->WriteEthernetParamsEx(run.Target, e, run.Error)
                 : m.Driver->WriteEthernetParams(run.Target, e, run.Error);
  });
}
