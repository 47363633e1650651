#pragma once
// The holiday choice dialog of the tariff schedule. Not built yet: it shows its caption and says so. Shown
// modally, it is closed with Cancel.

#include <QDialog>

class TAddDayForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAddDayForm(QWidget* parent = nullptr);
};

extern TAddDayForm* AddDayForm;
