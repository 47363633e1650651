#pragma once
// Making a bound meter the channel list's current meter, as the operator's click in the tree
// would: level checks, their dialog and the channel operations work on the current meter.

class TAllChannelsZovSc;
class TChannelZovSc;
class TSchZovSc;

namespace verification {

/// The channel of the list whose driver the meter talks through; none when no channel has it.
TChannelZovSc* ChannelOfBoundMeter(const TAllChannelsZovSc& channels, const TSchZovSc* meter);
/// The meter and its channel become the list's current meter and channel.
void MakeMeterCurrent(TAllChannelsZovSc& channels, TSchZovSc* meter);

}  // namespace verification
