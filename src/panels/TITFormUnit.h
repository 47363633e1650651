#pragma once
// The telemetry panel. Not built yet: it shows its caption and says so.

#include <QString>

#include "shell/ScrollWindow.h"

class TTITForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TTITForm(QWidget* parent = nullptr);

  /// What the settings file keeps of the open dialog until the panel's controls are built.
  struct TOpenDialogValues {
    QString FileName;
  };
  /// The telemetry parameter file.
  TOpenDialogValues OpenDialog1;
};

extern TTITForm* TITForm;
