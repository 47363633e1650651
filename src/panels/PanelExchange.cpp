// The exchange of the data panels' queries: channel, progress run, session, read, session close.

#include "panels/PanelExchange.h"

#include "model/Allchannels.h"
#include "model/StepReporter.h"
#include "protocol/DeviceCatalogueTables.h"

namespace {

/// Ends the progress run when it goes out of scope, once.
class TRunEnd {
 public:
  explicit TRunEnd(TAllChannelsZovSc& channels) : channels_(channels) {}
  ~TRunEnd() { End(); }
  TRunEnd(const TRunEnd&) = delete;
  TRunEnd& operator=(const TRunEnd&) = delete;
  void End() {
    if (!running_) return;
    running_ = false;
    channels_.EndProgress();
  }

 private:
  TAllChannelsZovSc& channels_;
  bool running_ = true;
};

}  // namespace

bool RunMeterExchange(TAllChannelsZovSc& channels, const TMeterExchange& exchange, QString& error) {
  error.clear();
  // The meter of the whole exchange: taken before anything can run the message loop.
  TSchZovSc* meter = channels.CurrentMeter;
  if (meter == nullptr || channels.CurrentChannel == nullptr) return false;
  // A meter or channel that another run holds is not reached, and no box holds that run up.
  if (channels.Holds.Refuses(channels.CurrentChannel, meter)) return false;
  if (!channels.OpenCurrentChannel()) return false;
  channels.BeginProgress(exchange.Caption, exchange.Text, exchange.Steps);
  TRunEnd run(channels);
  if (meter->OpenSession(error, true) != 0) return false;
  TStepReporter steps = channels.StepReporter();
  if (!exchange.Read(*meter, error, steps)) return false;
  const int closed = meter->CloseSession(error, true);
  run.End();
  return closed == 0;
}

bool IsCancelledText(const QString& error) {
  return error.contains(OperationCancelledText);
}
