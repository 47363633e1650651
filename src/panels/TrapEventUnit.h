#pragma once
// The trap-journal dialog. Not built yet: it shows its caption and says so. Shown modally, it is closed with
// Cancel.

#include <QDialog>

class TTrapEventForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTrapEventForm(QWidget* parent = nullptr);
};

extern TTrapEventForm* TrapEventForm;
