#pragma once
// The power-quality panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TPKEForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TPKEForm(QWidget* parent = nullptr);
};

extern TPKEForm* PKEForm;
