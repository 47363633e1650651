#pragma once
// The telemetry panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TTITForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TTITForm(QWidget* parent = nullptr);
};

extern TTITForm* TITForm;
