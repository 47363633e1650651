#pragma once
// The time parameters dialog. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TSetTimeForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TSetTimeForm(QWidget* parent = nullptr);
};

extern TSetTimeForm* SetTimeForm;
