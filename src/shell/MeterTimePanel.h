#pragma once
// What the main window calls on the meter time panel, which lives in a later folder: the redraw
// from the selected meter's object after an operation that changed its clock settings (the
// daylight-saving group operation). The program entry hands the panel over through THostedPanels.

class TMeterTimePanel {
 public:
  virtual ~TMeterTimePanel() = default;

  /// Redraws every read-out of the time panel from the selected meter's object; no exchange.
  virtual void ShowTimeData() = 0;
};
