#pragma once
// One communication channel: its meter driver and its node in the channel tree.

#include "driver/Drvzovsc.h"

class TChannelTreeNode;

class TChannelZovSc {
 public:
  /// The driver starts closed.
  TChannelZovSc();
  /// Closes and frees the driver.
  ~TChannelZovSc();
  TChannelZovSc(const TChannelZovSc&) = delete;
  TChannelZovSc& operator=(const TChannelZovSc&) = delete;

  TDrvZOVSC Driver;
  /// The channel's node in the tree ("Канал N"), through which opening and closing update its
  /// icon; null while the list has no tree.
  TChannelTreeNode* Node = nullptr;
};
