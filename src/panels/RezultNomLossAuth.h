#pragma once
// The result dialog of the nominal-loss calculation. Not built yet: it shows its caption and says so. Shown
// modally, it is closed with Cancel.

#include <QDialog>

class TFormDialogBoxYesNoDonotAsk : public QDialog {
  Q_OBJECT

 public:
  explicit TFormDialogBoxYesNoDonotAsk(QWidget* parent = nullptr);
};

extern TFormDialogBoxYesNoDonotAsk* FormDialogBoxYesNoDonotAsk;
