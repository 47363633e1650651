#pragma once
// The telecontrol command parameter dialog. Not built yet: it shows its caption and says so. Shown modally,
// it is closed with Cancel.

#include <QDialog>

class TTUCmdParamForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTUCmdParamForm(QWidget* parent = nullptr);
};

extern TTUCmdParamForm* TUCmdParamForm;
