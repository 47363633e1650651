#pragma once
// The event-journal panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TEventArhForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TEventArhForm(QWidget* parent = nullptr);
};

extern TEventArhForm* EventArhForm;
