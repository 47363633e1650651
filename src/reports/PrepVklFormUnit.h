#pragma once
// The commissioning-protocol input form. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TPrepVklForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TPrepVklForm(QWidget* parent = nullptr);
};

extern TPrepVklForm* PrepVklForm;
