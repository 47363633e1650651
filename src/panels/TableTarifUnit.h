#pragma once
// The tariff schedule panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TTableTarifForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TTableTarifForm(QWidget* parent = nullptr);
};

extern TTableTarifForm* TableTarifForm;
