#pragma once
// The meter properties panel. Of it only the access-level field, the service button and the
// change of the address by which the program reaches the meter exist so far; the rest shows that it
// is not built yet.

#include "shell/MeterPropertiesPanel.h"
#include "shell/ScrollWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TPropSchForm : public TScrollWindow, public TMeterPropertiesPanel {
  Q_OBJECT

 public:
  explicit TPropSchForm(QWidget* parent = nullptr);

  /// "Текущий уровень доступа к счетчику:" and the read-only level name of the selected meter.
  QLabel* UserLevelLabel;
  QLineEdit* UserLevelEdit;
  /// "Сервисные функции": shown only in the technological mode.
  QPushButton* ServiceButton;

  /// Shows the selected meter's access level; the service button hides outside the technological
  /// mode.
  void FormShow(QObject* sender) override;

  /// The network address dialog preset with the selected meter's address; a new address that no
  /// other meter of the channel has becomes the meter's network and session address, everything
  /// read from the meter is forgotten and its node renamed. A taken address is refused with the
  /// channel list's message. Nothing is sent to the meter.
  void ChangeAdrButtonClick(QObject* sender) override;
  /// The level name of the selected meter; the service button visible exactly in the
  /// technological mode. Nothing without a selected meter.
  void ShowAccessLevel() override;
  /// The service functions are not built yet: says so.
  void ServiceButtonClick();
};

extern TPropSchForm* PropSchForm;
