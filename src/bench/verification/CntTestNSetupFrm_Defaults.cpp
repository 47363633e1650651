// The default parameters after verification: the configuration editor is driven for each bound
// meter as the operator would drive it (read the meter, load the default profile, write it), shown
// beside the bench form and hidden again. Each meter keeps its own network address.
#include <QAction>

#include "bench/CntTestNSetupFrm.h"
#include "editors/FrmCounterParams.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"

TChannelZovSc* TCntTestNSetupForm::ChannelOfMeterInTree(const TSchZovSc* meter) const {
  return FindMeterChannel ? FindMeterChannel(meter) : FindChannelOfMeter(MainForm, meter);
}

bool TCntTestNSetupForm::WriteDefaultParameters() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return true;
  channels->EndProgress();
  const QString path = TFrmParams::ProfileFolder() + TFrmParams::DefaultProfileName();
  TFrmParams* editor = FrmParams;
  for (unsigned i = 0; TSchZovSc* meter = GetBoundMeter(i); ++i) {
    if (editor == nullptr) break;
    const QString address = QString::number(meter->Address);
    TChannelZovSc* channel = ChannelOfMeterInTree(meter);
    if (channel == nullptr) {
      LogError(QStringLiteral("Не удалось определить канал для счетчика") + address, true);
      continue;
    }
    const QString meterText = QStringLiteral("Счетчик ") + address + QStringLiteral(" на канале ") +
                              QString::number(channel->Driver.GetComPort());
    AddLog(meterText, true, clGreen);
    channels->CurrentChannel = channel;
    channels->CurrentMeter = meter;

    AddLog(QStringLiteral("Открываем канал для подключения к счетчику"), true, clBlue);
    if (!channels->OpenCurrentChannel()) {
      LogError(QStringLiteral("Не удалось открыть канал связи со счетчиком ") + address + QStringLiteral("\r\n"), true);
      continue;
    }
    AddLog(QStringLiteral("Подключаемся к счетчику"), true, clBlue);
    QString message;
    if (meter->OpenSession(message, true) != 0) {
      channels->EndProgress();
      const QString text = QStringLiteral("Не удалось открыть сеанс обмена со счетчиком\n") + message;
      LogError(text, true);
      Prompt().Warn(QStringLiteral("Предупреждение!"), text, this);
      continue;
    }

    AddLog(QStringLiteral("Открываем окно конфигурирвоания параметров"), false, clWindowText);
    editor->SetBenchContext(channels, true);
    editor->show();
    AddLog(QStringLiteral("Читаем текущую конфигурацию счетчика..."), false, clWindowText);
    editor->ReadConfigFromMeter(nullptr, true);
    if (editor->actWriteConfigToCounter->isEnabled()) {
      AddLog(QStringLiteral("Читаем файл конфигурации параметров по-умолчанию: \n\t") + path, false, clWindowText);
      if (editor->LoadOrSaveConfigFile(path, TCfgFileDirection::Load)) {
        AddLog(QStringLiteral("Записываем конфигурацию параметров по-умолчанию в счетик..."), false, clWindowText);
        if (editor->WriteConfigToMeter(nullptr, false))
          AddLog(QStringLiteral("Конфигурирование завершено успешно: ") + meterText, true, clGreen);
        else
          LogError(QStringLiteral("Не удалось записать конфигурацию параметров по-умолчанию в счетчик: ") + meterText,
                   true);
      } else {
        LogError(QStringLiteral("Не удалось прочитать файл конфигурации параметров по-умолчанию: \n\t") + path, true);
      }
    } else {
      LogError(QStringLiteral("Не удалось считать текущую конфигурацию со счетчика ") + meterText +
                   QStringLiteral("\r\n"),
               true);
    }
    AddLog(QStringLiteral("Закрываем окно конфигурирования параметров"), false, clWindowText);
    editor->ResetView();
    editor->hide();
  }
  return true;
}
