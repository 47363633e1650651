// The group operations on one meter: the channel switch and the counted wait the runner uses
// around every body, and the bodies of the parameter query (3), the GSM data time-out (4), the
// configuration load (7), the modem presence check (8), the modem parameter query (9) and the
// modem software version (11). Each body works on the channel list's current meter, shows its
// steps in the progress window, appends what describes a failure (and for some the result) to the
// lines the runner hands in, and shows no box of its own.

#include <QCheckBox>

#include "driver/ConnRecords.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "groupops/GrupOper.h"
#include "model/ChannelTree.h"
#include "model/ProgressView.h"
#include "model/StepReporter.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"

namespace {

constexpr std::uint8_t FastestSpeedCode = 10;  // 115200 bit/s
constexpr int CountdownSeconds = 30;

bool SameChannelSettings(const TGsmChannelSettings& a, const TGsmChannelSettings& b) {
  // Format carries data bits, stop bits and parity: seven fields in all.
  return a.Timeout == b.Timeout && a.Protocol == b.Protocol && a.Speed == b.Speed && a.Format == b.Format &&
         a.Delay == b.Delay;
}

}  // namespace

bool TFrmGrupOper::SwitchMeterChannel(bool open) {
  TChannelZovSc* channel = Channels != nullptr ? Channels->CurrentChannel : nullptr;
  if (channel == nullptr) return false;
  TDrvZOVSC& driver = channel->Driver;
  // Closed means nothing held, as for every other close of a channel.
  const auto reached = [&driver, open] { return open ? driver.IsActive() : !driver.HoldsAnything(); };
  if (reached()) return true;
  TProgressView* progress = Channels->Progress;
  const bool runBefore = progress != nullptr && !progress->OwnerEnabled();
  const bool openNow = driver.IsActive();
  const int kind = driver.GetChannelType();
  const QString kindName = kind >= 0 && kind < static_cast<int>(ChannelTypeNames.size())
                               ? ChannelTypeNames[static_cast<std::size_t>(kind)]
                               : QString::number(kind);
  const QString verb = openNow ? QStringLiteral("Закрытие") : QStringLiteral("Открытие");
  Channels->BeginProgress(verb + QStringLiteral(" канала связи"),
                          verb + QLatin1Char(' ') + QString::number(driver.GetComPort()) + QStringLiteral(" канала ") +
                              kindName,
                          1);
  // An exception of the driver goes to the runner, which ends the run.
  driver.SetActive(open);
  if (Channels->TreeView != nullptr && channel->Node != nullptr)
    Channels->TreeView->SetImage(channel->Node, driver.IsActive() ? TAllChannelsZovSc::OpenChannelImage
                                                                  : TAllChannelsZovSc::ClosedChannelImage);
  if (!reached()) {
    Channels->EndProgress();
    return false;
  }
  if (!runBefore) Channels->EndProgress();
  if (driver.IsActive() && driver.GetIdlePeriod() != 0) Channels->PollJob.SetEnabled(true);
  return true;
}

bool TFrmGrupOper::WaitSeconds(unsigned seconds) {
  TChannelZovSc* channel = Channels != nullptr ? Channels->CurrentChannel : nullptr;
  if (channel == nullptr) return true;
  const int count = static_cast<int>(seconds);
  Channels->BeginProgress(QStringLiteral("Закрытие канала связи"), QStringLiteral("Задержка"), count);
  for (int i = 0; i < count; ++i) {
    Channels->SetProgress(QStringLiteral("Осталось ") + QString::number(count - i) + QStringLiteral(" сек"), i);
    if (!channel->Driver.Delay(1000)) {
      Channels->EndProgress();
      return false;
    }
  }
  Channels->EndProgress();
  return true;
}

bool TFrmGrupOper::QueryMeterParameters(QStringList& lines) {
  if (!Channels->OpenCurrentChannel()) return false;
  TSchZovSc* meter = Channels->CurrentMeter;
  Channels->BeginProgress(QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 12);
  QString text;
  if (meter->OpenSessionQuiet(text) != 0) {
    Channels->EndProgress();
    return false;
  }
  TStepReporter steps = Channels->StepReporter();
  if (meter->ReadParametersForGroup(text, &steps)) {
    const bool closed = meter->CloseSessionQuiet(text) == 0;
    Channels->EndProgress();
    return closed;
  }
  Channels->EndProgress();
  if (!text.contains(OperationCancelledText)) lines << QStringLiteral("Запрос параметров счетчика - ") + text;
  return false;
}

bool TFrmGrupOper::CheckModemPresence(QStringList& lines) {
  if (!QueryMeterParameters(lines)) return false;
  return Channels->CurrentMeter->HasGsm != 0;
}

bool TFrmGrupOper::QueryModemParameters(QStringList& lines) {
  if (!CheckModemPresence(lines)) return false;
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!Channels->OpenCurrentChannel()) return false;
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  TSchZovSc* meter = Channels->CurrentMeter;
  Channels->BeginProgress(QStringLiteral("Чтение параметров счетчика"), QStringLiteral("Открытие сеанса обмена"), 12);
  QString text;
  if (meter->OpenSessionQuiet(text) != 0) {
    Channels->EndProgress();
    lines << ExchangeText + QStringLiteral("Не удалось открыть сеанс со счетчиком : ") + text;
    return false;
  }
  TStepReporter steps = Channels->StepReporter();
  if (!meter->ReadGsmSettings(text, &steps)) {
    Channels->EndProgress();
    lines << ExchangeText + QStringLiteral("Не удалось считать параметры GSM: ") + text;
    return false;
  }
  const std::uint16_t version = meter->GsmModuleVersion;
  if (version != 0 && meter->GsmParams.GsmSettings.Enabled())
    lines << QStringLiteral("Версия ПО модуля GSM: ") + QString::number(version & 0xFF) + QLatin1Char('.') +
                 QString::number(version >> 8);
  else
    lines << QStringLiteral("Версия ПО модуля GSM: неизвестна");
  if (meter->CloseSessionQuiet(text) != 0) {
    Channels->EndProgress();
    lines << ExchangeText + QStringLiteral("Не удалось закрыть сеанс со счетчиком : ") + text;
    return false;
  }
  Channels->EndProgress();
  return true;
}

bool TFrmGrupOper::QueryModemFirmwareVersion(QStringList& lines) {
  return QueryModemParameters(lines);
}

bool TFrmGrupOper::SetGsmDataTimeout(int minutes, QStringList& lines) {
  if (!QueryModemParameters(lines)) return false;
  TSchZovSc* meter = Channels->CurrentMeter;
  if (TSchZovSc::RequiresAccessLevelForSettings(meter) && !Channels->EnsureAccessLevel(TBaseSchZovSc::SellerLevel))
    return false;
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!Channels->OpenCurrentChannel()) return false;
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  meter = Channels->CurrentMeter;
  TDrvZOVSC& driver = *meter->Driver;
  const auto wantedTimeout = static_cast<std::uint32_t>(minutes);
  const TGsmSettings stored = meter->GsmParams.GsmSettings;
  TGsmSettings wanted = stored;
  wanted.Timeout = wantedTimeout;
  wanted.SetEnabled(true);

  Channels->BeginProgress(QStringLiteral("Установка параметров"),
                          QStringLiteral("Установка параметра активности канала GSM"), 1);
  QString text;
  if (meter->OpenSessionQuiet(text) != 0) {
    Channels->EndProgress();
    return false;
  }
  const bool switchingOn = !stored.Enabled();
  bool initialise = switchingOn || stored.Timeout != wantedTimeout;
  if (meter->HasChannelParams != 0) {
    TGsmChannelSettings channel = meter->GsmChannelSettings;
    channel.Timeout = wantedTimeout;
    if (switchingOn) channel.Speed = FastestSpeedCode;
    if (!SameChannelSettings(channel, meter->GsmChannelSettings)) {
      if (driver.WriteGsmChannelParams(meter->Address, channel, text) != 0) {
        Channels->EndProgress();
        lines << ExchangeText + text;
        return false;
      }
      Channels->SetProgress(QStringLiteral("Запись параметров в модем GSM"), 1);
      meter->GsmChannelSettings = channel;
      initialise = true;
    }
  } else if (meter->DevInfo.GetFamily() != 7 && (!stored.Enabled() || stored.Timeout != wantedTimeout)) {
    if (driver.WriteGsmParams(meter->Address, wanted, text) != 0) {
      Channels->EndProgress();
      lines << ExchangeText + text;
      return false;
    }
  }
  lines << QStringLiteral("Установлен Тайм-Аут данных для GSM ") + QString::number(minutes) + QStringLiteral("мин.");
  if (initialise) {
    Channels->BeginProgress(QStringLiteral("Инициализация модема GSM"), QStringLiteral("Инициализация модема начата"),
                            CountdownSeconds);
    for (int i = 0; i < CountdownSeconds; ++i) {
      Channels->SetProgress(QStringLiteral("Инициализация модема GSM осталось ") + QString::number(CountdownSeconds - i) +
                                QStringLiteral(" сек"),
                            i);
      if (!driver.Delay(1000)) {
        Channels->EndProgress();
        return false;
      }
    }
  }
  // The session stays open: the runner's close of the channel ends it.
  Channels->EndProgress();
  return true;
}

bool TFrmGrupOper::LoadConfiguration() {
  if (MainForm == nullptr) return true;
  MainForm->GroupConfigLoad = true;
  MainForm->ConfigCounterParamsExecuteIngrOb(nullptr);
  if (CheckBox2->isChecked() && MainForm->HostedPanels().MeterTools.ShowCopyFromMeter)
    MainForm->HostedPanels().MeterTools.ShowCopyFromMeter();
  return true;
}
