#pragma once
// The meter display settings. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TAuotMenuForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TAuotMenuForm(QWidget* parent = nullptr);
};

extern TAuotMenuForm* AuotMenuForm;
