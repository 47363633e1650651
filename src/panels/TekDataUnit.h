#pragma once
// The current-data panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TTekDataForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TTekDataForm(QWidget* parent = nullptr);

  /// What the settings file keeps of a button until the panel's controls are built.
  struct TButtonValues {
    bool Visible = false;
  };
  /// "Запросить по маске...".
  TButtonValues QByMaskButton;
};

extern TTekDataForm* TekDataForm;
