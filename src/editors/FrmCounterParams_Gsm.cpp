// The configuration editor: the GSM interface (read and write; the fill is FillGsmRows). Switching
// the modem on or off goes through the GSM channel record (or the GSM parameters of meters without
// it); the modem then needs 30 seconds to restart before its own settings can be written.
//
// The GPRS login, password and APN, the server address and port, the CSD phone, the TCP server
// rows and the GPRS and SMS time-outs are shown, compared, loaded and saved, but this write never
// sends them.

#include <optional>

#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"

namespace {

constexpr int RestartSeconds = 30;
const QString ModuleStep = QStringLiteral("Тайм-аут данных, активность модуля GSM");
const char* const ResetRows[] = {"FDayResetGSM_Cfg", "FHourResetGSM_Cfg", "FMinuteResetGSM_Cfg",
                                 "FSecondResetGSM_Cfg"};

}  // namespace

bool TFrmParams::ReadGsmStep(TCfgRun& run) {
  if (FMeter->HasGsm == 0) return true;
  TStepReporter steps = FChannels->StepReporter();
  return CheckObjectResult(run, FMeter->ReadGsmSettings(run.Error, &steps), true);
}

bool TFrmParams::WriteGsmBlock(TCfgRun& run) {
  if (Model->Pair(Row(QStringLiteral("vgcGSM_Cfg")).Pair).Mark == 2) return true;
  const TSchZovSc& m = *FMeter;
  const auto value = [this](const char* name) { return GetRowValue(QString::fromLatin1(name)); };
  const auto fits = [this](const char* name, double max) { return CheckFits(Row(QString::fromLatin1(name)), 0, max); };

  const bool meterActive = value("FActiveGSM").toBool();
  const bool profileActive = value("FActiveGSM_Cfg").toBool();
  const auto meterTimeout = static_cast<std::uint32_t>(value("FTimeOutDataGSM").toLongLong());
  const auto profileTimeout = static_cast<std::uint32_t>(value("FTimeOutDataGSM_Cfg").toLongLong());
  const bool switchOn = profileActive && !meterActive;
  const bool switchOff = meterActive && !profileActive;
  const bool timeoutChanged = meterTimeout != profileTimeout;
  bool restartNeeded = switchOn || timeoutChanged;
  const bool modemSettings = (meterActive && !switchOff) || switchOn;

  // Every value that travels is checked before the first write: a list text that names no item and
  // no code is refused, never sent as some other code.
  if (!fits("FTimeOutDataGSM_Cfg", 4294967295.0) || !fits("FDelayGSM_Cfg", 65535)) return false;
  for (const char* row : ResetRows)
    if (!fits(row, 255)) return false;
  std::optional<int> protocol;
  if (m.HasChannelParams != 0) {
    protocol = ListCode(Row(QStringLiteral("FProtoGSM_Cfg")), 0xFF);
    if (!protocol) return false;
  }
  // The modem's list rows travel with its settings only, and only while shown.
  std::optional<int> channelType;
  std::optional<int> dialMode;
  const auto modemCode = [&](const char* name, std::optional<int>& code) {
    const TCfgRow row = Row(QString::fromLatin1(name));
    if (!modemSettings || !Model->Pair(row.Pair).Visible) return true;
    code = ListCode(row, 0xFF);
    return code.has_value();
  };
  if (!modemCode("FTypeChGSM_Cfg", channelType) || !modemCode("FModeDialGSM_Cfg", dialMode)) return false;

  // The module's switch and time-out, decided before anything is sent.
  TGsmChannelSettings record;
  bool sendRecord = false;
  TGsmSettings settings = m.GsmParams.GsmSettings;
  bool sendSettings = false;
  bool moduleOn = m.GsmParams.GsmSettings.Enabled();
  if (m.HasChannelParams != 0) {
    record.Timeout = switchOff ? meterTimeout : profileTimeout;
    record.Protocol = static_cast<std::uint8_t>(*protocol);
    record.Speed = switchOff ? 0 : switchOn ? 10 : m.GsmChannelSettings.Speed;
    // The line format is the meter's own: the profile's format rows are not taken.
    record.Format = static_cast<std::uint8_t>((value("FCountInfoBitGSM").toInt() & 0x03) |
                                              (value("FCountStopBitGSM").toInt() & 0x01) << 2 |
                                              (value("FParityGSM").toInt() & 0x07) << 3);
    record.Delay = static_cast<std::uint16_t>(value("FDelayGSM_Cfg").toLongLong());
    sendRecord = record.Encode() != m.GsmChannelSettings.Encode();
    if (sendRecord && !switchOff) restartNeeded = true;
    // The module reads as on while its channel has a speed.
    moduleOn = record.Speed != 0;
  } else if (m.DevInfo.GetFamily() != 7 && (timeoutChanged || switchOn || switchOff)) {
    // The flag bits other than the switch are the meter's own and go back as they came.
    settings.Timeout = profileTimeout;
    settings.SetEnabled(profileActive);
    sendSettings = true;
    moduleOn = profileActive;
  }
  // The restart reads the module again: the later blocks see it as this write leaves it.
  if (restartNeeded) run.GsmModuleOn = moduleOn;
  // The modem's restart waits for the meter: a rehearsal stops here.
  if (run.Rehearsal) return true;

  TDrvZOVSC& driver = *m.Driver;
  if (!SendStep(run, sendRecord, ModuleStep,
                [&] { return driver.WriteGsmChannelParams(run.Target, record, run.Error); }) ||
      !SendStep(run, sendSettings, ModuleStep,
                [&] { return driver.WriteGsmParams(run.Target, settings, run.Error); }))
    return false;

  if (restartNeeded) {
    BlockProgress(run, QStringLiteral("Конфигурирование интерфейсов связи"),
                  QStringLiteral("Перезагрузка модема GSM..."), RestartSeconds);
    for (int i = 0; i < RestartSeconds; ++i) {
      FChannels->StepProgress(QStringLiteral("Инициализация модема GSM осталось ") +
                              QString::number(RestartSeconds - i) + QStringLiteral(" сек"));
      if (!driver.Delay(1000)) {
        FChannels->EndProgress();  // the user cancelled: no box
        return false;
      }
    }
    FChannels->StepProgress(QStringLiteral("Запрос данных модуля GSM"));
    TStepReporter steps = FChannels->StepReporter();
    if (!CheckObjectResult(run, FMeter->ReadGsmSettings(run.Error, &steps), true)) return false;
    run.GsmModuleOn = FMeter->GsmParams.GsmSettings.Enabled();
    FillGsmRows();
  }

  if (!modemSettings) return true;
  BlockProgress(run, QStringLiteral("Запись параметров GSM модуля..."),
                QStringLiteral("Запись параметров GSM модуля..."), 12);
  // The meter rows show the modem as read, again after a restart; a code without an item as its
  // number.
  const auto differs = [this](const std::optional<int>& code, const char* meterRow) {
    if (!code) return false;
    const int item = GetRowValue(QString::fromLatin1(meterRow)).toInt();
    return *code != (item >= 0 ? item : Model->Value(Row(QString::fromLatin1(meterRow))).toString().toInt());
  };
  if (!SendStep(run, differs(channelType, "FTypeChGSM"), QStringLiteral("Тип канала GSM"), [&] {
        return driver.WriteGsmModuleChannelType(run.Target, run.Error, static_cast<std::uint8_t>(*channelType));
      }))
    return false;
  if (!SendStep(run, differs(dialMode, "FModeDialGSM"), QStringLiteral("Режим дозвона"), [&] {
        return driver.WriteGsmModuleConnectionType(run.Target, run.Error, static_cast<std::uint8_t>(*dialMode));
      }))
    return false;

  std::uint32_t reset = 0;
  for (const char* row : ResetRows) reset = reset << 8 | static_cast<std::uint32_t>(value(row).toLongLong());
  if (!SendStep(run, reset != FMeter->GsmParams.ResetTimeout.Packed(), QStringLiteral("Период по сбросу"),
                [&] { return driver.WriteGsmModuleResetTimeout(run.Target, run.Error, reset); }))
    return false;

  QString phones[TPhoneBook::Count];
  bool phonesDiffer = false;
  for (int i = 0; i < TPhoneBook::Count; ++i) {
    phones[i] = GetRowValue(QStringLiteral("FPhoneNumber%1GSM_Cfg").arg(i + 1)).toString();
    phonesDiffer = phonesDiffer || phones[i] != FMeter->GsmParams.PhoneBook.Phones[i];
  }
  return SendStep(run, phonesDiffer, QStringLiteral("Телефонная книга"),
                  [&] { return driver.WriteGsmModulePhoneBook(run.Target, run.Error, phones); });
}
