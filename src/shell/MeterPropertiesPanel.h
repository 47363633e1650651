#pragma once
// What the main window calls on the meter properties panel, which lives in a later folder: the
// change of the address by which the program reaches the selected meter, the refresh of the
// panel's access-level text and the panel's full refresh. The program entry hands the panel over through THostedPanels.

class QObject;

class TMeterPropertiesPanel {
 public:
  virtual ~TMeterPropertiesPanel() = default;

  /// Asks for a new network address of the selected meter and gives it to the meter's record
  /// (nothing is sent to the meter); `sender` is null when the main window calls it.
  virtual void ChangeAdrButtonClick(QObject* sender) = 0;
  /// Shows the selected meter's access level, and the service button only in the technological
  /// mode.
  virtual void ShowAccessLevel() = 0;
  /// Redraws the whole panel from the selected meter's object (after a report, for instance);
  /// never talks to the meter. A panel that shows only the level has nothing more to draw.
  virtual void ShowMeterProperties() {}
};
