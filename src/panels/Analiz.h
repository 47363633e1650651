#pragma once
// The monitoring chart. Not built yet: it shows its caption and says so. Shown modally, it is closed with
// Cancel.

#include <QDialog>

class TFormAnaliz : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAnaliz(QWidget* parent = nullptr);
};

extern TFormAnaliz* FormAnaliz;
