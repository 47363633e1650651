// The frame of the one-shot jobs: progress run, session and boxes.

#include "model/Allchannels_JobRun.h"

#include "driver/Drvzovsc.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/MeterFrame.h"

namespace one_shot {

bool IsCancel(int result, const QString& message) {
  return result == drv_result::Cancelled || message.contains(OperationCancelledText);
}

TJobRun::TJobRun(TAllChannelsZovSc& list, TSchZovSc& meter, int maximum) : list_(list), meter_(meter) {
  list_.BeginProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"),
                      maximum);
}

TJobRun::~TJobRun() {
  End();
}

void TJobRun::End() {
  if (!running_) return;
  running_ = false;
  list_.EndProgress();
}

void TJobRun::EndForBox() {
  running_ = false;
  list_.EndFailedProgress();
}

bool TJobRun::OpenSession(QString& message) {
  if (meter_.OpenSession(message, true) == 0) return true;
  return Fail(QStringLiteral("Не удалось открыть сеанс со счетчиком : "), message);
}

bool TJobRun::Fail(const QString& prefix, const QString& message, const QString& caption) {
  EndForBox();
  Prompt().Warn(caption, prefix + message);
  return false;
}

bool TJobRun::FailRead(const QString& message, const QString& caption) {
  EndForBox();
  if (!message.contains(OperationCancelledText)) Prompt().Warn(caption, message);
  return false;
}

bool TJobRun::CloseSession(QString& message) {
  const int result = meter_.CloseSession(message, true);
  if (result == 0) {
    End();
    return true;
  }
  EndForBox();
  Prompt().Warn(ExchangeCaption, QStringLiteral("Не удалось закрыть сеанс со счетчиком : ") + message);
  return false;
}

bool TJobRun::Pause(int ms, QString& message) {
  if (Drv().Delay(ms)) return true;
  // The pause ends early only on the user's cancel or when the line is gone.
  message = Drv().IsActive() ? OperationCancelledText : TBaseSchZovSc::ChannelMissingText();
  return false;
}

void StoreEnergy(TIntervalData& values, const TEnergyQuad& energy) {
  values.APlus = energy.APlus();
  values.AMinus = energy.AMinus();
  values.RPlus = energy.RPlus();
  values.RMinus = energy.RMinus();
}

int ReadSoftwareVersion(TSchZovSc& meter, QString& message) {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  const int result = meter.Driver->ReadSoftwareVersion(meter.Address, message, major, minor);
  if (result != 0) return result;
  meter.FirmwareMajor = major;
  meter.FirmwareMinor = minor;
  return 0;
}

}  // namespace one_shot
