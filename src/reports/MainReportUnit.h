#pragma once
// The report query dialog. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TMainReportForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TMainReportForm(QWidget* parent = nullptr);
};

extern TMainReportForm* MainReportForm;
