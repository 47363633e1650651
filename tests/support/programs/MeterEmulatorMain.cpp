// zov-meter-emulator: emulated meters on a pseudo-terminal, a TCP port or as a GPRS meter, so that the
// configurator can be tried without a meter.
// The options are in Usage below (--help prints them).

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/CanConverterEmulator.h"
#include "support/MeterEmulatorProfileModel.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModemEmulator.h"

namespace {

constexpr const char* Usage = R"(usage: zov-meter-emulator <one transport> [options]
  --pty               a pseudo-terminal; prints its device path
  --lines <n>         with --pty: n pseudo-terminals (1..1000), each a separate line with its own meters
                      and its own thread; prints their paths, one a line
  --tcp <port>        listens on 127.0.0.1:<port> (0 = any free port); prints the port
  --can <type>        a CAN converter of type 0 ("МП") or 1 ("ICPCON I-7530") on a pseudo-terminal;
                      prints its path
  --modem             a dial-up / GSM modem on a pseudo-terminal whose data calls reach the meters;
                      prints its path
  --gprs <host:port>  a GPRS meter that connects to the configurator's port and keeps reconnecting; prints
                      host:port. With --modem it connects only when the modem gets the wake-up (voice)
                      call, and the modem's path is printed instead.
  --address <n>       a meter at address n (0..255); repeatable; default one meter at address 1
  --password <n>:<text>  the meter at address n opens a session at any level only with <text> (1 to 8
                      characters); without it every password is accepted
  --serial <n>:<text>    the factory number (1 to 14 characters) the meter at address n reports
  --family <n>:<0|1|2|7> the meter at address n reports a prepared identity of that family (family 2
                      with four TS inputs and two TU outputs, debounce times in 20 ms steps and
                      distinct IEC 101 poll centres, RS-485-1 at 9600 8N1; family 7 with one TU
                      output); families 0 and 1
                      take firmware by the older command set
  --modules <n>:<list>  the family-2 meter at address n (give --family n:2 too) has the modules of the
                      comma-separated list: GSM, ETHERNET, ZIGBEE, CAN, 2RS485 (in its identity),
                      LOSS, PKE (power quality), TIT (telemetry) (its modification letters) and
                      MODBUS (it stores two TS modules, numbers 5 and 13, and one TU output, number 3).
                      A family-2 identity never names PLC: a meter with PLC is of family 7, e.g.
                      --family n:7 --serial n:92000624060001, whose execution code 920006 the
                      configurator's built-in table lists with PLC and ZigBee
  --test-version <n>:<a>.<b>  the meter at address n reports test software version a.b (0..255 each)
                      instead of 4.77
  --software <n>:<a>.<b>  the meter at address n reports software version a.b (0..255 each) instead of
                      5.12 (family 0 below 0.15 cannot switch daylight saving off)
  --season-flag <n>:<0|1>  the meter at address n switches to and from daylight saving time (1, the
                      default) or not (0)
  --channel-params <n>:<0|1>  the meter at address n has the serial channel parameters (1, the default)
                      or answers "unknown request" to them (0)
  --trap <n>:<count>:<length>  the meter at address n keeps a trap journal (access version 0) of
                      <count> records (0..255) of <length> bytes (0..65535) each, lines of text
  --clock-offset <n>:<seconds>  the meter at address n keeps a running clock: the host's local time
                      plus the offset (may be negative), instead of the fixed test time
  --journal-records <n>:<count>  each of the 48 event journals of the meter at address n holds <count>
                      records (0..28)
  --holidays <n>:<count>  the meter at address n keeps <count> holidays (0..32), from 1 January on,
                      each with its own day schedule
  --verbose           one line per request on stderr
  --profile-model     the meters' load profiles and sum-of-tariffs registers from one consumption history
                      (clock 12.06.2024 14:00, history from 01.03.2024), with
    --profile-now <YYYYMMDDHH>, --profile-first <YYYYMMDDHH>  the clock and the first hour of the history
    --period <minutes>            the commercial slice period (default 30)
    --records-per-answer <n>      hour records per by-time answer (default 10)
  --baud <rate>       answers go out at the pace of a line of that speed (10 bits a byte)
  --help              this text
SIGUSR1 prints "requests <n> request-bytes <m>" (counted since the start, all lines together) on stdout.
Exactly one of --pty, --tcp, --can, --modem, --gprs (--gprs may take --modem). Ends cleanly on SIGINT or
SIGTERM (exit code 0).
)";

/// What --modules gives a meter: option bits of identity byte 23, modification bits of byte 25, and
/// Modbus modules.
struct TEmuModules {
  std::uint8_t optionBits = 0;
  std::uint8_t modificationBits = 0;
  bool modbus = false;
};

// A comma-separated list of module names into their identity bits; false for an unknown name.
bool readModules(const std::string& list, TEmuModules& modules) {
  struct TName {
    const char* name;
    std::uint8_t TEmuModules::*byte;
    std::uint8_t bit;
  };
  static const TName Names[] = {
      {"CAN", &TEmuModules::optionBits, 1 << 7},       {"GSM", &TEmuModules::optionBits, 1 << 6},
      {"2RS485", &TEmuModules::optionBits, 1 << 5},    {"ETHERNET", &TEmuModules::optionBits, 1 << 3},
      {"ZIGBEE", &TEmuModules::optionBits, 1 << 2},    {"PKE", &TEmuModules::modificationBits, 1 << 5},
      {"TIT", &TEmuModules::modificationBits, 1 << 4}, {"LOSS", &TEmuModules::modificationBits, 1 << 3}};
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string name = list.substr(at, comma - at);
    const auto found = std::find_if(std::begin(Names), std::end(Names),
                                    [&](const TName& entry) { return name == entry.name; });
    if (found != std::end(Names))
      modules.*(found->byte) |= found->bit;
    else if (name == "MODBUS")
      modules.modbus = true;
    else
      return false;
    at = comma + 1;
  }
  return true;
}

struct TOptions {
  bool pty = false;
  int lines = 1;
  std::optional<int> tcpPort;
  std::optional<int> canType;
  bool modem = false;
  std::string gprsHost;
  int gprsPort = 0;
  std::vector<int> addresses;
  /// (address, text) of --password and of --serial, in the order given.
  std::vector<std::pair<int, std::string>> passwords;
  std::vector<std::pair<int, std::string>> serials;
  /// (address, family) of --family and (address, seconds) of --clock-offset.
  std::vector<std::pair<int, int>> families;
  std::vector<std::pair<int, int>> clockOffsets;
  /// (address, module list) of --modules.
  std::vector<std::pair<int, TEmuModules>> modules;
  /// (address, (a, b)) of --test-version.
  std::vector<std::pair<int, std::pair<int, int>>> testVersions;
  /// (address, (a, b)) of --software; (address, 0 or 1) of --season-flag and --channel-params.
  std::vector<std::pair<int, std::pair<int, int>>> softwareVersions;
  std::vector<std::pair<int, int>> seasonFlags;
  std::vector<std::pair<int, int>> channelParams;
  /// (address, (count, length)) of --trap.
  std::vector<std::pair<int, std::pair<int, int>>> traps;
  /// (address, count) of --journal-records and of --holidays.
  std::vector<std::pair<int, int>> journalRecords;
  std::vector<std::pair<int, int>> holidays;
  bool verbose = false;
  bool help = false;
  bool profileModel = false;
  zovemu::TEmuProfileModelSetup profile;
  int baud = 0;
};

bool readNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || number < low || number > high) return false;
  value = int(number);
  return true;
}

// <n>:<text> with n an address and text of 1 to maxLength characters.
bool readAddressText(const std::string& argument, std::size_t maxLength, std::pair<int, std::string>& value) {
  const auto colon = argument.find(':');
  if (colon == std::string::npos || !readNumber(argument.substr(0, colon), 0, 255, value.first)) return false;
  value.second = argument.substr(colon + 1);
  return !value.second.empty() && value.second.size() <= maxLength;
}

// YYYYMMDDHH into the time's date and hour.
bool readHour(const std::string& text, zovemu::TEmuTime& time) {
  int number = 0;
  if (text.size() != 10 || !readNumber(text, 1000000000, INT_MAX, number)) return false;
  time = {number / 1000000, number / 10000 % 100, number / 100 % 100, number % 100, 0, 0, 0};
  return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 && time.hour <= 23;
}

// <n>:<number> with n an address and the number within low..high.
bool readAddressNumber(const std::string& argument, int low, int high, std::pair<int, int>& value) {
  const auto colon = argument.find(':');
  return colon != std::string::npos && readNumber(argument.substr(0, colon), 0, 255, value.first) &&
         readNumber(argument.substr(colon + 1), low, high, value.second);
}

// <n>:<a>.<b> with n an address and a, b within 0..255.
bool readAddressVersion(const std::string& argument, std::pair<int, std::pair<int, int>>& value) {
  const auto dot = argument.rfind('.');
  std::pair<int, int> addressMajor;
  int minor = 0;
  if (dot == std::string::npos || !readAddressNumber(argument.substr(0, dot), 0, 255, addressMajor) ||
      !readNumber(argument.substr(dot + 1), 0, 255, minor))
    return false;
  value = {addressMajor.first, {addressMajor.second, minor}};
  return true;
}

// The host's local time as days since 30.12.1899, the way the configurator counts it.
double localNowDays() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  // tm_gmtoff: seconds east of UTC at that instant, daylight saving included.
  return (static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff) + fraction) / 86400.0 + 25569.0;
}

// Returns an error text, empty when the arguments are good.
std::string parse(int argc, char** argv, TOptions& options) {
  int transports = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    int number = 0;
    if (option == "--help" || option == "-h") {
      options.help = true;
      return {};
    } else if (option == "--pty") {
      options.pty = true;
      ++transports;
    } else if (option == "--lines" && hasValue && readNumber(argv[i + 1], 1, 1000, number)) {
      options.lines = number;
      ++i;
    } else if (option == "--modem") {
      options.modem = true;
    } else if (option == "--can" && hasValue && readNumber(argv[i + 1], 0, 1, number)) {
      options.canType = number;
      ++transports;
      ++i;
    } else if (option == "--verbose") {
      options.verbose = true;
    } else if (option == "--tcp" && hasValue && readNumber(argv[i + 1], 0, 65535, number)) {
      options.tcpPort = number;
      ++transports;
      ++i;
    } else if (option == "--address" && hasValue && readNumber(argv[i + 1], 0, 255, number)) {
      options.addresses.push_back(number);
      ++i;
    } else if ((option == "--password" || option == "--serial") && hasValue) {
      std::pair<int, std::string> value;
      const bool password = option == "--password";
      if (!readAddressText(argv[++i], password ? 8 : 14, value))
        return option + (password ? " needs <n>:<1 to 8 characters>" : " needs <n>:<1 to 14 characters>");
      (password ? options.passwords : options.serials).push_back(value);
    } else if (option == "--family" && hasValue) {
      std::pair<int, int> value;
      if (!readAddressNumber(argv[++i], 0, 7, value) || zovemu::EmuFamilyIdentity(value.second).empty())
        return "--family needs <n>:<0, 1, 2 or 7>";
      options.families.push_back(value);
    } else if (option == "--modules" && hasValue) {
      std::pair<int, std::string> text;
      std::pair<int, TEmuModules> value;
      if (!readAddressText(argv[++i], 64, text) || !readModules(text.second, value.second))
        return "--modules needs <n>:<GSM, ETHERNET, ZIGBEE, CAN, 2RS485, LOSS, PKE, TIT or MODBUS, comma-separated>";
      value.first = text.first;
      options.modules.push_back(value);
    } else if ((option == "--test-version" || option == "--software") && hasValue) {
      std::pair<int, std::pair<int, int>> value;
      if (!readAddressVersion(argv[++i], value)) return option + " needs <n>:<a>.<b>";
      (option == "--software" ? options.softwareVersions : options.testVersions).push_back(value);
    } else if ((option == "--season-flag" || option == "--channel-params") && hasValue) {
      std::pair<int, int> value;
      if (!readAddressNumber(argv[++i], 0, 1, value)) return option + " needs <n>:<0 or 1>";
      (option == "--season-flag" ? options.seasonFlags : options.channelParams).push_back(value);
    } else if (option == "--trap" && hasValue) {
      const std::string argument = argv[++i];
      const auto colon = argument.rfind(':');
      std::pair<int, int> addressCount;
      int length = 0;
      if (colon == std::string::npos || !readAddressNumber(argument.substr(0, colon), 0, 255, addressCount) ||
          !readNumber(argument.substr(colon + 1), 0, 65535, length))
        return "--trap needs <n>:<count 0..255>:<length 0..65535>";
      options.traps.push_back({addressCount.first, {addressCount.second, length}});
    } else if ((option == "--journal-records" || option == "--holidays") && hasValue) {
      std::pair<int, int> value;
      const bool journals = option == "--journal-records";
      if (!readAddressNumber(argv[++i], 0, journals ? 28 : 32, value))
        return option + (journals ? " needs <n>:<0..28>" : " needs <n>:<0..32>");
      (journals ? options.journalRecords : options.holidays).push_back(value);
    } else if (option == "--clock-offset" && hasValue) {
      std::pair<int, int> value;
      if (!readAddressNumber(argv[++i], -315360000, 315360000, value)) return "--clock-offset needs <n>:<seconds>";
      options.clockOffsets.push_back(value);
    } else if (option == "--profile-model") {
      options.profileModel = true;
    } else if (option == "--profile-now" && hasValue && readHour(argv[i + 1], options.profile.now)) {
      ++i;
    } else if (option == "--profile-first" && hasValue && readHour(argv[i + 1], options.profile.first)) {
      ++i;
    } else if (option == "--period" && hasValue && readNumber(argv[i + 1], 5, 60, number)) {
      options.profile.commercialPeriod = number;
      ++i;
    } else if (option == "--records-per-answer" && hasValue && readNumber(argv[i + 1], 1, 100, number)) {
      options.profile.recordsPerAnswer = number;
      ++i;
    } else if (option == "--baud" && hasValue && readNumber(argv[i + 1], 300, 4000000, number)) {
      options.baud = number;
      ++i;
    } else if (option == "--gprs" && hasValue) {
      const std::string target = argv[++i];
      const auto colon = target.rfind(':');
      if (colon == std::string::npos || colon == 0 || !readNumber(target.substr(colon + 1), 1, 65535, number))
        return "--gprs needs <host:port>";
      options.gprsHost = target.substr(0, colon);
      options.gprsPort = number;
      ++transports;
    } else {
      return "unknown or incomplete option: " + option;
    }
  }
  // A modem alone carries data calls; beside a GPRS meter it only places the wake-up call.
  if (options.modem && options.gprsHost.empty()) ++transports;
  if (transports != 1)
    return "give exactly one of --pty, --tcp <port>, --can <type>, --modem, --gprs <host:port>";
  if (options.lines != 1 && !options.pty) return "--lines needs --pty";
  if (options.addresses.empty()) options.addresses.push_back(1);
  for (const auto& list : {options.passwords, options.serials})
    for (const auto& entry : list)
      if (std::find(options.addresses.begin(), options.addresses.end(), entry.first) == options.addresses.end())
        return "--password or --serial for address " + std::to_string(entry.first) + ", which has no meter";
  for (const auto& trap : options.traps)
    if (std::find(options.addresses.begin(), options.addresses.end(), trap.first) == options.addresses.end())
      return "--trap for address " + std::to_string(trap.first) + ", which has no meter";
  for (const auto& list : {options.journalRecords, options.holidays})
    for (const auto& entry : list)
      if (std::find(options.addresses.begin(), options.addresses.end(), entry.first) == options.addresses.end())
        return "--journal-records or --holidays for address " + std::to_string(entry.first) + ", which has no meter";
  for (const auto& list : {options.families, options.clockOffsets})
    for (const auto& entry : list)
      if (std::find(options.addresses.begin(), options.addresses.end(), entry.first) == options.addresses.end())
        return "--family or --clock-offset for address " + std::to_string(entry.first) + ", which has no meter";
  for (const auto& list : {options.seasonFlags, options.channelParams})
    for (const auto& entry : list)
      if (std::find(options.addresses.begin(), options.addresses.end(), entry.first) == options.addresses.end())
        return "--season-flag or --channel-params for address " + std::to_string(entry.first) +
               ", which has no meter";
  for (const auto& entry : options.softwareVersions)
    if (std::find(options.addresses.begin(), options.addresses.end(), entry.first) == options.addresses.end())
      return "--software for address " + std::to_string(entry.first) + ", which has no meter";
  // Module bits are read only from a family-2 identity that is option-coded, as --family n:2 gives.
  for (const auto& entry : options.modules)
    if (std::find(options.families.begin(), options.families.end(), std::pair<int, int>{entry.first, 2}) ==
        options.families.end())
      return "--modules for address " + std::to_string(entry.first) + " needs --family " +
             std::to_string(entry.first) + ":2";
  return {};
}

std::string describe(const zovemu::TEmuRecord& record) {
  const zovemu::TEmuFrame& frame = record.frame;
  char head[160];
  std::snprintf(head, sizeof head, "connection %d: address %u kind %u class %u object %u operation %u%s%s",
                record.connection, frame.address, frame.kind, frame.classId, frame.object, frame.operation,
                frame.packet ? " (packet)" : "", frame.error.empty() ? "" : " -");
  std::string text = head;
  if (!frame.error.empty()) text += " " + frame.error;
  text += " data";
  for (const std::uint8_t byte : frame.data) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", byte);
    text += hex;
  }
  return text;
}

// Gives `meters` the meters and answers the options ask for; false (the reason printed) when the profile
// model cannot be built.
bool setUpMeters(zovemu::TMeterEmulator& meters, const TOptions& options) {
  for (const int address : options.addresses) meters.AddMeter(std::uint8_t(address));
  for (const auto& [address, password] : options.passwords)
    meters.UpdateMeter(std::uint8_t(address), [&text = password](zovemu::TEmuMeterState& state) {
      for (auto& password : state.passwords) password.assign(text.begin(), text.end());
    });
  for (const auto& [address, version] : options.testVersions)
    meters.UpdateMeter(std::uint8_t(address), [version = version](zovemu::TEmuMeterState& state) {
      state.versionHigh = std::uint8_t(version.first);
      state.versionLow = std::uint8_t(version.second);
    });
  for (const auto& [address, version] : options.softwareVersions)
    meters.UpdateMeter(std::uint8_t(address), [version = version](zovemu::TEmuMeterState& state) {
      state.setup.params[1] = {std::uint8_t(version.first), std::uint8_t(version.second)};
    });
  for (const auto& [address, flag] : options.seasonFlags)
    meters.UpdateMeter(std::uint8_t(address),
                       [flag = flag](zovemu::TEmuMeterState& state) { state.reading.clock.seasonSwitchFlag = std::uint8_t(flag); });
  for (const auto& [address, present] : options.channelParams)
    meters.UpdateMeter(std::uint8_t(address),
                       [present = present](zovemu::TEmuMeterState& state) { state.comm.channelParams = present != 0; });
  for (const auto& [address, family] : options.families)
    meters.UpdateMeter(std::uint8_t(address), [family = family](zovemu::TEmuMeterState& state) {
      state.setup.params[2] = zovemu::EmuFamilyIdentity(family);
      // Families 0 and 1 take their firmware by the older command set.
      state.setup.firmwareGeneration = family <= 1 ? 1 : 2;
      if (family == 2) {
        // The four TS inputs of that identity hold debounce times a configured meter has (whole
        // multiples of 20 ms), and the IEC 101 poll centres differ, as set up meters' do.
        state.setup.params[54] = {0x8A, 0x06, 0x0A, 0x0A};
        state.comm.conn[16] = {2, 0, 1, 2};
        // Its first RS-485 channel is set up as a delivered meter's is: 9600 baud, 8 data bits, one
        // stop bit, no parity (an all-zero record names no speed, which no write may send back).
        state.comm.conn[11] = {0, 0, 0, 6, 3, 0, 0};
      }
    });
  // The factory number fills bytes 6 to 19 of the identity, zero-padded; after --family, whose identity
  // it then keeps, so that an execution code can name a family-7 meter's interfaces.
  for (const auto& [address, serial] : options.serials)
    meters.UpdateMeter(std::uint8_t(address), [&text = serial](zovemu::TEmuMeterState& state) {
      zovemu::TEmuBytes& identity = state.setup.params[2];
      std::fill(identity.begin() + 6, identity.begin() + 20, std::uint8_t(0));
      std::copy(text.begin(), text.end(), identity.begin() + 6);
    });
  for (const auto& [address, modules] : options.modules)
    meters.UpdateMeter(std::uint8_t(address), [modules = modules](zovemu::TEmuMeterState& state) {
      state.setup.params[2][23] |= modules.optionBits;
      state.setup.params[2][25] |= modules.modificationBits;
      if (modules.modbus) {
        state.modbus.tsModules = {{100, 5, 8, 1}, {200, 13, 4, 2}};
        state.modbus.tuOutputs = {{300, 3, 3}};
      }
    });
  // Record i holds the line "trap <i>" again and again, cut at its length.
  for (const auto& [address, journal] : options.traps)
    meters.UpdateMeter(std::uint8_t(address), [journal = journal](zovemu::TEmuMeterState& state) {
      state.reading.session.trapApiVersion = 0;
      state.reading.session.trapRecords.clear();
      for (int record = 0; record < journal.first; ++record) {
        const std::string line = "trap " + std::to_string(record) + "\n";
        zovemu::TEmuBytes bytes;
        while (bytes.size() < std::size_t(journal.second)) bytes.push_back(std::uint8_t(line[bytes.size() % line.size()]));
        state.reading.session.trapRecords.push_back(bytes);
      }
    });
  for (const auto& [address, records] : options.journalRecords)
    meters.UpdateMeter(std::uint8_t(address), [records = records](zovemu::TEmuMeterState& state) {
      state.archives.journal.journals = zovemu::TEmuJournalState::JournalsOf(records);
    });
  // Holiday h falls on day h + 1 of January (February from the 32nd) and changes tariff every hour.
  for (const auto& [address, count] : options.holidays)
    meters.UpdateMeter(std::uint8_t(address), [count = count](zovemu::TEmuMeterState& state) {
      state.setup.holidays.clear();
      for (int h = 0; h < count; ++h) {
        zovemu::TEmuSetupState::THoliday holiday;
        holiday.month = std::uint8_t(1 + h / 31);
        holiday.day = std::uint8_t(1 + h % 31);
        for (std::size_t k = 0; k < holiday.packed.size(); ++k)
          holiday.packed[k] = std::uint8_t(((h + k) % 8) * 0x11);
        state.setup.holidays.push_back(holiday);
      }
    });
  for (const auto& [address, seconds] : options.clockOffsets)
    meters.UpdateMeter(std::uint8_t(address), [seconds = seconds](zovemu::TEmuMeterState& state) {
      state.reading.clock.fixedTime.reset();
      state.reading.clock.programNow = localNowDays;
      state.reading.clock.offsetMs = std::int64_t(seconds) * 1000;
    });
  if (options.profileModel) {
    try {
      const zovemu::TEmuProfileModel model(options.profile);
      for (const int address : options.addresses)
        meters.UpdateMeter(std::uint8_t(address), [&](zovemu::TEmuMeterState& state) { model.Apply(state); });
    } catch (const std::exception& error) {
      std::cerr << "zov-meter-emulator: " << error.what() << '\n';
      return false;
    }
  }
  meters.SetPacing(options.baud);
  if (options.verbose)
    meters.SetObserver([](const zovemu::TEmuRecord& record) { std::cerr << describe(record) << std::endl; });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (const std::string error = parse(argc, argv, options); !error.empty()) {
    std::cerr << "zov-meter-emulator: " << error << "\n(--help lists the options)\n";
    return 2;
  }
  if (options.help) {
    std::cout << Usage;
    return 0;
  }
  // The signals are taken by sigwait below; every thread started from here on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  const zovemu::TEmuMedium medium = options.canType ? zovemu::TEmuMedium::Can : zovemu::TEmuMedium::Slip;
  // One set of meters per line: the lines of --lines are separate lines, each with its own meters.
  std::vector<std::unique_ptr<zovemu::TMeterEmulator>> emulators;
  for (int line = 0; line < options.lines; ++line) {
    emulators.push_back(std::make_unique<zovemu::TMeterEmulator>(medium));
    if (!setUpMeters(*emulators.back(), options)) return 2;
  }
  zovemu::TMeterEmulator& meters = *emulators.front();

  // Destroyed in reverse order: the modem (whose wake-up reaches the peer) goes before the peer.
  std::vector<std::unique_ptr<zovemu::TEmuPtyLine>> ptyLines;
  std::unique_ptr<zovemu::TEmuThread> transport;
  std::unique_ptr<zovemu::TCanConverterEmulator> converter;
  std::unique_ptr<zovemu::TModemEmulator> modem;
  try {
    if (options.pty) {
      for (auto& emulator : emulators) {
        ptyLines.push_back(std::make_unique<zovemu::TEmuPtyLine>(*emulator));
        std::cout << ptyLines.back()->SlavePath() << std::endl;
      }
    } else if (options.tcpPort) {
      auto listener = std::make_unique<zovemu::TEmuTcpListener>(meters, std::uint16_t(*options.tcpPort));
      std::cout << listener->Port() << std::endl;
      transport = std::move(listener);
    } else if (options.canType) {
      converter =
          std::make_unique<zovemu::TCanConverterEmulator>(meters, zovemu::ECanLineType(*options.canType));
      std::cout << converter->Path() << std::endl;
    } else if (options.gprsHost.empty()) {
      modem = std::make_unique<zovemu::TModemEmulator>(&meters);
      std::cout << modem->Path() << std::endl;
    } else {
      auto peer =
          std::make_unique<zovemu::TEmuGprsPeer>(meters, options.gprsHost, std::uint16_t(options.gprsPort));
      peer->SetRetry(INT_MAX, 1000);
      peer->SetStayConnected(!options.modem);
      zovemu::TEmuGprsPeer* const target = peer.get();
      transport = std::move(peer);
      if (options.modem) {
        modem = std::make_unique<zovemu::TModemEmulator>();
        modem->SetWakeUp([target](const std::string&) { target->WakeUp(); });
        std::cout << modem->Path() << std::endl;
      } else {
        target->Connect();
        std::cout << options.gprsHost << ':' << options.gprsPort << std::endl;
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "zov-meter-emulator: " << error.what() << '\n';
    return 1;
  }

  int signal = 0;
  while (sigwait(&stopSignals, &signal) != 0 || signal == SIGUSR1) {
    if (signal != SIGUSR1) continue;
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (const auto& emulator : emulators) {
      const std::vector<zovemu::TEmuRecord> requests = emulator->Requests();
      for (const zovemu::TEmuRecord& record : requests) bytes += record.line.size();
      count += requests.size();
    }
    std::cout << "requests " << count << " request-bytes " << bytes << std::endl;
    signal = 0;
  }
  // Each part stops and joins its thread on the way out.
  modem.reset();
  converter.reset();
  transport.reset();
  ptyLines.clear();
  return 0;
}
