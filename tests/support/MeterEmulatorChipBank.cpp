#include "support/MeterEmulatorChipBank.h"

#include <map>
#include <mutex>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"

namespace zovemu {
namespace {

constexpr std::uint8_t ResetObject = 38;

bool isMeasurement(int code) {
  return (code >= ade::AWATTHR && code < ade::AWATTHR + 6) || (code >= ade::AIRMS && code < ade::AVRMS + 3) ||
         code == ade::TEMP;
}

std::uint32_t writtenValue(const TEmuFrame& request) {
  const TEmuBytes& d = request.data;
  return std::uint32_t(d[1]) | std::uint32_t(d[2]) << 8 | std::uint32_t(d[3]) << 16 |
         std::uint32_t(d[4]) << 24;
}

TEmuChipInputs nominalInputs(const TEmuChipScales& scales) {
  TEmuChipInputs in;
  in.volts = {scales.nominalVolts, scales.nominalVolts, scales.nominalVolts};
  in.amps = {scales.nominalAmps, scales.nominalAmps, scales.nominalAmps};
  in.roomCelsius = scales.roomCelsius;
  return in;
}

}  // namespace

struct TEmuChipBank::TImpl {
  struct TEntry {
    std::unique_ptr<TEmuChipModel> model;
    TEmuChipFeed feed;
    TEmuAdeRegisters saved{};
  };
  mutable std::mutex mutex;
  std::map<std::uint8_t, TEntry> entries;

  TEntry* Find(std::uint8_t address) {
    const auto found = entries.find(address);
    return found == entries.end() ? nullptr : &found->second;
  }
  /// The entry's inputs, the feed called outside the bank's lock.
  bool InputsOf(std::uint8_t address, TEmuChipInputs& in) const {
    TEmuChipFeed feed;
    {
      std::lock_guard hold(mutex);
      const auto found = entries.find(address);
      if (found == entries.end()) return false;
      feed = found->second.feed;
      if (!feed) in = nominalInputs(found->second.model->Scales());
    }
    if (feed) in = feed();
    return true;
  }
};

TEmuChipBank::TEmuChipBank(TMeterEmulator& emulator) : impl_(std::make_shared<TImpl>()), emulator_(emulator) {
  const std::shared_ptr<TImpl> impl = impl_;
  for (int code = 1; code <= 151; ++code) {
    if (!isMeasurement(code)) continue;
    const TEmuKey key{ClassAde, std::uint8_t(code), 1};
    TEmuHandler plain = emulator.Handler(key);
    emulator.SetHandler(key, [impl, plain, code](TEmuMeterState& meter, const TEmuFrame& request) {
      TEmuResult result = plain(meter, request);
      TEmuChipInputs in;
      if (result.code != 0 || !impl->InputsOf(meter.address, in)) return result;
      std::lock_guard hold(impl->mutex);
      TImpl::TEntry* entry = impl->Find(meter.address);
      std::uint32_t v = 0;
      if (entry && entry->model->Reading(code, meter.setup.ade, in, v))
        result.data = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
      return result;
    });
  }
  for (int code : {ade::RegCLOCK, ade::SAVECFG}) {
    const TEmuKey key{ClassAde, std::uint8_t(code), 2};
    TEmuHandler plain = emulator.Handler(key);
    emulator.SetHandler(key, [impl, plain, code](TEmuMeterState& meter, const TEmuFrame& request) {
      TEmuResult result = plain(meter, request);
      std::lock_guard hold(impl->mutex);
      TImpl::TEntry* entry = impl->Find(meter.address);
      if (result.code != 0 || !entry) return result;
      if (code == ade::RegCLOCK)  // kept at once, without a save
        entry->saved[ade::RegCLOCK] = meter.setup.ade[ade::RegCLOCK];
      else if (writtenValue(request) == 1)
        entry->saved = meter.setup.ade;
      return result;
    });
  }
  const TEmuKey reset{ClassPrm, ResetObject, 2};
  TEmuHandler plainReset = emulator.Handler(reset);
  emulator.SetHandler(reset, [impl, plainReset](TEmuMeterState& meter, const TEmuFrame& request) {
    TEmuResult result = plainReset(meter, request);
    std::lock_guard hold(impl->mutex);
    TImpl::TEntry* entry = impl->Find(meter.address);
    if (result.code != 0 || !entry) return result;
    meter.setup.ade = entry->saved;
    meter.setup.ade[ade::PoverClock] = 0;
    return result;
  });
}

TEmuChipBank::~TEmuChipBank() {
  // The handlers stay with the emulator and pass everything on from now.
  std::lock_guard hold(impl_->mutex);
  impl_->entries.clear();
}

bool TEmuChipBank::Attach(std::uint8_t address, const TEmuChipScales& scales, const TEmuChipErrors& errors) {
  auto model = std::make_unique<TEmuChipModel>(scales, errors, 1u + address);
  TEmuAdeRegisters saved{};
  const bool found = emulator_.UpdateMeter(address, [&](TEmuMeterState& meter) {
    model->Factory(meter.setup.ade);
    saved = meter.setup.ade;
  });
  if (!found) return false;
  std::lock_guard hold(impl_->mutex);
  TImpl::TEntry& entry = impl_->entries[address];
  entry.model = std::move(model);
  entry.saved = saved;
  return true;
}

void TEmuChipBank::SetFeed(std::uint8_t address, TEmuChipFeed feed) {
  std::lock_guard hold(impl_->mutex);
  if (TImpl::TEntry* entry = impl_->Find(address)) entry->feed = std::move(feed);
}

void TEmuChipBank::SetNoise(std::uint8_t address, int counts) {
  std::lock_guard hold(impl_->mutex);
  if (TImpl::TEntry* entry = impl_->Find(address)) entry->model->SetNoise(counts);
}

bool TEmuChipBank::HasModel(std::uint8_t address) const {
  std::lock_guard hold(impl_->mutex);
  return impl_->entries.count(address) != 0;
}

TEmuChipErrors TEmuChipBank::Errors(std::uint8_t address) const {
  std::lock_guard hold(impl_->mutex);
  const TImpl::TEntry* entry = impl_->Find(address);
  return entry ? entry->model->Errors() : TEmuChipErrors{};
}

TEmuChipInputs TEmuChipBank::Inputs(std::uint8_t address) const {
  TEmuChipInputs in;
  impl_->InputsOf(address, in);
  return in;
}

TEmuChipResiduals TEmuChipBank::Residuals(std::uint8_t address, const TEmuChipInputs& at) const {
  const auto meter = emulator_.Meter(address);
  std::lock_guard hold(impl_->mutex);
  const TImpl::TEntry* entry = impl_->Find(address);
  if (!meter || !entry) return {};
  return entry->model->Residuals(meter->setup.ade, at);
}

TEmuChipResiduals TEmuChipBank::Residuals(std::uint8_t address) const {
  return Residuals(address, Inputs(address));
}

double TEmuChipBank::PulsePower(std::uint8_t address, bool reactive) const {
  const TEmuChipInputs in = Inputs(address);
  const auto meter = emulator_.Meter(address);
  std::lock_guard hold(impl_->mutex);
  const TImpl::TEntry* entry = impl_->Find(address);
  if (!meter || !entry) return 0;
  return entry->model->PulsePower(meter->setup.ade, in, reactive);
}

double TEmuChipBank::ClockOutputHz(std::uint8_t address) const {
  const auto meter = emulator_.Meter(address);
  std::lock_guard hold(impl_->mutex);
  const TImpl::TEntry* entry = impl_->Find(address);
  if (!meter || !entry) return 0;
  return entry->model->ClockOutputHz(meter->setup.ade);
}

}  // namespace zovemu
