#pragma once
// The load-profile panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TPowerForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TPowerForm(QWidget* parent = nullptr);
};

extern TPowerForm* PowerForm;
