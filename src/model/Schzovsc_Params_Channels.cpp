// The last request step of the parameter reads: the serial and CAN channel settings, by the
// channel parameter requests where the meter has them, else by the older speed-code requests.

#include "driver/Drvzovsc.h"
#include "model/Schzovsc_Params_Run.h"
#include "protocol/DeviceCatalogueTables.h"  // OperationCancelledText
#include "protocol/MeterFrame.h"

namespace params_read {
namespace {

// The highest speed codes the channels know; a higher one means the answer is not to be trusted.
constexpr std::uint8_t HighestSerialSpeed = 10;
constexpr std::uint8_t HighestCanSpeed = 9;

const QString CanSpeedCaption = QStringLiteral("Запрос скорости обмена канала CAN");

}  // namespace

bool TParamsRun::ReadChannelSettings() {
  const int probe = params_probe::ChannelParameters(meter_);
  if (probe == drv_result::Cancelled) return Stop(OperationCancelledText);
  return probe == drv_result::Ok ? ReadChannelsByParameters() : ReadChannelsBySpeedCodes();
}

bool TParamsRun::ReadChannelsByParameters() {
  if (meter_.HasRs485 != 0) {
    if (!Ask(QStringLiteral("Запрос конфигурации первого канала"),
             [&] { return drv_.ReadChannelParams(meter_.Address, 1, error_, meter_.Channel1Settings); }))
      return false;
  }
  meter_.Channel1SpeedIndex = meter_.Channel1Settings.Speed;
  if (meter_.HasTwoRs485 != 0) {
    if (!Ask(QStringLiteral("Запрос конфигурации второго канала"),
             [&] { return drv_.ReadChannelParams(meter_.Address, 2, error_, meter_.Channel2Settings); }))
      return false;
    meter_.Channel2SpeedIndex = meter_.Channel2Settings.Speed;
  }
  if (meter_.HasCan != 0) {
    std::uint8_t speed = 0;
    if (!Ask(CanSpeedCaption, [&] { return drv_.ReadCanSpeed(meter_.Address, error_, speed); })) return false;
    meter_.Channel2SpeedIndex = speed;
  }
  return true;
}

bool TParamsRun::ReadChannelsBySpeedCodes() {
  const bool can = meter_.HasCan != 0;
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  if ((can || meter_.HasRs485 != 0) && Family() != 7) {
    if (!Ask(QStringLiteral("Запрос скорости обмена по 1-му каналу"),
             [&] { return drv_.ReadChannelSpeed(meter_.Address, 1, error_, first); }))
      return false;
    if (first > HighestSerialSpeed) return Stop(QStringLiteral("Ошибка в индексе скорости канала 1"));
  }
  if (can || meter_.HasTwoRs485 != 0) {
    const QString caption = QStringLiteral("Запрос скорости обмена по 2-му каналу");
    Caption(caption);
    // On the family-2 meters the second channel is the CAN channel when there is one.
    const bool canRequest = can && Family() == 2;
    const int result = canRequest ? drv_.ReadCanSpeed(meter_.Address, error_, second)
                                  : drv_.ReadChannelSpeed(meter_.Address, 2, error_, second);
    if (!Check(result, canRequest ? CanSpeedCaption : caption)) return false;
    Advance();
    if (can && second > HighestCanSpeed) return Stop(QStringLiteral("Ошибка в индексе скорости канала CAN"));
    if (!can && second > HighestSerialSpeed) return Stop(QStringLiteral("Ошибка в индексе скорости RS485-2"));
  }
  meter_.Channel1SpeedIndex = first;
  meter_.Channel2SpeedIndex = second;
  return true;
}

}  // namespace params_read
