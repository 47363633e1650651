#pragma once
// The group-operation panel. Not built yet: it shows its caption and says so, keeps the channel
// list the main window hands it, and has no meter list to refresh.

#include <QWidget>

#include "shell/HostedPanels.h"

class TFrmGrupOper : public QWidget, public TGroupPanel {
  Q_OBJECT

 public:
  explicit TFrmGrupOper(QWidget* parent = nullptr);

  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* GetChannels() const { return Channels; }
  /// The panel lists no meters yet, so there is nothing to refresh.
  void RefreshActiveMeters() override {}

 private:
  TAllChannelsZovSc* Channels = nullptr;
};

extern TFrmGrupOper* FrmGrupOper;
