#pragma once
// The frame every one-shot job of the channel list runs in: its progress run, its session and its
// boxes. The run is begun when the frame is made and ended when it goes, so that no return and no
// exception leaves the progress window up and the owner control disabled.

#include <QString>

#include "driver/EnergyRecords.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/StepReporter.h"

namespace one_shot {

inline const QString ExchangeFailedPrefix = QStringLiteral("Ошибка при обмене : ");

class TJobRun {
 public:
  /// Begins the run: caption "Идёт опрос счетчика", text "Открытие сеанса обмена", `maximum` steps.
  TJobRun(TAllChannelsZovSc& list, TSchZovSc& meter, int maximum);
  /// Ends the run when the job has not.
  ~TJobRun();
  TJobRun(const TJobRun&) = delete;
  TJobRun& operator=(const TJobRun&) = delete;

  TAllChannelsZovSc& List() { return list_; }
  TSchZovSc& Meter() { return meter_; }
  /// The meter's driver; there is one once the session is open.
  TDrvZOVSC& Drv() { return *meter_.Driver; }
  int Family() const { return meter_.DevInfo.GetFamily(); }

  /// Opens the session with the session's own box; a failure ends the run and adds the job's box.
  /// Every failure ends the run whole, a caller's held run too, before its box comes.
  bool OpenSession(QString& message);
  /// A failed step: ends the run and shows prefix + message under the caption. Returns false.
  bool Fail(const QString& prefix, const QString& message, const QString& caption = ExchangeCaption);
  /// A failed meter-object read: ends the run and shows the message alone, nothing when the user
  /// cancelled it. Returns false.
  bool FailRead(const QString& message, const QString& caption);
  /// Closes the session with its own box and ends the run; a failure adds the job's box.
  bool CloseSession(QString& message);
  /// The short pause before closing: false, with the reason in `message`, when the user cancelled
  /// it or the line went.
  bool Pause(int ms, QString& message);
  /// Ends the run once.
  void End();

 private:
  /// A failure: the run ends whole, also inside a caller's held run, before the box comes.
  void EndForBox();

  TAllChannelsZovSc& list_;
  TSchZovSc& meter_;
  bool running_ = true;
};

/// True for the user's cancel: the result 17 or a text that says so.
bool IsCancel(int result, const QString& message);

// Steps several jobs share.

/// The four energy values of an answer into a record; its time is not touched.
void StoreEnergy(TIntervalData& values, const TEnergyQuad& energy);
/// The software version into FirmwareMajor and FirmwareMinor; the driver's result code and text.
int ReadSoftwareVersion(TSchZovSc& meter, QString& message);

}  // namespace one_shot
