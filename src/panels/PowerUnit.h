#pragma once
// The load-profile panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TPowerForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TPowerForm(QWidget* parent = nullptr);

  /// What the settings file keeps of a check box until the panel's controls are built.
  struct TCheckBoxValues {
    bool Checked = false;
  };
  /// "Заполнять таблицу энергия".
  TCheckBoxValues CheckBoxVisibleEnergyTable;
};

extern TPowerForm* PowerForm;
