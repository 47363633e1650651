#include "shell/IntConnect.h"

#include "shell/NotBuiltYet.h"

TConnectServer* ConnectServer = nullptr;

TConnectServer::TConnectServer(QWidget* parent) : QDialog(parent) {
  InstallNotBuiltText(this, QStringLiteral("ConnectServer"), QStringLiteral("Соединение с сервером"));
}
