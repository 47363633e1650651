#pragma once
// The metering-chip register service dialog. Not built yet: it shows its caption and says so. Shown modally,
// it is closed with Cancel.

#include <QDialog>

class TServiceForm : public QDialog {
  Q_OBJECT

 public:
  explicit TServiceForm(QWidget* parent = nullptr);
};

extern TServiceForm* ServiceForm;
