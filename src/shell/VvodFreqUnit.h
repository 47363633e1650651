#pragma once
// The one-value input dialog. Not built yet: it shows its caption and says so. Shown modally, it is closed
// with Cancel.

#include <QDialog>

class TVvodFreqForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVvodFreqForm(QWidget* parent = nullptr);
};

extern TVvodFreqForm* VvodFreqForm;
