// The values that would not fit their wire field, at their edges: the largest value that fits is
// sent, the next one is refused with 19 before anything reaches the meter. And a firmware segment
// that fits one frame on a serial line but needs more CAN frames than the converter can number.

#include <array>
#include <functional>
#include <vector>

#include "DriverLineKit.h"
#include "driver/TelecontrolRecords.h"

namespace drvzovsc_configlimitstest {

namespace {

constexpr std::uint8_t Address = drvtest::TConfigLineTest::Address;
using drvtest::TLineKind;

struct TLimitCase {
  const char* name;
  std::function<int(TDrvZOVSC&, QString&, std::uint32_t)> write;
  std::uint32_t lastSent;
};

class ConfigLimits : public drvtest::TConfigLineTest {
 protected:
  ConfigLimits() : TConfigLineTest(TLineKind::Pty) {}
};

std::array<std::uint8_t, 48> Zones(std::uint32_t last) {
  std::array<std::uint8_t, 48> zones{};
  zones.fill(1);
  zones[47] = std::uint8_t(last);
  return zones;
}

TEST_F(ConfigLimits, LargestFittingValueIsSentAndTheNextRefused) {
  constexpr std::uint32_t Inverted = 0x80000000u;
  const std::vector<TLimitCase> cases = {
      {"debounce",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) { return d.WriteTsDebounceRegister(Address, v, m); },
       12750},
      {"inverted debounce",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) {
         return d.WriteTsDebounceRegister(Address, Inverted | v, m);
       },
       12750},
      {"extended debounce",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) {
         const std::uint32_t values[] = {10, v};
         return d.WriteTsDebounceRegisterEx(Address, values, 2, m);
       },
       1270},
      {"slice averaging interval",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) {
         return d.WriteSliceAveragingInterval(Address, 1, v, m);
       },
       255},
      {"backlight time",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) { return d.WriteBacklightTime(Address, v, m); }, 255},
      {"connection scheme",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) { return d.WriteConnectionScheme(Address, v, m); },
       65535},
      {"TU hold time",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) {
         TTuCommandResult report;
         return d.SendTuCommand(Address, 1, 1, v, 0, m, report);
       },
       2550},
      {"TU answer delay",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) {
         TTuCommandResult report;
         return d.SendTuCommand(Address, 1, 1, 0, v, m, report);
       },
       2550},
      {"month zone",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) {
         const auto zones = Zones(v);
         const std::array<std::uint8_t, 48> meterCopy{};
         return d.WriteMonthTariffSchedule(Address, 4, 3, zones.data(), meterCopy.data(), 48, m);
       },
       15},
      {"holiday zone",
       [](TDrvZOVSC& d, QString& m, std::uint32_t v) {
         std::array<std::uint8_t, 50> record{};
         record[0] = 5;
         record[1] = 9;
         const auto zones = Zones(v);
         std::copy(zones.begin(), zones.end(), record.begin() + 2);
         std::uint8_t index = 0;
         std::uint32_t count = 0;
         return d.AddHolidayTariffSchedule(Address, record, m, index, count);
       },
       15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Emu().ClearRequests();
    EXPECT_EQ(c.write(Drv(), message_, c.lastSent), 0) << message_.toStdString();
    EXPECT_EQ(Emu().RequestCount(), 1u);
    Emu().ClearRequests();
    EXPECT_EQ(c.write(Drv(), message_, c.lastSent + 1), 19);
    EXPECT_EQ(Emu().RequestCount(), 0u);
    EXPECT_FALSE(message_.isEmpty());
  }
}

class SegmentLines : public drvtest::TConfigLinesTest {};

TEST_P(SegmentLines, SegmentBeyondTheCanConvertersFramesIsRefusedOnCanOnly) {
  // 2000 bytes fit one meter frame, but not 256 CAN frames of 7 bytes.
  const QByteArray piece(2000, 'z');
  QString message;
  ASSERT_EQ(Drv().StartFirmwareTransfer(Address, 0, message), 0) << message.toStdString();
  Emu().ClearRequests();
  const int result = Drv().WriteFirmwareSegment2(Address, 0, int(piece.size()), piece, message);
  if (GetParam() == TLineKind::Can) {
    EXPECT_EQ(result, 19);
    EXPECT_EQ(Emu().RequestCount(), 0u);
  } else {
    EXPECT_EQ(result, 0) << message.toStdString();
    EXPECT_EQ(Emu().RequestCount(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, SegmentLines, ::testing::Values(TLineKind::Pty, TLineKind::Can),
                         drvtest::LineKindName);

}  // namespace

}  // namespace drvzovsc_configlimitstest
