#pragma once
// The current-data panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TTekDataForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TTekDataForm(QWidget* parent = nullptr);
};

extern TTekDataForm* TekDataForm;
