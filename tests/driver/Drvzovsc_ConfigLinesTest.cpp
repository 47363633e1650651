// One read and one write of each meter-configuration group (parameters, tariffs, telecontrol,
// chip registers, firmware) over each real line: the pseudo-terminal, loopback TCP and the CAN
// converter. Each write is read back from the meter, so both directions cross the line.

#include <array>
#include <vector>

#include "DriverLineKit.h"
#include "driver/FirmwareSegments.h"
#include "driver/TelecontrolRecords.h"

namespace drvzovsc_configlinestest {

namespace {

constexpr std::uint8_t Address = drvtest::TConfigLineTest::Address;
using drvtest::TLineKind;

class ConfigLines : public drvtest::TConfigLinesTest {};

TEST_P(ConfigLines, MeterParameterWriteReadsBack) {
  ASSERT_EQ(Drv().WriteBacklightTime(Address, 45, message_), 0) << message_.toStdString();
  std::uint32_t seconds = 0;
  ASSERT_EQ(Drv().ReadBacklightTime(Address, message_, seconds), 0) << message_.toStdString();
  EXPECT_EQ(seconds, 45u);
}

TEST_P(ConfigLines, TariffScheduleWriteReadsBack) {
  std::array<std::uint8_t, 48> zones{};
  for (std::size_t i = 0; i < zones.size(); ++i) zones[i] = std::uint8_t((i / 12) + 1);
  const std::array<std::uint8_t, 48> meterCopy{};
  ASSERT_EQ(Drv().WriteMonthTariffSchedule(Address, 3, 2, zones.data(), meterCopy.data(), 48, message_), 0)
      << message_.toStdString();
  std::array<std::uint8_t, 48> back{};
  ASSERT_EQ(Drv().ReadMonthTariffSchedule(Address, 3, 2, message_, back), 0) << message_.toStdString();
  EXPECT_EQ(back, zones);
}

TEST_P(ConfigLines, TelecontrolDescriptorWriteReadsBack) {
  TDescriptorTU1 descriptor;
  descriptor.ObjectNumber = 4;
  descriptor.OutputOn = 1;
  descriptor.OutputOff = 2;
  descriptor.SwitchTime = 25;
  ASSERT_EQ(Drv().WriteTuDescriptorType1(Address, message_, descriptor), 0) << message_.toStdString();
  std::vector<TDescriptorTU1> type1;
  std::vector<TDescriptorTU2> type2;
  ASSERT_EQ(Drv().ReadTuDescriptors(Address, message_, type1, type2), 0) << message_.toStdString();
  ASSERT_EQ(type1.size(), 1u);
  EXPECT_EQ(type1[0], descriptor);
  EXPECT_TRUE(type2.empty());
}

TEST_P(ConfigLines, ChipRegisterWriteReadsBack) {
  ASSERT_EQ(Drv().WriteAdeRegister(Address, 7, 0x00ABCDEFu, message_), 0) << message_.toStdString();
  std::uint32_t value = 0;
  ASSERT_EQ(Drv().ReadAdeRegister(Address, 7, message_, value), 0) << message_.toStdString();
  EXPECT_EQ(value, 0x00ABCDEFu);
}

TEST_P(ConfigLines, FirmwareImageWritesFlashesAndReadsBack) {
  QByteArray file(1500, '\0');
  for (int i = 0; i < file.size(); ++i) file[i] = char((i * 13 + 5) & 0xFF);
  const QByteArray image = FrameFirmwareImage(file);
  constexpr int Segment = 512;
  ASSERT_EQ(Drv().StartFirmwareTransfer(Address, 0, message_), 0) << message_.toStdString();
  for (int n = 0; n * Segment < image.size(); ++n) {
    const QByteArray piece = image.mid(qsizetype(n) * Segment, Segment);
    ASSERT_EQ(Drv().WriteFirmwareSegment2(Address, std::uint16_t(n), int(piece.size()), piece, message_),
              0)
        << message_.toStdString();
  }
  ASSERT_EQ(Drv().StartFirmwareFlashing2(Address, message_), 0) << message_.toStdString();
  ASSERT_EQ(Drv().StartFirmwareTransfer(Address, Segment, message_), 0) << message_.toStdString();
  std::vector<std::uint8_t> back;
  for (std::uint16_t n = 0; back.size() < std::size_t(image.size()); ++n)
    ASSERT_EQ(Drv().ReadFirmwareSegment2(Address, n, back, message_), 0) << message_.toStdString();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), qsizetype(back.size())), image);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConfigLines,
                         ::testing::Values(TLineKind::Pty, TLineKind::Tcp, TLineKind::Can),
                         drvtest::LineKindName);

}  // namespace

}  // namespace drvzovsc_configlinestest
