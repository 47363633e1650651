#pragma once
// The configuration editor. Not built yet: it shows its caption and says so.

#include "shell/ScrollWindow.h"

class TFrmParams : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TFrmParams(QWidget* parent = nullptr);
};

extern TFrmParams* FrmParams;
