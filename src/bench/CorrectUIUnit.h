#pragma once
// The bench dialog for the true phase values. Not built yet: it shows its caption and says so. Shown modally,
// it is closed with Cancel.

#include <QDialog>

class TCorrectUIForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCorrectUIForm(QWidget* parent = nullptr);
};

extern TCorrectUIForm* CorrectUIForm;
