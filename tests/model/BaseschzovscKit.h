#pragma once
// A meter object bound to an emulated meter on a real line, and the names of the requests its
// operations send, for the tests of sessions, identification and the work mode.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Baseschzovsc.h"
#include "support/DriverMeterLine.h"
#include "support/MeterEmulator.h"
#include "support/PromptDouble.h"

namespace basesch {

using zovemu::TEmuBytes;
using zovemu::TEmuKey;

inline constexpr std::uint8_t MeterAddress = 1;

// (class, object, operation) of the requests of the meter object.
inline const TEmuKey OpenKey{7, 1, 6};
inline const TEmuKey CloseKey{7, 1, 7};
inline const TEmuKey IdentityKey{9, 2, 1};
inline const TEmuKey VersionKey{9, 1, 1};
inline const TEmuKey CurrentRatioKey{9, 24, 1};
inline const TEmuKey VoltageRatioKey{9, 25, 1};
inline const TEmuKey PulseModeKey{9, 28, 1};
inline const TEmuKey SectorWriteKey{10, 148, 2};
inline const TEmuKey OffsetWriteKey{10, 147, 2};
inline const TEmuKey FlashReadKey{10, 149, 1};

/// The 26 identity bytes of a meter of the family and type with the factory number.
inline TEmuBytes Identity(std::uint8_t family, std::uint8_t type, const QString& factoryNumber) {
  TDevInfo info;
  info.Build(0, factoryNumber, family, type);
  return TEmuBytes(info.Bytes().begin(), info.Bytes().end());
}

/// A password as the meter keeps it and as a session opening carries it: 8 bytes, zero-padded.
inline TEmuBytes PasswordBytes(const QString& password) {
  const QByteArray latin = password.toLatin1();
  TEmuBytes bytes(latin.begin(), latin.end());
  bytes.resize(8, 0);
  return bytes;
}

/// The data of a session opening: the level, then the padded password.
inline TEmuBytes OpenData(int level, const QString& password) {
  TEmuBytes data{static_cast<std::uint8_t>(level)};
  const TEmuBytes padded = PasswordBytes(password);
  data.insert(data.end(), padded.begin(), padded.end());
  return data;
}

/// Puts the program-wide default password and level back when the test ends.
class TDefaultAccessScope {
 public:
  TDefaultAccessScope() : password_(GetDefaultMeterPassword()), level_(GetDefaultAccessLevel()) {}
  ~TDefaultAccessScope() { SetDefaultMeterAccess(password_, level_); }

 private:
  QString password_;
  int level_;
};

/// A meter object on meter 1 of an emulated line; the prompt double must have been given an answer
/// for every box the test expects.
class TMeterObjectLine : public ::testing::Test {
 protected:
  explicit TMeterObjectLine(const zovtest::TDriverLineSetup& setup = {}) : line_(setup) {
    meter_.Driver = &line_.Drv();
    meter_.Address = MeterAddress;
  }
  void SetUp() override {
    ASSERT_TRUE(line_.Drv().IsActive());
    zovtest::Prompts().Clear();
  }
  void TearDown() override {
    zovtest::Prompts().CheckAllUsed();
    zovtest::Prompts().Clear();
    line_.Close();
  }

  /// The data of every session opening the meter received, oldest first.
  std::vector<TEmuBytes> Openings() const {
    std::vector<TEmuBytes> data;
    for (const auto& record : line_.Emu().Requests())
      if (TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == OpenKey)
        data.push_back(record.frame.data);
    return data;
  }
  /// "caption|text" of every box shown.
  static std::vector<QString> Boxes() {
    std::vector<QString> shown;
    for (const auto& box : zovtest::Prompts().Boxes())
      shown.push_back(box.caption + QLatin1Char('|') + box.text);
    return shown;
  }

  zovtest::TDriverMeterLine line_;
  TBaseSchZovSc meter_;
  QString message_;
};

}  // namespace basesch
