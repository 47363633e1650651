#pragma once
// The GSM modem service dialog. Not built yet: it shows its caption and says so. Shown modally, it is closed
// with Cancel.

#include <QDialog>

class TGSMForm : public QDialog {
  Q_OBJECT

 public:
  explicit TGSMForm(QWidget* parent = nullptr);
};

extern TGSMForm* GSMForm;
