#pragma once
// The channel properties panel, shown while a channel node is selected. Not built yet: it shows
// its caption and says so, and keeps the channel list the main window hands it.

#include <QWidget>

#include "shell/HostedPanels.h"

class TPropChForm : public QWidget, public TChannelListUser {
  Q_OBJECT

 public:
  explicit TPropChForm(QWidget* parent = nullptr);

  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* GetChannels() const { return Channels; }

 private:
  TAllChannelsZovSc* Channels = nullptr;
};

extern TPropChForm* PropChForm;
