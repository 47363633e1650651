#include "support/MeterEmulator.h"

#include <algorithm>

#include "support/MeterEmulatorPacing.h"

namespace zovemu {

struct TMeterEmulator::TPlan {
  TEmuReply reply;
  TEmuBytes line;  // what goes on the line (empty for silence)
};

TMeterEmulator::TMeterEmulator(TEmuMedium medium) : medium_(medium) {
  EmuRegisterBuiltInHandlers(*this);
  EmuRegisterMeterSetupHandlers(*this);
  EmuRegisterReadingHandlers(*this);
  EmuRegisterArchiveHandlers(*this);
  EmuRegisterCommHandlers(*this);
  EmuRegisterModbusHandlers(*this);  // after the CONN parameters, whose class 8 keys it shares
}

void TMeterEmulator::SetLineEncoder(TEmuLineEncoder encoder) {
  std::lock_guard lock(mutex_);
  encoder_ = std::move(encoder);
}

void TMeterEmulator::SetCanPacketCrcFromAddress(bool fromAddress) {
  std::lock_guard lock(mutex_);
  canPacketCrcFromAddress_ = fromAddress;
}

void TMeterEmulator::AddMeter(std::uint8_t address) {
  TEmuMeterState state;
  state.address = address;
  AddMeter(state);
}

void TMeterEmulator::AddMeter(const TEmuMeterState& state) {
  std::lock_guard lock(mutex_);
  if (TEmuMeterState* existing = Find(state.address))
    *existing = state;
  else
    meters_.push_back(state);
}

void TMeterEmulator::RemoveMeter(std::uint8_t address) {
  std::lock_guard lock(mutex_);
  std::erase_if(meters_, [address](const TEmuMeterState& meter) { return meter.address == address; });
}

std::vector<std::uint8_t> TMeterEmulator::Addresses() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint8_t> addresses;
  for (const TEmuMeterState& meter : meters_) addresses.push_back(meter.address);
  return addresses;
}

std::optional<TEmuMeterState> TMeterEmulator::Meter(std::uint8_t address) const {
  std::lock_guard lock(mutex_);
  for (const TEmuMeterState& meter : meters_)
    if (meter.address == address) return meter;
  return std::nullopt;
}

bool TMeterEmulator::UpdateMeter(std::uint8_t address, const std::function<void(TEmuMeterState&)>& change) {
  std::lock_guard lock(mutex_);
  TEmuMeterState* meter = Find(address);
  if (!meter) return false;
  change(*meter);
  meter->address = address;  // the address is the meter's key; use RemoveMeter and AddMeter to move it
  return true;
}

TEmuMeterState* TMeterEmulator::FindMovedFamily7Session(std::uint8_t address) {
  for (TEmuMeterState& meter : meters_) {
    const auto info = meter.setup.params.find(2);
    const bool family7 = info != meter.setup.params.end() && !info->second.empty() && info->second[0] == 7;
    if (family7 && meter.sessionLevel >= 0 && meter.sessionAddress == address && meter.address != address)
      return &meter;
  }
  return nullptr;
}

TEmuMeterState* TMeterEmulator::Find(std::uint8_t address) {
  for (TEmuMeterState& meter : meters_)
    if (meter.address == address) return &meter;
  return nullptr;
}

void TMeterEmulator::SetHandler(const TEmuKey& key, TEmuHandler handler) {
  std::lock_guard lock(mutex_);
  if (handler)
    handlers_[key] = std::move(handler);
  else
    handlers_.erase(key);
}

TEmuHandler TMeterEmulator::Handler(const TEmuKey& key) const {
  std::lock_guard lock(mutex_);
  const auto found = handlers_.find(key);
  return found != handlers_.end() ? found->second : TEmuHandler{};
}

void TMeterEmulator::AddRule(const TEmuMatch& match, std::vector<TEmuReply> replies, bool repeatLast) {
  std::lock_guard lock(mutex_);
  rules_.push_back(TEmuRule{match, std::move(replies), repeatLast, 0});
}

void TMeterEmulator::ClearRules() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::size_t TMeterEmulator::PendingRules() const {
  std::lock_guard lock(mutex_);
  return std::size_t(std::count_if(rules_.begin(), rules_.end(),
                                   [](const TEmuRule& rule) { return rule.used < rule.replies.size(); }));
}

int TMeterEmulator::NewConnectionId() {
  std::lock_guard lock(mutex_);
  return ++lastConnection_;
}

std::vector<TEmuAction> TMeterEmulator::Handle(const TEmuBytes& frame, int connection,
                                               const TEmuBytes& line) {
  TEmuRecord record{EmuParseRequest(frame), line, TEmuClock::now(), connection};
  TPlan plan;
  int baud = 0;
  {
    std::lock_guard lock(mutex_);
    plan = Decide(record.frame);
    baud = pacingBaud_;
  }
  const std::size_t requestBytes = line.empty() ? frame.size() : line.size();
  Record(std::move(record));
  return EmuPaceActions(ToActions(plan), requestBytes, baud);
}

void TMeterEmulator::SetPacing(int baud) {
  std::lock_guard lock(mutex_);
  pacingBaud_ = baud;
}

void TMeterEmulator::RecordUnreadable(const TEmuBytes& line, int connection, const std::string& error) {
  TEmuRecord record{TEmuFrame{}, line, TEmuClock::now(), connection};
  record.frame.error = error;
  Record(std::move(record));
}

void TMeterEmulator::Record(TEmuRecord record) {
  std::function<void(const TEmuRecord&)> observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
    requests_.push_back(record);
  }
  recorded_.notify_all();
  if (observer) observer(record);
}

void TMeterEmulator::SetObserver(std::function<void(const TEmuRecord&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

TMeterEmulator::TPlan TMeterEmulator::Decide(const TEmuFrame& request) {
  TPlan plan;
  plan.reply = TEmuReply::Meter();
  for (TEmuRule& rule : rules_) {
    const bool left = rule.used < rule.replies.size() || (rule.repeatLast && !rule.replies.empty());
    if (!left || !rule.match.Matches(request)) continue;
    plan.reply = rule.replies[std::min(rule.used, rule.replies.size() - 1)];
    ++rule.used;
    break;
  }
  const TEmuReply& reply = plan.reply;
  if (!request.parsed || reply.type == TEmuReply::EType::Silence) return plan;
  if (reply.type == TEmuReply::EType::Raw) {
    plan.line = reply.raw;
    return plan;
  }
  TEmuMeterState* meter =
      request.address == 0 ? (meters_.empty() ? nullptr : &meters_.front()) : Find(request.address);
  // A session close at the address a moved family-7 meter opened its session at; it answers from there.
  std::uint8_t answerAddress = meter ? meter->address : request.address;
  if (!meter && request.classId == 7 && request.object == 1 && request.operation == 7)
    meter = FindMovedFamily7Session(request.address);
  TEmuResult result{reply.code, reply.data};
  if (reply.type == TEmuReply::EType::Meter) {
    if (!meter) return plan;  // nobody at that address
    if (!request.crcOk) {
      result = {5, {}};
    } else if (request.kind < frame::KindOpen || request.kind > frame::KindRequest) {
      result = {1, {}};
    } else {
      const auto handler = handlers_.find({request.classId, request.object, request.operation});
      result = handler != handlers_.end() ? handler->second(*meter, request) : TEmuResult{1, {}};
    }
  }
  // On a CAN line the converter carries the address as the CAN identifier, so the CRC leaves it out.
  const bool crcFromByte1 = medium_ == TEmuMedium::Can && !(request.packet && canPacketCrcFromAddress_);
  TEmuBytes answer = Frame(request, answerAddress, result, crcFromByte1);
  EmuApplyFrameFault(answer, reply, crcFromByte1);
  if (encoder_)
    plan.line = encoder_(answer, reply);
  else
    plan.line = medium_ == TEmuMedium::Slip ? EmuSlipLine(answer, reply) : answer;
  return plan;
}

TEmuBytes TMeterEmulator::Frame(const TEmuFrame& request, std::uint8_t address, const TEmuResult& result,
                                bool crcFromByte1) const {
  // A CAN converter passes on only frames whose flags byte is 2, so answers there keep it.
  return EmuBuildAnswer(address, medium_ == TEmuMedium::Can ? frame::CanFlags : 1, frame::KindResponse,
                        request.classId, request.object, request.operation, result.code, result.data,
                        crcFromByte1);
}

std::vector<TEmuAction> TMeterEmulator::ToActions(const TPlan& plan) const {
  const TEmuReply& reply = plan.reply;
  if (plan.line.empty() && !reply.drop) return {};
  return EmuSplitIntoChunks(plan.line, reply.delayMs, reply.chunkSize, reply.chunkGapMs, reply.drop);
}

std::vector<TEmuRecord> TMeterEmulator::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t TMeterEmulator::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

bool TMeterEmulator::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return recorded_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void TMeterEmulator::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace zovemu
