#pragma once
// The update download dialog. Not built yet: it shows its caption and says so. Shown modally, it is closed
// with Cancel.

#include <QDialog>

class TConnectServer : public QDialog {
  Q_OBJECT

 public:
  explicit TConnectServer(QWidget* parent = nullptr);
};

extern TConnectServer* ConnectServer;
