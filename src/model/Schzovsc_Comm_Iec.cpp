// The IEC 60870-5-101 output settings of a meter and the TU_MODBUS pulse lengths commanded through IEC.

#include "driver/Drvzovsc.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_Steps.h"
#include "model/StepReporter.h"
#include "platform/Clock.h"

namespace {

/// Names each request on the label and steps the bar after each one answered; the first failure
/// ends the read with the driver's text.
class TIecRead {
 public:
  TIecRead(QString& error, TStepReporter* steps) : error_(error), steps_(steps) {}

  void Caption(const QString& text) { meter_steps::Say(steps_, text); }
  /// True when the request succeeded.
  template <class Request>
  bool Run(Request&& request) {
    QString message;
    if (const int result = request(message); result != 0) {
      error_ = message;
      return false;
    }
    meter_steps::Step(steps_);
    return true;
  }

 private:
  QString& error_;
  TStepReporter* steps_;
};

}  // namespace

bool TSchZovSc::ReadIec101Settings(QString& error, TStepReporter* steps) {
  const int family = DevInfo.GetFamily();
  if (family != 2 && family != 7) {
    error = QStringLiteral("МЭК101 не поддерживается счетчиком!");
    return false;
  }
  if (ChannelMissing(error)) return false;
  TDrvZOVSC& drv = *Driver;
  TIecRead read(error, steps);
  read.Caption(QStringLiteral("Запрос настроек протокола МЭК101"));
  if (!read.Run([&](QString& m) { return drv.ReadIec101PollCentreAddresses(Address, m, Iec101PollCentres); }))
    return false;

  // The pulse lengths and the cyclic interval came with device test software 4.77.
  const bool newer = IsDeviceTestVersionFrom4_77();
  if (newer) {
    read.Caption(QStringLiteral("Запрос длительности короткого импульса управления TU_MODBUS через МЭК"));
    if (!read.Run([&](QString& m) { return drv.ReadTuModbusShortPulse(Address, m, TuModbusShortPulse); }))
      return false;
    read.Caption(QStringLiteral("Запрос длительности длинного импульса управления TU_MODBUS через МЭК"));
    if (!read.Run([&](QString& m) { return drv.ReadTuModbusLongPulse(Address, m, TuModbusLongPulse); }))
      return false;
  }

  for (std::uint8_t c = 0; c < Iec101Channels.size(); ++c) {
    TIec101ChannelSettings& channel = Iec101Channels[c];
    const QString number = QString::number(c);
    read.Caption(QStringLiteral("Запрос разрешения выдачи данных по каналам МЭК101 канал№") + number);
    if (!read.Run([&](QString& m) {
          return drv.ReadIecPeriodicEnergyEnable(Address, c, m, channel.PeriodicEnergyEnable);
        }))
      return false;
    read.Caption(QStringLiteral("Запрос периода выдачи данных по каналам МЭК101 канал№") + number);
    if (!read.Run([&](QString& m) {
          return drv.ReadIecPeriodicEnergyPeriod(Address, c, m, channel.PeriodicEnergyPeriod);
        }))
      return false;
    if (newer) {
      read.Caption(
          QStringLiteral("Запрос циклического интервала передачи данных общего опроса МЭК на канале № ") +
          number);
      if (!read.Run([&](QString& m) {
            return drv.ReadIecCyclicInterrogationInterval(Address, c, m, channel.CyclicInterrogationInterval);
          }))
        return false;
    }
    for (std::uint8_t k = 0; k < TIec101ChannelSettings::EventKinds; ++k) {
      read.Caption(QStringLiteral("Запрос маски события№") + QString::number(k) +
                   QStringLiteral(" по каналам МЭК101 канал№") + number);
      if (!read.Run(
              [&](QString& m) { return drv.ReadIecEventMask(Address, c, k, m, channel.EventMasks[k]); }))
        return false;
    }
  }
  Iec101ReadTime = Clock().Now();
  return true;
}
