#pragma once
// The meter network-address dialog. Not built yet: it shows its caption and says so. Shown modally, it is
// closed with Cancel.

#include <QDialog>

class TAddSchByAdrForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAddSchByAdrForm(QWidget* parent = nullptr);
};

extern TAddSchByAdrForm* AddSchByAdrForm;
