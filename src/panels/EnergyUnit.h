#pragma once
// The energy panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TEnergyForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TEnergyForm(QWidget* parent = nullptr);
};

extern TEnergyForm* EnergyForm;
