#pragma once
// The block-size dialog of firmware transfers. Not built yet: it shows its caption and says so. Shown
// modally, it is closed with Cancel.

#include <QDialog>

class TViewSchForm : public QDialog {
  Q_OBJECT

 public:
  explicit TViewSchForm(QWidget* parent = nullptr);
};

extern TViewSchForm* ViewSchForm;
