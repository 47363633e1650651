#pragma once
// A frequency counter's side of its serial line on a pseudo-terminal: SCPI text commands ending in
// a line feed, with its own command parser (short and long keyword forms, numeric suffixes, optional
// nodes). It keeps the settings of both inputs and answers their queries the way the counter writes
// them, answers "*IDN?" with its identity and ":FETCh?" with the measured input's frequency. Written
// apart from the configurator (its own parsing and number formatting). POSIX only, no Qt.
//
// Settings and their answers (input n = 1 or 2):
//   :INPutn:COUPling AC|DC                    "DC"
//   :INPutn:IMPedance <ohms>[ OHM]            "+1.000E+006" (three exponent digits)
//   :INPutn:ATTenuation 0|1|2                 the factor: "+1", "+10", "+100"
//   :INPutn:FILTer[:LPASs][:STATe] ON|OFF|1|0 "1" or "0"
//   [:SENSe]:EVENtn:SLOPe POSitive|NEGative   "POS" or "NEG"
//   [:SENSe]:EVENtn:LEVel[:ABSolute] <V>[V]   "+2.500E-01" (voltages: two exponent digits)
//   [:SENSe]:FUNCtion "FREQ"[ n]              which input ":FETCh?" measures
//   :ARM:TIMer <s>                            "+1.000E+001"
//   :FETCh[:SCALar][:FREQuency]?              "+3.27682500E+004"
// Every answer ends in "\n". Each answer goes out as soon as its query line is complete.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/CuBenchEmulator7009.h"

namespace zovemu {

class TFreqCounterEmulator {
 public:
  struct TFaults {
    bool silent = false;           // answers nothing
    std::size_t chunk = 0;         // above 0: each answer in writes of this many bytes, each one
                                   // after the line has taken the one before
    bool otherNumberForm = false;  // numbers with five decimals and the other count of exponent digits
    bool noNumber = false;         // ":FETCh?" answers a text without a number
    int answersLeft = -1;          // answers this many more, then keeps silent (negative: no end)
  };
  /// The settings of one input.
  struct TInput {
    std::string coupling = "AC";
    double impedance = 50;
    std::string slope = "POS";
    double level = 0;
    int attenuation = 1;  // the factor
    bool filter = false;
    double frequency = 0;  // what the input sees, Hz
  };

  TFreqCounterEmulator();
  ~TFreqCounterEmulator();
  TFreqCounterEmulator(const TFreqCounterEmulator&) = delete;
  TFreqCounterEmulator& operator=(const TFreqCounterEmulator&) = delete;

  const std::string& Path() const { return line_.Path(); }

  /// The "*IDN?" answer without its line feed.
  void SetIdentity(const std::string& identity);
  /// The frequency input 1 or 2 sees.
  void SetFrequency(int input, double hz);
  void SetFaults(const TFaults& faults);
  /// The setting ("coupling", "impedance", "attenuation", "filter", "slope", "level") of both
  /// inputs takes `argument` as if it had been sent, and from now on ignores what the line asks of
  /// it (a setting locked on the front panel). False for an unknown setting or argument.
  bool Lock(const std::string& setting, const std::string& argument);
  /// Sends bytes nobody asked for.
  void Say(const std::string& bytes);

  /// Every complete line received, without its line feed.
  std::vector<std::string> Received() const;
  void ClearReceived();
  TInput Input(int input) const;
  /// The input ":FETCh?" measures and the measuring time in seconds.
  int MeasuredInput() const;
  double ArmTime() const;
  /// A readable summary of every setting, one line.
  std::string SettingsText() const;

  /// True when nothing is in flight: no unread byte, no answer waiting here or in the line.
  bool Idle() const;

  /// Answers one command line as the counter does (without the line feed); empty when the line
  /// asks nothing or is not understood. Changes the settings the line sets.
  std::string Handle(const std::string& line);

 private:
  void Loop();
  void Queue(const std::string& answer);
  bool Apply(const std::string& setting, int input, const std::string& argument);
  std::string Answer(const std::string& setting, int input) const;
  std::string Number(double value, int exponentDigits, int decimals = 3) const;

  TEmuPtyEnd line_;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  bool stop_ = false;
  std::string partial_;
  std::deque<std::string> outbox_;  // pieces still to write, in order
  std::vector<std::string> received_;
  std::string identity_ = "FCOUNT6302,EMU,0,1.0";
  TInput inputs_[2];
  int measured_ = 1;
  double armTime_ = 1;
  TFaults faults_;
  std::map<std::string, bool> locked_;
  std::thread thread_;
};

}  // namespace zovemu
