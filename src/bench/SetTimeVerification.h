#pragma once
// The time settings dialog of the bench. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TSetTimeVerificationForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TSetTimeVerificationForm(QWidget* parent = nullptr);
};

extern TSetTimeVerificationForm* SetTimeVerificationForm;
