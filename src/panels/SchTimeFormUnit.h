#pragma once
// The meter time panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TSchTimeForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TSchTimeForm(QWidget* parent = nullptr);
};

extern TSchTimeForm* SchTimeForm;
