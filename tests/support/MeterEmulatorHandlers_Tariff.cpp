// Tariff schedules of an emulated meter: month schedules (class 9 object 35), holidays (object 36).

#include <algorithm>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

bool validMonthDay(std::uint8_t month, std::uint8_t dayType) {
  return month >= 1 && month <= 12 && dayType >= 1 && dayType <= 7;
}

TEmuResult readTariffMonth(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuBytes& d = request.data;
  if (d.size() != 3 || d[0] != 2 || !validMonthDay(d[1], d[2])) return {CodeBadFormat, {}};
  const auto found = meter.setup.months.find({d[1], d[2]});
  if (found == meter.setup.months.end()) return {0, TEmuBytes(24, 0)};
  return {0, TEmuBytes(found->second.begin(), found->second.end())};
}

TEmuResult writeMonth(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuBytes& d = request.data;
  if (d.size() != 26 || !validMonthDay(d[0], d[1])) return {CodeBadFormat, {}};
  std::array<std::uint8_t, 24> packed{};
  std::copy(d.begin() + 2, d.end(), packed.begin());
  meter.setup.months[{d[0], d[1]}] = packed;
  return {};
}

TEmuResult readHoliday(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuBytes& d = request.data;
  if (d.size() != 2 || d[0] != 2) return {CodeBadFormat, {}};
  const auto count = static_cast<std::uint8_t>(meter.setup.holidays.size());
  if (d[1] >= meter.setup.holidays.size()) return {0, {count}};
  const auto& holiday = meter.setup.holidays[d[1]];
  TEmuBytes answer{count, d[1], holiday.month, holiday.day};
  answer.insert(answer.end(), holiday.packed.begin(), holiday.packed.end());
  return {0, answer};
}

TEmuResult addHoliday(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuBytes& d = request.data;
  if (d.size() != 26) return {CodeBadFormat, {}};
  auto& holidays = meter.setup.holidays;
  // A full list adds nothing: the meter reports a count of 0.
  if (holidays.size() >= meter.setup.holidayCapacity) return {0, {0, 0xFF}};
  TEmuSetupState::THoliday holiday;
  holiday.month = d[0];
  holiday.day = d[1];
  std::copy(d.begin() + 2, d.end(), holiday.packed.begin());
  holidays.push_back(holiday);
  return {0, {static_cast<std::uint8_t>(holidays.size()), static_cast<std::uint8_t>(holidays.size() - 1)}};
}

TEmuResult deleteHoliday(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuBytes& d = request.data;
  if (d.size() != 1) return {CodeBadFormat, {}};
  auto& holidays = meter.setup.holidays;
  if (d[0] == 0xFF)
    holidays.clear();
  else if (d[0] < holidays.size())
    holidays.erase(holidays.begin() + d[0]);
  return {0, {static_cast<std::uint8_t>(holidays.size())}};
}

}  // namespace

void EmuRegisterTariffHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassPrm, 35, 7}, readTariffMonth);
  emulator.SetHandler({ClassPrm, 35, 8}, writeMonth);
  emulator.SetHandler({ClassPrm, 36, 9}, readHoliday);
  emulator.SetHandler({ClassPrm, 36, 10}, addHoliday);
  emulator.SetHandler({ClassPrm, 36, 11}, deleteHoliday);
}

}  // namespace zovemu
