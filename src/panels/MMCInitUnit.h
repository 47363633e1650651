#pragma once
// The flash-card initialisation dialog. Not built yet: it shows its caption and says so. Shown modally, it is
// closed with Cancel.

#include <QDialog>

class TMMCInitForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMMCInitForm(QWidget* parent = nullptr);
};

extern TMMCInitForm* MMCInitForm;
