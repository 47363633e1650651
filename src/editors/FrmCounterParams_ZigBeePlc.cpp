// The configuration editor: the ZigBee and PLC writes. Keys go to the driver as bytes only; the
// driver keeps them out of both logs.

#include "comm/ByteTextUtils.h"
#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "editors/FrmCounterParams_Interfaces.h"
#include "editors/KeyText.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"

namespace {

const QString KeyError = QStringLiteral("Ошибка параметров в ключе шифрования!");
constexpr int ZigBeeAuto = 2;

}  // namespace

bool TFrmParams::WriteZigBeeBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  const auto profile = [this](const char* name) {
    return GetRowValue(QString::fromLatin1(name) + QStringLiteral("_Cfg"));
  };
  BlockProgress(run, QStringLiteral("Запись параметров ZigBee"), QStringLiteral("Запись параметров ZigBee..."),
                           2);
  const TZigBeeSettings stored = m.ZigBeeSettings.Value;
  TZigBeeSettings z;
  if (!CheckFits(Row(QStringLiteral("FTypeDevZigBee_Cfg")), 0, ZigBeeAuto)) return false;
  z.LogicalType = static_cast<std::uint8_t>(profile("FTypeDevZigBee").toInt());
  const bool anyNetwork = profile("FAnyNetZigBee").toBool();
  if (!anyNetwork && !CheckFits(Row(QStringLiteral("FIDNetZigBee_Cfg")), 0, 65535)) return false;
  z.NetID = anyNetwork ? 0xFFFF : static_cast<std::uint16_t>(profile("FIDNetZigBee").toInt());
  std::uint8_t mask[4] = {};
  const TCfgRow map = Row(QStringLiteral("FMapChZigBee_Cfg"));
  for (int k = 0; k < GetCheckItemCount(map) && k + ZigBeeFirstChannel < 32; ++k)
    if (GetCheckItem(map, k)) SetBit(mask, k + ZigBeeFirstChannel);
  z.MaskMapChannels = std::uint32_t(mask[0]) | std::uint32_t(mask[1]) << 8 | std::uint32_t(mask[2]) << 16 |
                      std::uint32_t(mask[3]) << 24;
  const QString title = QStringLiteral("Проверка данных ZigBee");
  if (z.MaskMapChannels == 0) {
    ValidationStop(QStringLiteral("Нужно установить хотя бы один канал в карте каналов!"), title);
    return false;
  }
  if (z.LogicalType == ZigBeeAuto && (z.NetID == 0xFFFF || CountSetBits(mask, 32) >= 2)) {
    ValidationStop(QStringLiteral("Для типа устройства = Auto недопустимо значение 'любая сеть'\r\n и допустим "
                                  "только один разрешенный канал в карте каналов!"),
                   title);
    return false;
  }
  // The key is checked even when encryption is off: the meter keeps it either way.
  if (!KeyFromText(profile("FSecKeyZigBee").toString(), z.SecKey)) {
    ValidationStop(KeyError, QStringLiteral("Проверка данных ZibBee"));
    return false;
  }
  if (!CheckFits(Row(QStringLiteral("FTimeOutDataZigBee_Cfg")), 0, 65535)) return false;
  z.Timeout = static_cast<std::uint16_t>(profile("FTimeOutDataZigBee").toInt());
  z.Flags = static_cast<std::uint8_t>((profile("FActiveZigBee").toBool() ? 1 : 0) |
                                      (profile("FUseSecKeyZigBee").toBool() ? 2 : 0) |
                                      (profile("FUseGainZigBee").toBool() ? 4 : 0));
  return SendStep(run, z.Encode() != stored.Encode(), QStringLiteral("Конфигурация ZigBee модуля"),
                  [&] { return m.Driver->WriteZigBeeParams(run.Target, z, run.Error); });
}

bool TFrmParams::WritePlcBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  if (m.DevInfo.GetFamily() != 7) return true;
  const auto profile = [this](const char* name) { return GetRowValue(QString::fromLatin1(name)); };
  BlockProgress(run, QStringLiteral("Запись параметров PLC"), QStringLiteral("Запись параметров PLC..."), 2);
  const TPlcSettings stored = m.PlcSettings.Value;
  TPlcSettings p;
  p.Flags = profile("FOn_Cfg").toBool() ? 1 : 0;
  if (!CheckFits(Row(QStringLiteral("Operation_mode_Cfg")), 0, 1)) return false;
  p.OperationMode = static_cast<std::uint8_t>(profile("Operation_mode_Cfg").toInt());
  if (!KeyFromText(profile("FNode_Key_Cfg").toString(), p.NodeKey)) {
    ValidationStop(KeyError, QStringLiteral("Проверка данных PLC"));
    return false;
  }
  if (!CheckFits(Row(QStringLiteral("FTimeOutDataPLC_Cfg")), 0, 65535) ||
      !CheckFits(Row(QStringLiteral("FNrtwork_Size_Gfg")), 0, 65535))
    return false;
  p.Timeout = static_cast<std::uint16_t>(profile("FTimeOutDataPLC_Cfg").toString().toInt());
  p.NetworkSize = static_cast<std::uint16_t>(profile("FNrtwork_Size_Gfg").toString().toInt());
  return SendStep(run, p.Encode() != stored.Encode(), QStringLiteral("Конфигурация PLC модуля"),
                  [&] { return m.Driver->WritePlcParams(run.Target, p, run.Error); });
}
