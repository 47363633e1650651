#pragma once
// The communication-settings reads on an emulated line: the names of their requests and a meter
// object of a chosen family (the user's cancel, CancelAt, comes from the line fixture).

#include <string>

#include "MeterLineKit.h"

namespace commtest {

using zovemu::TEmuBytes;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;

// (class, object, operation) of the requests.
inline const TEmuKey ConnReadKey{8, 1, 1};
inline const TEmuKey ChannelTypeKey{37, 1, 1};
inline const TEmuKey SmsCodingKey{9, 80, 1};
inline const TEmuKey ServiceInfoKey{9, 81, 1};
inline const TEmuKey AntiSpamKey{37, 15, 1};
inline const TEmuKey ConnectionTypeKey{37, 1, 4};
inline const TEmuKey IpAddressKey{37, 2, 1};
inline const TEmuKey IpPortKey{37, 2, 4};
inline const TEmuKey CsdPhoneKey{37, 3, 1};
inline const TEmuKey LoginKey{37, 3, 4};
inline const TEmuKey PasswordKey{37, 3, 7};
inline const TEmuKey ApnKey{37, 3, 10};
inline const TEmuKey PhoneKey1{37, 4, 1};
inline const TEmuKey ResetTimeoutKey{37, 5, 1};
inline const TEmuKey SignalKey{37, 10, 1};
inline const TEmuKey SimKey{37, 11, 1};
inline const TEmuKey VersionKey{37, 9, 1};
inline const TEmuKey SmsReadKey{9, 79, 1};
inline const TEmuKey SmsWriteKey{9, 79, 2};

// CONN parameters of the GSM switch and time-out.
inline constexpr std::uint8_t GsmParamsConn = 6;
inline constexpr std::uint8_t GsmChannelConn = 13;

using meterline::Match;

inline TEmuBytes Text(const std::string& latin) {
  return TEmuBytes(latin.begin(), latin.end());
}

/// The GPRS password of the emulated GSM module: characters that frames and log texts do not
/// otherwise carry, so that finding it is never accidental.
inline const QString GprsPassword = QStringLiteral("Gp~w|9{x");

/// A GSM module with every setting away from its default.
inline void FillGsmModule(TEmuMeterState& m) {
  m.comm.conn[GsmChannelConn] = {30, 0, 0, 0, 0, 0, 0, 5, 4};  // 30 min, speed code 5
  m.comm.gsm[{1, 1}] = {2};                                    // channel type
  m.comm.prm[80] = {0};                                        // Latin
  m.comm.prm[81] = {0};                                        // no service information
  m.comm.gsm[{15, 1}] = {1};                                   // anti-spam
  m.comm.gsm[{1, 4}] = {1};                                    // connection type
  m.comm.gsm[{2, 1}] = Text("10.20.30.40");
  m.comm.gsm[{2, 4}] = {0x88, 0x13};  // port 5000
  m.comm.gsm[{3, 1}] = Text("+70001112233");
  m.comm.gsm[{3, 4}] = Text("gprs-user");
  m.comm.gsm[{3, 7}] = Text(GprsPassword.toStdString());
  m.comm.gsm[{3, 10}] = Text("internet.apn");
  for (int k = 0; k < 5; ++k)
    m.comm.gsm[{4, std::uint8_t(3 * k + 1)}] = Text("+7900000000" + std::to_string(k + 1));
  m.comm.gsm[{5, 1}] = {2, '-', 3, '-', 4, '-', 5};  // days - hours - minutes - seconds
  m.comm.gsm[{10, 1}] = {17, 0};                     // signal level
  m.comm.gsm[{11, 1}] = {1};                         // SIM state
  m.comm.gsm[{9, 1}] = {3, 12};                      // module software 3.12
}

class TCommLine : public meterline::TMeterLineTest {
 protected:
  explicit TCommLine(const zovtest::TDriverLineSetup& setup = {}) : TMeterLineTest(setup) { SetFamily(2); }

  void SetFamily(std::uint8_t family) { meter_.DevInfo.Build(0, QStringLiteral("6400012345"), family, 1); }

  /// The meter answers the request with this code and no data.
  void Answer(const TEmuKey& key, std::uint8_t code) {
    line_.Emu().AddRule(Match(key), {TEmuReply::Answer(code)});
  }

  std::vector<TEmuKey> Keys() const { return line_.RequestKeys(); }
};

}  // namespace commtest
