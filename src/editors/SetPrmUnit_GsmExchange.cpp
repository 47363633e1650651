// The parameter dialog's "Канал GSM" exchanges: the query of the GSM settings, the write of the
// channel, the module settings, the TCP/IP server and the GPRS time-out, and the modem restart.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "driver/ConnRecords.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "platform/KeptValue.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "protocol/MeterFrame.h"
#include "shell/Progressunit.h"

namespace {

const QString ModemStepText = QStringLiteral("Запись параметров в модем GSM");
constexpr int ModemStartUpSeconds = 30;
/// The speed code that switches the GSM channel on whatever the speed list shows.
constexpr std::uint8_t SwitchOnSpeed = 10;

}  // namespace

bool TSetPrmForm::QueryGsmSettings() {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  const bool from477 = m.IsDeviceTestVersionFrom4_77();
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!FChannels->OpenCurrentChannel()) return false;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  FChannels->BeginProgress(QStringLiteral("Чтение параметров счетчика"), QStringLiteral("Открытие сеанса обмена"), 12);
  QString error;
  const auto fail = [&](const QString& report) {
    FChannels->EndProgress();
    if (!IsCancelledText(error)) Prompt().Warn(ExchangeCaption, report + error, this);
    return false;
  };
  if (m.OpenSession(error, true) != 0) return fail(QStringLiteral("Не удалось открыть сеанс со счетчиком : "));
  TStepReporter reporter = FChannels->StepReporter();
  if (!m.ReadGsmSettings(error, &reporter)) return fail(QStringLiteral("Не удалось считать параметры GSM: "));
  if (from477 && m.GsmParams.GsmSettings.Enabled()) {
    TDrvZOVSC& driver = *m.Driver;
    TTcpServerSettings server;
    if (driver.ReadTcpServerParams(m.Address, error, server) != 0)
      return fail(QStringLiteral("Не удалось считать параметры TCP/IP сервера "));
    m.TcpServerSettings.Value = server;
    std::uint32_t ip = 0;
    if (driver.ReadServerIpAddress(m.Address, error, ip) != 0)
      return fail(QStringLiteral("Не удалось считать IP сервера "));
    m.ServerIpSettings.Value = ip;
    std::uint8_t minutes = 0;
    const int result = driver.ReadGsmModuleGprsTimeout(m.Address, minutes, error);
    if (result == drv_result::NoAnswer) {
      m.HasGprsTimeout = 0;
    } else if (result != 0) {
      return fail(QStringLiteral("Не удалось считать тайм-аут GPRS "));
    } else {
      m.GsmGprsTimeout = minutes;
    }
  }
  if (m.CloseSession(error, true) != 0) return fail(QStringLiteral("Не удалось закрыть сеанс со счетчиком : "));
  FChannels->EndProgress();
  return true;
}

void TSetPrmForm::QueryGSMButtonClick() {
  QueryGsmSettings();
  FillFromMeter();
}

void TSetPrmForm::SaveGSMButtonClick() {
  if (FMeter == nullptr || FChannels == nullptr) return;
  TSchZovSc& m = *FMeter;
  if (m.NeedsParameterReread()) return;
  if (m.GsmParams.ModuleReadTime == 0 && !QueryGsmSettings()) return;
  const TParamsGSM& gsm = m.GsmParams;
  const bool enabled = EnableGSMCheckBox->isChecked();
  const bool wasEnabled = gsm.GsmSettings.Enabled();
  const bool switchingOn = !wasEnabled && enabled;
  const bool switchingOff = wasEnabled && !enabled;

  // The port is checked before anything is sent whenever this write will reach it, so that a bad
  // text cannot stop the write half way through the module settings.
  std::uint32_t port = gsm.ServerPort;
  if (!switchingOn && !switchingOff && gsm.ReadTime != 0 && IPPortEdit->isEnabled()) {
    std::int32_t parsed = 0;
    if (!ParseIntParam(QStringLiteral("Порт"), IPPortEdit->text(), parsed)) return;
    if (parsed < 0 || parsed > 65535) {
      Prompt().Warn(QStringLiteral("Проверка данных"), QStringLiteral("Порт должен быть в диапазоне от 0 до 65535!"),
                    this);
      return;
    }
    port = static_cast<std::uint32_t>(parsed);
  }

  const bool from477 = m.IsDeviceTestVersionFrom4_77();
  if (TSchZovSc::RequiresAccessLevelForSettings(&m) && !FChannels->EnsureAccessLevel(1)) return;
  const auto timeout = static_cast<std::uint32_t>(
      enabled ? TKeptValue::Written(*seTimeOutDataGSM, seTimeOutDataGSM->value()) : 0);
  if (!StartRun(QStringLiteral("Установка параметров"), QStringLiteral("Установка параметра активности канала GSM"),
                1))
    return;
  TDrvZOVSC& driver = *m.Driver;
  bool changed = switchingOn || (!switchingOff && timeout != gsm.GsmSettings.Timeout);
  if (m.HasChannelParams != 0) {
    TGsmChannelSettings record;
    record.Timeout = timeout;
    record.Delay = static_cast<std::uint16_t>(seDelayGSM->value());
    record.Protocol =
        static_cast<std::uint8_t>(TKeptValue::Written(*cbProtoGSM, std::max(0, cbProtoGSM->currentIndex())));
    record.Speed = switchingOn ? SwitchOnSpeed
                   : switchingOff ? 0
                                  : setprm_tabs::WrittenSpeed(cbSpeedGSM);
    record.Format = GsmFormatLists().Written();
    if (record.Encode() != m.GsmChannelSettings.Encode()) {
      if (driver.WriteGsmChannelParams(m.Address, record, FError) != 0) {
        Fail(FError);
        return;
      }
      Step(ModemStepText);
      m.GsmChannelSettings = record;
      changed = true;
    }
  } else if (m.DevInfo.GetFamily() != 7 && (enabled != wasEnabled || timeout != gsm.GsmSettings.Timeout)) {
    TGsmSettings settings = gsm.GsmSettings;
    settings.Timeout = timeout;
    settings.SetEnabled(enabled);
    if (driver.WriteGsmParams(m.Address, settings, FError) != 0) {
      Fail(FError);
      return;
    }
  }
  if (switchingOff) {
    FChannels->EndProgress();
    QueryGSMButtonClick();
    return;
  }
  if (changed) {
    if (!WaitModemStartUp()) {
      FChannels->EndProgress();
      return;
    }
    if (switchingOn) {
      FChannels->EndProgress();
      QueryGSMButtonClick();
      return;
    }
  }
  if (gsm.ReadTime != 0 && !WriteGsmModuleSettings(port)) return;
  if (from477) {
    TTcpServerSettings server;
    server.Port = static_cast<std::uint16_t>(TKeptValue::Written(*tcpServerPort, tcpServerPort->value()));
    server.Protocol = static_cast<std::uint8_t>(
        TKeptValue::Written(*cbTCPServerProt, std::max(0, cbTCPServerProt->currentIndex())));
    server.Enabled = cbTCPServerEnable->isChecked() ? 1 : 0;
    if (driver.WriteTcpServerParams(m.Address, server, FError) != 0) {
      Fail(FError);
      return;
    }
    Step(ModemStepText);
    if (cxtimeoutGPRS->isEnabled()) {
      m.GsmGprsTimeout =
          static_cast<std::uint8_t>(TKeptValue::Written(*cxtimeoutGPRS, cxtimeoutGPRS->value()));
      if (driver.WriteGsmModuleGprsTimeout(m.Address, m.GsmGprsTimeout, FError) != 0) {
        Fail(FError);
        return;
      }
      Step(ModemStepText);
    }
  }
  if (!CloseRun()) return;
  QueryGSMButtonClick();
}

bool TSetPrmForm::WaitModemStartUp() {
  FChannels->BeginProgress(QStringLiteral("Инициализация модема GSM"), QStringLiteral("Инициализация модема начата"),
                           ModemStartUpSeconds);
  for (int i = 0; i < ModemStartUpSeconds; ++i) {
    FChannels->SetProgress(QStringLiteral("Инициализация модема GSM осталось ") +
                               QString::number(ModemStartUpSeconds - i) + QStringLiteral(" сек"),
                           i);
    if (!FMeter->Driver->Delay(1000)) return false;
  }
  return true;
}

bool TSetPrmForm::WriteGsmModuleSettings(std::uint32_t port) {
  TSchZovSc& m = *FMeter;
  const TParamsGSM& gsm = m.GsmParams;
  TDrvZOVSC& driver = *m.Driver;
  const std::uint8_t a = m.Address;
  const auto sent = [&](int result) {
    if (result != 0) return Fail(FError);
    return true;
  };
  Step(ModemStepText);

  if (cbSMSEncoding->isEnabled()) {
    const std::uint8_t coding = cbSMSEncoding->isChecked() ? 1 : 0;
    const QString latin = QStringLiteral(
        "\nSMS, содержащее символы кириллицы и отправленное в формате латиницы будет отображаться некорректно.\n"
        "Продолжить?");
    const auto ask = [&](const QString& first) {
      if (Prompt().AskOkCancel(WarningCaption, first + latin, this) == TPromptAnswer::Ok) return true;
      FChannels->EndProgress();
      return false;
    };
    if (coding == 0 && HasCyrillic(NameTUEdit->text()) &&
        !ask(QStringLiteral("Имя точки учета содержит символы кириллицы!")))
      return false;
    if (coding == 0 && SmsTextsHaveCyrillic() && !ask(QStringLiteral("В сообщениях имеются символы из кириллицы!")))
      return false;
    // The SMS text check reads the SMS list in a session of its own and closes it.
    if (m.OpenSession(FError, true) != 0) {
      FChannels->EndProgress();
      return false;
    }
    if (!sent(driver.WriteSmsCoding(a, FError, coding))) return false;
  }
  Step(ModemStepText);
  if (cbSMSAddServiceInf->isEnabled() &&
      !sent(driver.WriteSmsServiceInfoFlag(a, FError, cbSMSAddServiceInf->isChecked() ? 1 : 0)))
    return false;
  Step(ModemStepText);
  if (cbSMSAddSpamFilterProtect->isEnabled() &&
      !sent(driver.WriteGsmModuleSmsAntiSpam(a, FError, cbSMSAddSpamFilterProtect->isChecked() ? 1 : 0)))
    return false;
  Step(ModemStepText);
  if (TpChanComboBox->isEnabled() && TpChanComboBox->currentIndex() != gsm.ChannelType &&
      !sent(driver.WriteGsmModuleChannelType(a, FError, static_cast<std::uint8_t>(TpChanComboBox->currentIndex()))))
    return false;
  Step(ModemStepText);
  if (RegConComboBox->isEnabled() && RegConComboBox->currentIndex() != gsm.ConnectionType &&
      !sent(driver.WriteGsmModuleConnectionType(a, FError, static_cast<std::uint8_t>(RegConComboBox->currentIndex()))))
    return false;
  Step(ModemStepText);
  if (IPAdrEdit->isEnabled() && IPAdrEdit->text() != gsm.ServerAddress &&
      !sent(driver.WriteGsmModuleIpAddress(a, FError, IPAdrEdit->text())))
    return false;
  Step(ModemStepText);
  if (IPPortEdit->isEnabled() && port != gsm.ServerPort && !sent(driver.WriteGsmModuleIpPort(a, FError, port)))
    return false;
  Step(ModemStepText);
  using TTextWrite = int (TDrvZOVSC::*)(std::uint8_t, QString&, const QString&);
  const struct {
    QLineEdit* edit;
    const QString& stored;
    TTextWrite write;
  } texts[] = {{PhoneCSDEdit, gsm.CsdPhone, &TDrvZOVSC::WriteGsmModuleCsdPhone},
               {LoginEdit, gsm.InternetLogin, &TDrvZOVSC::WriteGsmModuleInternetLogin},
               {PasswordEdit, gsm.InternetPassword, &TDrvZOVSC::WriteGsmModuleInternetPassword},
               {APNEdit, gsm.Apn, &TDrvZOVSC::WriteGsmModuleApn}};
  for (const auto& t : texts) {
    if (t.edit->isEnabled() && t.edit->text() != t.stored && !sent((driver.*t.write)(a, FError, t.edit->text())))
      return false;
    Step(ModemStepText);
  }
  if (std::all_of(PhoneEdits.begin(), PhoneEdits.end(), [](QLineEdit* e) { return e->isEnabled(); })) {
    QString phones[TPhoneBook::Count];
    bool differs = false;
    for (int i = 0; i < TPhoneBook::Count; ++i) {
      phones[i] = PhoneEdits[static_cast<std::size_t>(i)]->text();
      differs = differs || phones[i] != gsm.PhoneBook.Phones[i];
    }
    if (differs && !sent(driver.WriteGsmModulePhoneBook(a, FError, phones))) return false;
  }
  Step(ModemStepText);
  if (DayCSEdit->isEnabled() && HourCSEdit->isEnabled() && MinCSEdit->isEnabled() && SecCSEdit->isEnabled()) {
    const auto part = [](const QSpinBox* spin) {
      return static_cast<std::uint32_t>(TKeptValue::Written(*spin, spin->value()) & 0xFF);
    };
    const std::uint32_t packed =
        part(DayCSEdit) << 24 | part(HourCSEdit) << 16 | part(MinCSEdit) << 8 | part(SecCSEdit);
    if (packed != gsm.ResetTimeout.Packed() && !sent(driver.WriteGsmModuleResetTimeout(a, FError, packed)))
      return false;
  }
  Step(ModemStepText);
  return true;
}

void TSetPrmForm::ResetModemGSMButtonClick() {
  if (FMeter == nullptr || FChannels == nullptr) return;
  TSchZovSc& m = *FMeter;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!FChannels->OpenCurrentChannel()) return;
  if (m.OpenSession(FError, true) != 0) return;
  FChannels->BeginProgress(QStringLiteral("Сброс модема"), QStringLiteral("Сброс модема GSM"), 1);
  // A modem that restarts may not answer in time: that counts as done.
  const int result = m.Driver->ResetGsmModule(m.Address, FError);
  if (result != 0 && result != drv_result::NoAnswer) {
    Fail(FError);
    return;
  }
  FChannels->SetProgress(QStringLiteral("Сброс модема GSM"), 1);
  FChannels->EndProgress();
}
