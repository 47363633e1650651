#pragma once
// The tariff interval dialog. Not built yet: it shows its caption and says so. Shown modally, it is closed
// with Cancel.

#include <QDialog>

class TSetTarifForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSetTarifForm(QWidget* parent = nullptr);
};

extern TSetTarifForm* SetTarifForm;
