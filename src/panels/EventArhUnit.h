#pragma once
// The event-journal panel. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TEventArhForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TEventArhForm(QWidget* parent = nullptr);

  /// Show the four service buttons of the panel on its next showing (kept in the settings file).
  bool VisibleTestInterface = false;
};

extern TEventArhForm* EventArhForm;
