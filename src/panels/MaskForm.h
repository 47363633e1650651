#pragma once
// The 40-bit mask entry dialog of the current-data panel. Not built yet: it shows its caption and says so.
// Shown modally, it is closed with Cancel.

#include <QDialog>

class TMaskFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TMaskFrm(QWidget* parent = nullptr);
};

extern TMaskFrm* MaskFrm;
