#pragma once
// The meter state text window. Not built yet: it shows its caption and says so. Shown modally, it is closed
// with Cancel.

#include <QDialog>

class TViewSostSchForm : public QDialog {
  Q_OBJECT

 public:
  explicit TViewSostSchForm(QWidget* parent = nullptr);
};

extern TViewSostSchForm* ViewSostSchForm;
