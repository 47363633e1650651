#pragma once
// The parameter dialog. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TSetPrmForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TSetPrmForm(QWidget* parent = nullptr);
};

extern TSetPrmForm* SetPrmForm;
