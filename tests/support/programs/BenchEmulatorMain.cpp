// zov-bench-emulator: an emulated test bench on a pseudo-terminal, so that the configurator's bench
// drivers can be tried without an installation. The options are in Usage below (--help prints them).

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/CuBenchEmulator.h"
#include "support/CuBenchEmulator7009.h"
#include "support/CuBenchEmulator7009Meters.h"
#include "support/CuBenchEmulatorCounter.h"
#include "support/CuBenchEmulatorRigMeters.h"

namespace {

constexpr const char* Usage = R"(usage: zov-bench-emulator <one bench> [options]
  --cu6804m              the ЦУ6804М installation on a pseudo-terminal; prints its device path
  --start-threshold <A>  the start-current test runs below this current (default 0.1)
  --place <n>:<error>:<start>:<nocreep>  what place n (1..3; ЦУ7009: 1..99) shows: the meter
                         error in percent and the verdicts of the start-current and no-creep tests
                         (1 passed, 0 failed)
  --cu7009               the ЦУ7009 installation: the ЦУ7006 source with its error units and the
                         ЦУ7008 wattmeter on two pseudo-terminals; prints "CU7006 <path>", then
                         "CU7008 <path>"
  --power-percent <p,..> ЦУ7009: percent of the power the reads after a start give (default 60,100;
                         the last repeats: 40 gives 40 % throughout)
  --source-fault <f>     ЦУ7009: silent, 53, 55 (reply length), chunks (20+20+14), delay:<ms>, none
  --wattmeter-fault <f>  ЦУ7009: silent, wrong-echo, long-echo, short-answer, none
  --chip-meters <f>      three meters of family f (0, 1, 2 or 7) with chip models and hidden errors,
                         addresses 1, 2, 3 on places 1, 2, 3, on a pseudo-terminal of their own;
                         prints "METERS <path>" after the bench's paths. The source's outputs reach
                         the meters (their phase voltages and currents, power and mains frequency,
                         each with the meter's own errors). ЦУ6804М: the power screen shows the true
                         power and each place the error of its meter's pulse output. ЦУ7009: each
                         place 1..3 answers the error of its meter's pulse output and passes the
                         start-current test with any current and the no-creep test
  --chip-draw <n>        which draw of hidden errors the meters get (default 1); the same
                         number gives the same errors
  --counter              a frequency counter on a pseudo-terminal (SCPI text commands ending in a
                         line feed, 9600 Bd); prints its device path. It keeps the settings of its
                         two inputs, answers their queries, "*IDN?" with its identity and ":FETC?"
                         with the measured input's frequency (input 1: 32768 Hz, input 2: 50 Hz)
  --help                 this text
Commands on standard input, one a line (ЦУ7009: place, power-percent, source-fault and
wattmeter-fault as the options; "commands" and "tokens" print what the source and the wattmeter
received, on one line, after their count; "drop next": the source does not take its next output
command, its outputs stay as they were; "apply next <volts> <amps>": it puts out its next output
command with these values instead, a negative one as commanded):
  power-mode <byte>      the power-mode message (bit 1 reactive, bit 0 three-wire)
  error <word>           shows an error word on the display (e.g. ERR4)
  silent <0|1>           stops or resumes every answer
  keys                   prints "keys <n>" and the received key codes
With --chip-meters also:
  current <single|three> the "Ток" switch (the ЦУ6804М starts single-phase: IA through all circuits;
                         the ЦУ7009 feeds each circuit its own current)
  room <celsius>         the room temperature the meters feel (default 23)
  clock                  prints "clock <hz1> <hz2> <hz3>", the meters' clock outputs (0 in working mode)
  residuals              prints a line per meter: its readings through its scale factors minus the
                         truth (U, I), its pulse, active and reactive energy errors in percent, clock
                         in ppm, temperature in degrees, at the source's values now
With --counter instead (each prints what it did or "bad command"):
  frequency <input> <hz> what input 1 or 2 sees
  identity <text>        the "*IDN?" answer (the configurator sets up a counter with '6' in its
                         7th character; default FCOUNT6302,EMU,0,1.0)
  silent <0|1>           stops or resumes every answer
  chunks <n>             answers in writes of n bytes (0: whole)
  answers <n>            answers n more queries, then keeps silent (-1: no end)
  number-form <0|1>      numbers with two more decimals and the other count of exponent digits
  no-number <0|1>        ":FETC?" answers a text without a number
  lock <setting> <arg>   coupling, impedance, attenuation, filter, slope or level takes the argument
                         and ignores what the line asks of it
  say <text>             sends the text and a line feed unasked
  received               prints "received <n>", then each line received since the last time
  settings               prints the settings of both inputs
Ends cleanly on SIGINT or SIGTERM (exit code 0).
)";

bool readPlace(const std::string& text, int& place, zovemu::TCu6804Emulator::TPlaceResult& result,
               int lastPlace = 3) {
  int start = 1, noCreep = 1;
  double error = 0;
  if (std::sscanf(text.c_str(), "%d:%lf:%d:%d", &place, &error, &start, &noCreep) != 4) return false;
  if (place < 1 || place > lastPlace) return false;
  result.error = error;
  result.startPassed = start != 0;
  result.noCreepPassed = noCreep != 0;
  --place;
  return true;
}

/// A command for the rig and its meters; false when it is not one.
bool serveRigCommand(zovemu::TCuRig& rig, zovemu::TCuRigMeters& meters, const std::string& command,
                     std::istringstream& words) {
  if (command == "current") {
    std::string position;
    words >> position;
    rig.SetSinglePhaseCurrent(position != "three");
  } else if (command == "room") {
    double celsius = 23;
    if (words >> celsius) rig.SetRoomCelsius(celsius);
  } else if (command == "clock") {
    std::string out = "clock";
    for (std::uint8_t address = 1; address <= 3; ++address) {
      char text[32];
      std::snprintf(text, sizeof text, " %.6f", meters.Bank().ClockOutputHz(address));
      out += text;
    }
    std::cout << out << std::endl;
  } else if (command == "residuals") {
    std::cout << meters.ResidualsText() << std::flush;
  } else {
    return false;
  }
  return true;
}

void serveCommands(zovemu::TCu6804Emulator& bench, zovemu::TCuRig* rig, zovemu::TCuRigMeters* meters) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (rig && meters && serveRigCommand(*rig, *meters, command, words)) continue;
    if (command == "power-mode") {
      int mode = 0;
      if (words >> mode) bench.SetPowerMode(std::uint8_t(mode));
    } else if (command == "error") {
      std::string word;
      if (words >> word) bench.ShowErrorWord(word);
    } else if (command == "silent") {
      int on = 0;
      if (words >> on) {
        zovemu::TCu6804Emulator::TFaults faults;
        faults.silent = on != 0;
        bench.SetFaults(faults);
      }
    } else if (command == "keys") {
      const auto keys = bench.KeyBytes();
      std::string out = "keys " + std::to_string(keys.size());
      for (std::uint8_t key : keys) out.append(1, ' ').append(std::to_string(key));
      std::cout << out << std::endl;
    }
  }
}

// ---- The ЦУ7009 ----

bool readPercents(const std::string& text, std::vector<int>& percents) {
  percents.clear();
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    char* end = nullptr;
    const long value = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || value < 0 || value > 1000) return false;
    percents.push_back(int(value));
  }
  return !percents.empty();
}

bool readSourceFault(const std::string& text, zovemu::TCu7009Emulator::TSourceFaults& faults) {
  faults = {};
  if (text == "silent") faults.silent = true;
  else if (text == "53" || text == "55") faults.replyLength = std::atoi(text.c_str());
  else if (text == "chunks") faults.chunked = true;
  else if (text.rfind("delay:", 0) == 0) faults.replyDelayMs = std::atoll(text.c_str() + 6);
  else if (text != "none") return false;
  return true;
}

bool readWattmeterFault(const std::string& text, zovemu::TCu7009Emulator::TWattmeterFaults& faults) {
  faults = {};
  if (text == "silent") faults.silent = true;
  else if (text == "wrong-echo") faults.wrongEcho = true;
  else if (text == "long-echo") faults.longEcho = true;
  else if (text == "short-answer") faults.shortAnswer = true;
  else if (text != "none") return false;
  return true;
}

/// One setting of the ЦУ7009 by name (an option without its dashes, or a command); false when bad.
bool applyCu7009(zovemu::TCu7009Emulator& bench, const std::string& name, const std::string& value) {
  if (name == "place") {
    int place = 0;
    zovemu::TCu6804Emulator::TPlaceResult result;
    if (!readPlace(value, place, result, 99)) return false;
    bench.SetPlace(place + 1, result);
  } else if (name == "power-percent") {
    std::vector<int> percents;
    if (!readPercents(value, percents)) return false;
    bench.SetPowerPercents(percents);
  } else if (name == "source-fault") {
    zovemu::TCu7009Emulator::TSourceFaults faults;
    if (!readSourceFault(value, faults)) return false;
    bench.SetSourceFaults(faults);
  } else if (name == "wattmeter-fault") {
    zovemu::TCu7009Emulator::TWattmeterFaults faults;
    if (!readWattmeterFault(value, faults)) return false;
    bench.SetWattmeterFaults(faults);
  } else {
    return false;
  }
  return true;
}

void printRecord(const char* name, const std::vector<std::string>& items) {
  std::string out = std::string(name) + " " + std::to_string(items.size());
  for (const std::string& item : items) out += " " + item;
  std::cout << out << std::endl;
}

void serveCu7009Commands(zovemu::TCu7009Emulator& bench, zovemu::TCuRig* rig, zovemu::TCuRigMeters* meters) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, value;
    words >> command;
    if (rig && meters && serveRigCommand(*rig, *meters, command, words)) continue;
    words >> value;
    double volts = -1, amps = -1;
    if (command == "commands") printRecord("commands", bench.SourceCommands());
    else if (command == "drop" && value == "next") bench.DropNextOutputs();
    else if (command == "apply" && value == "next" && (words >> volts >> amps)) bench.ApplyNextOutputsAs(volts, amps);
    else if (command == "tokens") printRecord("tokens", bench.WattmeterTokens());
    else if (!applyCu7009(bench, command, value)) std::cerr << "bad command: " << line << std::endl;
  }
}

// ---- The frequency counter ----

bool readSwitch(std::istringstream& words, bool& on) {
  int value = 0;
  if (!(words >> value) || (value != 0 && value != 1)) return false;
  on = value != 0;
  return true;
}

/// One command for the counter; false when it is not one or its value is bad.
bool serveCounterCommand(zovemu::TFreqCounterEmulator& counter, zovemu::TFreqCounterEmulator::TFaults& faults,
                         const std::string& command, std::istringstream& words) {
  std::string rest;
  if (command == "frequency") {
    int input = 0;
    double hz = 0;
    if (!(words >> input >> hz) || (input != 1 && input != 2) || !(hz >= 0)) return false;
    counter.SetFrequency(input, hz);
    return true;
  }
  if (command == "identity" || command == "say") {
    std::getline(words >> std::ws, rest);
    if (command == "identity") counter.SetIdentity(rest);
    else counter.Say(rest + "\n");
    return true;
  }
  if (command == "lock") {
    std::string setting;
    words >> setting;
    std::getline(words >> std::ws, rest);
    return counter.Lock(setting, rest);
  }
  bool ok = false;
  if (command == "silent") ok = readSwitch(words, faults.silent);
  else if (command == "number-form") ok = readSwitch(words, faults.otherNumberForm);
  else if (command == "no-number") ok = readSwitch(words, faults.noNumber);
  else if (command == "chunks") ok = static_cast<bool>(words >> faults.chunk);
  else if (command == "answers") ok = static_cast<bool>(words >> faults.answersLeft);
  if (ok) counter.SetFaults(faults);
  return ok;
}

void serveCounterCommands(zovemu::TFreqCounterEmulator& counter) {
  zovemu::TFreqCounterEmulator::TFaults faults;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "received") {
      const std::vector<std::string> lines = counter.Received();
      counter.ClearReceived();
      std::cout << "received " << lines.size() << "\n";
      for (const std::string& received : lines) std::cout << received << "\n";
      std::cout << std::flush;
    } else if (command == "settings") {
      std::cout << counter.SettingsText() << std::endl;
    } else if (serveCounterCommand(counter, faults, command, words)) {
      std::cout << "ok " << line << std::endl;
    } else {
      std::cout << "bad command: " << line << std::endl;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool cu6804m = false;
  bool cu7009 = false;
  bool counter = false;
  std::vector<std::pair<std::string, std::string>> cu7009Settings;
  double threshold = 0.1;
  int chipFamily = -1;
  unsigned chipDraw = 1;
  std::vector<std::pair<int, zovemu::TCu6804Emulator::TPlaceResult>> places;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << Usage;
      return 0;
    }
    if (arg == "--cu6804m") {
      cu6804m = true;
    } else if (arg == "--cu7009") {
      cu7009 = true;
    } else if (arg == "--counter") {
      counter = true;
    } else if ((arg == "--power-percent" || arg == "--source-fault" || arg == "--wattmeter-fault") && i + 1 < argc) {
      cu7009Settings.emplace_back(arg.substr(2), argv[++i]);
    } else if (arg == "--chip-meters" && i + 1 < argc) {
      const std::string family = argv[++i];
      if (family != "0" && family != "1" && family != "2" && family != "7") {
        std::cerr << "bad --chip-meters\n" << Usage;
        return 2;
      }
      chipFamily = std::atoi(family.c_str());
    } else if (arg == "--chip-draw" && i + 1 < argc) {
      char* end = nullptr;
      chipDraw = unsigned(std::strtoul(argv[++i], &end, 10));
      if (*end != '\0') {
        std::cerr << "bad --chip-draw\n" << Usage;
        return 2;
      }
    } else if (arg == "--start-threshold" && i + 1 < argc) {
      char* end = nullptr;
      threshold = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(threshold >= 0)) {
        std::cerr << "bad --start-threshold\n" << Usage;
        return 2;
      }
    } else if (arg == "--place" && i + 1 < argc) {
      int place = 0;
      zovemu::TCu6804Emulator::TPlaceResult result;
      if (!readPlace(argv[++i], place, result, 99)) {
        std::cerr << "bad --place\n" << Usage;
        return 2;
      }
      places.emplace_back(place, result);
    } else {
      std::cerr << "unknown option " << arg << "\n" << Usage;
      return 2;
    }
  }
  if (int(cu6804m) + int(cu7009) + int(counter) != 1 || (chipFamily >= 0 && counter)) {
    std::cerr << Usage;
    return 2;
  }
  for (const auto& entry : places) {
    if (cu6804m && entry.first >= 3) {
      std::cerr << "bad --place\n" << Usage;
      return 2;
    }
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (counter) {
    auto device = std::make_unique<zovemu::TFreqCounterEmulator>();
    device->SetFrequency(1, 32768);
    device->SetFrequency(2, 50);
    std::cout << device->Path() << std::endl;
    std::thread(serveCounterCommands, std::ref(*device)).detach();
    int signal = 0;
    sigwait(&stopSignals, &signal);
    device.reset();
    std::fflush(stdout);
    _exit(0);
  }

  if (cu7009) {
    auto installation = std::make_unique<zovemu::TCu7009Emulator>();
    for (const auto& [place, result] : places) installation->SetPlace(place + 1, result);
    for (const auto& [name, value] : cu7009Settings) {
      if (!applyCu7009(*installation, name, value)) {
        std::cerr << "bad --" << name << "\n" << Usage;
        return 2;
      }
    }
    std::cout << "CU7006 " << installation->SourcePath() << std::endl;
    std::cout << "CU7008 " << installation->WattmeterPath() << std::endl;
    std::unique_ptr<zovemu::TCuRig> rig;
    std::unique_ptr<zovemu::TCuRigMeters> meters;
    std::unique_ptr<zovemu::TCu7009MeterCoupling> coupling;
    if (chipFamily >= 0) {
      rig = std::make_unique<zovemu::TCuRig>();
      meters = std::make_unique<zovemu::TCuRigMeters>(*rig, chipFamily, chipDraw);
      coupling = std::make_unique<zovemu::TCu7009MeterCoupling>(*installation, *rig);
      std::cout << "METERS " << meters->Path() << std::endl;
    }
    std::thread(serveCu7009Commands, std::ref(*installation), rig.get(), meters.get()).detach();
    int signal = 0;
    sigwait(&stopSignals, &signal);
    coupling.reset();  // the installation stops feeding the meters first
    meters.reset();
    rig.reset();
    installation.reset();
    std::fflush(stdout);
    _exit(0);
  }

  auto bench = std::make_unique<zovemu::TCu6804Emulator>();
  bench->SetStartThreshold(threshold);
  for (const auto& [place, result] : places) bench->SetPlace(place, result);
  std::cout << bench->Path() << std::endl;
  std::unique_ptr<zovemu::TCuRig> rig;
  std::unique_ptr<zovemu::TCuRigMeters> meters;
  if (chipFamily >= 0) {
    rig = std::make_unique<zovemu::TCuRig>(*bench);
    meters = std::make_unique<zovemu::TCuRigMeters>(*rig, chipFamily, chipDraw);
    std::cout << "METERS " << meters->Path() << std::endl;
  }
  std::thread(serveCommands, std::ref(*bench), rig.get(), meters.get()).detach();
  int signal = 0;
  sigwait(&stopSignals, &signal);
  bench->AttachRig(nullptr);  // the places' meters go first
  meters.reset();
  rig.reset();
  bench.reset();
  std::fflush(stdout);
  _exit(0);
}
