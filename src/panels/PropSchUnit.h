#pragma once
// The meter properties panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TPropSchForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TPropSchForm(QWidget* parent = nullptr);
};

extern TPropSchForm* PropSchForm;
