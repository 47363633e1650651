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

namespace {

constexpr const char* Usage = R"(usage: zov-bench-emulator <one bench> [options]
  --cu6804m              the ЦУ6804М installation on a pseudo-terminal; prints its device path
  --start-threshold <A>  the start-current test runs below this current (default 0.1)
  --place <n>:<error>:<start>:<nocreep>  what place n (1..3) shows: the meter error in percent and
                         the verdicts of the start-current and no-creep tests (1 passed, 0 failed)
  --help                 this text
Commands on standard input, one a line:
  power-mode <byte>      the power-mode message (bit 1 reactive, bit 0 three-wire)
  error <word>           shows an error word on the display (e.g. ERR4)
  silent <0|1>           stops or resumes every answer
  keys                   prints "keys <n>" and the received key codes
Ends cleanly on SIGINT or SIGTERM (exit code 0).
)";

bool readPlace(const std::string& text, int& place, zovemu::TCu6804Emulator::TPlaceResult& result) {
  int start = 1, noCreep = 1;
  double error = 0;
  if (std::sscanf(text.c_str(), "%d:%lf:%d:%d", &place, &error, &start, &noCreep) != 4) return false;
  if (place < 1 || place > 3) return false;
  result.error = error;
  result.startPassed = start != 0;
  result.noCreepPassed = noCreep != 0;
  --place;
  return true;
}

void serveCommands(zovemu::TCu6804Emulator& bench) {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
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
      for (std::uint8_t key : keys) out += " " + std::to_string(key);
      std::cout << out << std::endl;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool cu6804m = false;
  double threshold = 0.1;
  std::vector<std::pair<int, zovemu::TCu6804Emulator::TPlaceResult>> places;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << Usage;
      return 0;
    }
    if (arg == "--cu6804m") {
      cu6804m = true;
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
      if (!readPlace(argv[++i], place, result)) {
        std::cerr << "bad --place\n" << Usage;
        return 2;
      }
      places.emplace_back(place, result);
    } else {
      std::cerr << "unknown option " << arg << "\n" << Usage;
      return 2;
    }
  }
  if (!cu6804m) {
    std::cerr << Usage;
    return 2;
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  auto bench = std::make_unique<zovemu::TCu6804Emulator>();
  bench->SetStartThreshold(threshold);
  for (const auto& [place, result] : places) bench->SetPlace(place, result);
  std::cout << bench->Path() << std::endl;
  std::thread(serveCommands, std::ref(*bench)).detach();
  int signal = 0;
  sigwait(&stopSignals, &signal);
  bench.reset();
  std::fflush(stdout);
  _exit(0);
}
