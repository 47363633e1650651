#pragma once
// The About box. Not built yet: it shows its caption and says so. Shown modally, it is closed with Cancel.

#include <QDialog>

class TBasalAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TBasalAboutForm(QWidget* parent = nullptr);
};

extern TBasalAboutForm* BasalAboutForm;
