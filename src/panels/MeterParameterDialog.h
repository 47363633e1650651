#pragma once
// What the properties panel needs of the meter parameter dialog, which lives in a later layer: the
// channel list and meter it works on, its parameter query and a modal showing. The program entry
// hands the panel the dialog that implements it; without one the panel says the dialog is not there.

class TAllChannelsZovSc;
class TSchZovSc;

class TMeterParameterDialog {
 public:
  virtual ~TMeterParameterDialog() = default;

  /// The channel list and the meter the dialog works on from now on.
  virtual void SetMeter(TAllChannelsZovSc* channels, TSchZovSc* meter) = 0;
  /// Reads the meter's parameters into the dialog; false when the read failed (it has said why).
  virtual bool QueryMeterParameters() = 0;
  /// Shows the dialog modally, invisible and enabled before it shows; returns when it closes.
  virtual void ShowParameterDialog() = 0;
};
