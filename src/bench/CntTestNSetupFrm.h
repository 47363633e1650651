#pragma once
// The test-bench form. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TCntTestNSetupForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TCntTestNSetupForm(QWidget* parent = nullptr);
};

extern TCntTestNSetupForm* CntTestNSetupForm;
