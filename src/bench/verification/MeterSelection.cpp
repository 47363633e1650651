#include "bench/verification/MeterSelection.h"

#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"

namespace verification {

TChannelZovSc* ChannelOfBoundMeter(const TAllChannelsZovSc& channels, const TSchZovSc* meter) {
  if (meter == nullptr) return nullptr;
  for (const auto& channel : channels.Channels)
    if (&channel->Driver == meter->Driver) return channel.get();
  return nullptr;
}

void MakeMeterCurrent(TAllChannelsZovSc& channels, TSchZovSc* meter) {
  channels.CurrentChannel = ChannelOfBoundMeter(channels, meter);
  channels.CurrentMeter = meter;
}

}  // namespace verification
