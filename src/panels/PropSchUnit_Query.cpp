// The meter properties panel's query, and the trap-journal information read that a family-7
// meter's query adds in the reprogramming mode.

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "panels/PropSchUnit.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace {

const QString TrapJournalCaption = QStringLiteral("Запрос журнала ловушек Q-92");

}  // namespace

bool TPropSchForm::QueryMeterProperties() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return false;
  // The read decides whether the panel shows a box of its own: the session steps show theirs.
  bool readFailed = false;
  const bool trapInfo = channels->ReprogrammingMode;
  TMeterExchange exchange{QueryWaitCaption, OpenSessionStepText, 19,
                          [&](TSchZovSc& meter, QString& error, TStepReporter& steps) {
                            if (!meter.ReadParameters(error, &steps)) {
                              readFailed = true;
                              return false;
                            }
                            // Its failure has shown its box and ended the run; the session still
                            // closes.
                            if (trapInfo && meter.DevInfo.GetFamily() == 7)
                              QueryTrapJournalInfo(meter, meter.trapJournalInfo);
                            return true;
                          }};
  QString error;
  const bool done = RunMeterExchange(*channels, exchange, error);
  if (done || readFailed) ShowMeterProperties();
  if (readFailed && !IsCancelledText(error))
    Prompt().Warn(QStringLiteral("Запрос параметров счетчика"), error, this);
  return done;
}

bool TPropSchForm::QueryTrapJournalInfo(std::uint8_t (&info)[12]) {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || channels->CurrentMeter == nullptr) return false;
  return QueryTrapJournalInfo(*channels->CurrentMeter, info);
}

bool TPropSchForm::QueryTrapJournalInfo(TSchZovSc& meter, std::uint8_t (&info)[12]) {
  TAllChannelsZovSc* channels = GetChannels();
  // The meter's own channel driver: the selection may move while a request waits.
  TDrvZOVSC* driver = meter.Driver;
  if (channels == nullptr || driver == nullptr) return false;
  const auto fail = [&](const QString& text) {
    channels->EndProgress();
    if (!text.isEmpty()) Prompt().Warn(TrapJournalCaption, text, this);
    return false;
  };
  QString message;
  std::uint8_t version = 0;
  if (driver->ReadTrapJournalApiVersion(meter.Address, message, version) != 0)
    return fail(IsCancelledText(message)
                    ? QString()
                    : QStringLiteral("Счетчик не поддерживает чтение журнала ловушек! ") + message);
  if (version != 0)
    return fail(QStringLiteral("Ошибка! Версия API ") + QString::number(version) +
                QStringLiteral(" не поддерживается."));
  // Into a copy: a failed read leaves the block the meter gave last time.
  std::uint8_t block[12] = {};
  if (driver->ReadTrapJournalInfo(meter.Address, message, 0, block) != 0)
    return fail(QStringLiteral("Ошибка! ") + message);
  std::copy(std::begin(block), std::end(block), std::begin(info));
  return true;
}
