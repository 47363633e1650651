// zov-meter-emulator started as a program on a pseudo-terminal: one write and one read back of
// each configuration group, so the program serves the same meter state as the tests' emulator.

#include <QProcess>
#include <array>
#include <functional>
#include <vector>

#include "driver/ConnRecords.h"
#include "driver/DriverLineKit.h"
#include "driver/FirmwareSegments.h"
#include "driver/RelayRecords.h"
#include "driver/TelecontrolRecords.h"
#include "support/AnswerHangCheck.h"

namespace drvzovsc_emulatorprogramtest {

namespace {

constexpr std::uint8_t Address = 9;
constexpr int Com = 73;

class EmulatorProgram : public drvtest::TDriverTest {
 protected:
  void SetUp() override {
    program_.setProgram(QStringLiteral(ZOV_METER_EMULATOR));
    program_.setArguments({QStringLiteral("--pty"), QStringLiteral("--address"), QString::number(Address)});
    program_.start();
    ASSERT_TRUE(program_.waitForStarted(10000));
    while (!program_.canReadLine()) ASSERT_TRUE(program_.waitForReadyRead(10000));
    const QString path = QString::fromUtf8(program_.readLine()).trimmed();
    UseSerial(TDrvZOVSC::Rs485Channel, path.toStdString(), Com);
    Driver().Timeout = zovtest::AnswerHangCheckMs;  // the meter runs in another process
    Driver().Attempts = 1;
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
  }
  void TearDown() override {
    drvtest::TDriverTest::TearDown();
    program_.terminate();
    EXPECT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
  }

  QProcess program_;
};

struct TGroupCase {
  const char* name;
  /// Writes a value and reads it back; true when both succeeded and the value came back.
  std::function<bool(TDrvZOVSC&, QString&)> writeAndRead;
};

TEST_F(EmulatorProgram, AnswersAWriteAndAReadOfEachGroup) {
  const std::vector<TGroupCase> cases = {
      {"interfaces and channels",
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t speed = 0;
         return d.WriteCanSpeed(Address, 4, m) == 0 && d.ReadCanSpeed(Address, m, speed) == 0 && speed == 4;
       }},
      {"IEC 60870-5-101 output",
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t pulse = 0;
         return d.WriteTuModbusShortPulse(Address, 12, m) == 0 &&
                d.ReadTuModbusShortPulse(Address, m, pulse) == 0 && pulse == 12;
       }},
      {"relaying",
       [](TDrvZOVSC& d, QString& m) {
         TRelaySettingsEx relay;
         relay.Timeout = 0x012345;
         relay.RouteMap[0] = 0x06;
         TRelaySettingsEx back;
         return d.WriteRelayToPlcParams(Address, relay, m) == 0 &&
                d.ReadRelayToPlcParams(Address, m, back) == 0 && back.Timeout == relay.Timeout &&
                back.RouteMap == relay.RouteMap;
       }},
      {"meter parameters",
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t seconds = 0;
         return d.WriteBacklightTime(Address, 20, m) == 0 && d.ReadBacklightTime(Address, m, seconds) == 0 &&
                seconds == 20;
       }},
      {"tariff schedules",
       [](TDrvZOVSC& d, QString& m) {
         std::array<std::uint8_t, 48> zones{};
         zones.fill(3);
         const std::array<std::uint8_t, 48> meterCopy{};
         std::array<std::uint8_t, 48> back{};
         return d.WriteMonthTariffSchedule(Address, 1, 1, zones.data(), meterCopy.data(), 48, m) == 0 &&
                d.ReadMonthTariffSchedule(Address, 1, 1, m, back) == 0 && back == zones;
       }},
      {"telecontrol",
       [](TDrvZOVSC& d, QString& m) {
         TDescriptorTU1 descriptor;
         descriptor.ObjectNumber = 2;
         std::vector<TDescriptorTU1> type1;
         std::vector<TDescriptorTU2> type2;
         return d.WriteTuDescriptorType1(Address, m, descriptor) == 0 &&
                d.ReadTuDescriptors(Address, m, type1, type2) == 0 && type1.size() == 1 &&
                type1[0] == descriptor;
       }},
      {"chip registers",
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t value = 0;
         return d.WriteAdeRegister(Address, 3, 777, m) == 0 && d.ReadAdeRegister(Address, 3, m, value) == 0 &&
                value == 777;
       }},
      {"firmware",
       [](TDrvZOVSC& d, QString& m) {
         const QByteArray image = FrameFirmwareImage(QByteArray("firmware of the smoke test"));
         std::vector<std::uint8_t> back;
         return d.StartFirmwareTransfer(Address, 0, m) == 0 &&
                d.WriteFirmwareSegment2(Address, 0, int(image.size()), image, m) == 0 &&
                d.StartFirmwareFlashing2(Address, m) == 0 && d.StartFirmwareTransfer(Address, 256, m) == 0 &&
                d.ReadFirmwareSegment2(Address, 0, back, m) == 0 &&
                QByteArray(reinterpret_cast<const char*>(back.data()), qsizetype(back.size())) == image;
       }},
      {"GSM module and SMS",
       [](TDrvZOVSC& d, QString& m) {
         std::uint16_t minutes = 0;
         return d.WriteSmsEnergyPeriod(Address, 90, m) == 0 &&
                d.ReadSmsEnergyPeriod(Address, m, minutes) == 0 && minutes == 90;
       }},
      {"Modbus TS/TU",
       [](TDrvZOVSC& d, QString& m) {
         TModBusRTU_TUChParam tu;
         zov_c::tu_module_config output;
         output.set_number(12);
         output.set_address(3);
         tu.Config.set_modules({output});
         zov_c::tu_external_config back;
         std::string text;
         const bool ok = d.WriteModbusTuConfig(Address, tu, text) == 0 &&
                         d.ReadModbusTuConfig(Address, back, text) == 0 &&
                         back.modules() == tu.Config.modules();
         m = QString::fromStdString(text);
         return ok;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString message;
    EXPECT_TRUE(c.writeAndRead(Driver(), message)) << message.toStdString();
  }
}

}  // namespace

}  // namespace drvzovsc_emulatorprogramtest
