#pragma once
// The channel parameters dialog (its caption ends in a blank). Not built yet: it shows its caption and says
// so. Shown modally, it is closed with Cancel.

#include <QDialog>

class TConnectionParameterForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConnectionParameterForm(QWidget* parent = nullptr);
};

extern TConnectionParameterForm* ConnectionParameterForm;
