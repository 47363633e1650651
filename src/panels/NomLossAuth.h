#pragma once
// The nominal power-loss calculator. Not built yet: it shows its caption and says so. Shown modally, it is
// closed with Cancel.

#include <QDialog>

class TFNomLossAuto : public QDialog {
  Q_OBJECT

 public:
  explicit TFNomLossAuto(QWidget* parent = nullptr);
};

extern TFNomLossAuto* FNomLossAuto;
