#include "model/RunHolds.h"

#include <algorithm>
#include <utility>

#include "platform/PumpingWait.h"

namespace {

template <class T>
bool Contains(const std::vector<const T*>& items, const T* item) {
  return item != nullptr && std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

int TRunHolds::Take(TKind kind, std::vector<const TChannelZovSc*> channels,
                    std::vector<const TSchZovSc*> meters) {
  holds_.push_back({++nextId_, kind, TPumpingWait::Innermost(), std::move(channels), std::move(meters)});
  if (kind != TKind::Exchange && OnLongRunChanged) OnLongRunChanged();
  return nextId_;
}

void TRunHolds::Release(int id) {
  const auto hold = std::find_if(holds_.begin(), holds_.end(), [id](const THold& h) { return h.Id == id; });
  if (hold == holds_.end()) return;
  const bool longRun = hold->Kind != TKind::Exchange;
  holds_.erase(hold);
  if (longRun && OnLongRunChanged) OnLongRunChanged();
}

bool TRunHolds::Holds(TKind kind) const {
  return std::any_of(holds_.begin(), holds_.end(), [kind](const THold& h) { return h.Kind == kind; });
}

bool TRunHolds::Covers(const THold& hold, const TChannelZovSc* channel, const TSchZovSc* meter) {
  return Contains(hold.Channels, channel) || Contains(hold.Meters, meter);
}

bool TRunHolds::HoldsChannel(const TChannelZovSc* channel) const {
  return std::any_of(holds_.begin(), holds_.end(),
                     [channel](const THold& h) { return Covers(h, channel, nullptr); });
}

bool TRunHolds::BenchRunHoldsMeter(const TSchZovSc* meter) const {
  return std::any_of(holds_.begin(), holds_.end(), [meter](const THold& h) {
    return h.Kind == TKind::BenchRun && Contains(h.Meters, meter);
  });
}

bool TRunHolds::Refuses(const TChannelZovSc* channel, const TSchZovSc* meter) const {
  const void* const caller = TPumpingWait::Innermost();
  return std::any_of(holds_.begin(), holds_.end(),
                     [&](const THold& h) { return h.Origin != caller && Covers(h, channel, meter); });
}
