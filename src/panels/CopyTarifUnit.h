#pragma once
// The tariff schedule copy dialog. Not built yet: it shows its caption and says so. Shown modally, it is
// closed with Cancel.

#include <QDialog>

class TCopyTarifForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCopyTarifForm(QWidget* parent = nullptr);
};

extern TCopyTarifForm* CopyTarifForm;
