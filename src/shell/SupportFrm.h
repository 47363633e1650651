#pragma once
// The support text window. Not built yet: it shows its caption and says so. Shown modally, it is closed with
// Cancel.

#include <QDialog>

class TSupportForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSupportForm(QWidget* parent = nullptr);
};

extern TSupportForm* SupportForm;
