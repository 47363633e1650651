#pragma once
// The meter search-and-add dialog. Not built yet: it shows its caption and says so; shown
// modally, it is closed with Cancel. It keeps the channel list the main window hands it.

#include <QDialog>

#include "shell/HostedPanels.h"

class TAddSchForm : public QDialog, public TChannelListUser {
  Q_OBJECT

 public:
  explicit TAddSchForm(QWidget* parent = nullptr);

  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* GetChannels() const { return Channels; }

 private:
  TAllChannelsZovSc* Channels = nullptr;
};

extern TAddSchForm* AddSchForm;
