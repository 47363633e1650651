// zov-meter-emulator's per-meter options for the daylight-saving switch-off (software version, season
// flag, serial channel parameters) and for the identity (family, modules, factory number): the meter
// they name answers accordingly, the other one keeps its defaults, and a malformed or meterless
// option stops the program before it serves anything.

#include <QProcess>
#include <string>
#include <vector>

#include "driver/ConnRecords.h"
#include "driver/DevInfo.h"
#include "driver/DriverLineKit.h"
#include "support/AnswerHangCheck.h"

namespace drvzovsc_emulatorprogramoptionstest {

namespace {

constexpr int Com = 74;

struct TMeterAnswers {
  std::uint8_t major, minor, seasonFlag;
  bool channelParams;
};

struct TOptionsCase {
  const char* name;
  QStringList options;
  TMeterAnswers meter5, meter6;
};

class EmulatorProgramMeterOptions : public drvtest::TDriverTest {
 protected:
  void Start(const QStringList& options) {
    program_.setProgram(QStringLiteral(ZOV_METER_EMULATOR));
    program_.setArguments(QStringList{"--pty", "--address", "5", "--address", "6"} + options);
    program_.start();
    ASSERT_TRUE(program_.waitForStarted(10000));
    while (!program_.canReadLine()) ASSERT_TRUE(program_.waitForReadyRead(10000));
    UseSerial(TDrvZOVSC::Rs485Channel, QString::fromUtf8(program_.readLine()).trimmed().toStdString(), Com);
    Driver().Timeout = zovtest::AnswerHangCheckMs;  // the meter runs in another process
    Driver().Attempts = 1;
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
  }
  void Stop() {
    Driver().SetActive(false);
    program_.terminate();
    EXPECT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 0);
  }
  void Check(std::uint8_t address, const TMeterAnswers& wanted) {
    SCOPED_TRACE(address);
    QString message;
    std::uint8_t major = 0, minor = 0, flag = 0xFF;
    ASSERT_EQ(Driver().ReadSoftwareVersion(address, message, major, minor), 0) << message.toStdString();
    EXPECT_EQ(major, wanted.major);
    EXPECT_EQ(minor, wanted.minor);
    ASSERT_EQ(Driver().ReadSeasonSwitchFlag(address, message, flag), 0) << message.toStdString();
    EXPECT_EQ(flag, wanted.seasonFlag);
    TRs485ChannelSettings settings;
    EXPECT_EQ(Driver().ReadChannelParams(address, 1, message, settings) == 0, wanted.channelParams);
    EXPECT_EQ(Driver().WriteChannelParams(address, 2, settings, message) == 0, wanted.channelParams);
  }

  QProcess program_;
};

TEST_F(EmulatorProgramMeterOptions, TheNamedMeterAnswersWithTheGivenVersionSeasonFlagAndChannelParameters) {
  const TMeterAnswers defaults{5, 12, 1, true};
  const std::vector<TOptionsCase> cases = {
      {"defaults", {}, defaults, defaults},
      {"old software, season flag off",
       {"--software", "5:0.14", "--season-flag", "5:0"},
       {0, 14, 0, true},
       defaults},
      {"software 0.15 without channel parameters",
       {"--software", "6:0.15", "--channel-params", "6:0"},
       defaults,
       {0, 15, 1, false}},
      {"the last of repeated options wins",
       {"--season-flag", "5:0", "--season-flag", "5:1", "--channel-params", "5:0", "--channel-params", "5:1"},
       defaults,
       defaults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start(c.options));
    Check(5, c.meter5);
    Check(6, c.meter6);
    Stop();
  }
}

TEST_F(EmulatorProgramMeterOptions, FamilyModulesAndFactoryNumberMakeTheIdentityTheProgramReads) {
  struct TIdentity {
    int family;
    const char* features;  ///< the feature list as the program assembles it
    bool powerQuality, telemetry;
    const char* factoryNumber;
  };
  const struct {
    const char* name;
    QStringList options;
    TIdentity meter5;
  } cases[] = {
      {"family 2 with losses, power quality and telemetry",
       {"--family", "5:2", "--modules", "5:GSM,LOSS,PKE,TIT"},
       {2, "RS485,GSM,TransInit,POROGS,TSTU,INDI,TIME,LOSS", true, true, "0123456789"}},
      {"family 2 with telemetry alone",
       {"--family", "5:2", "--modules", "5:TIT"},
       {2, "RS485,TransInit,POROGS,TSTU,INDI,TIME", false, true, "0123456789"}},
      // The execution code names the interfaces of a family-7 meter; the factory number outlives the
      // family's prepared identity whichever option comes first.
      {"family 7 with a PLC execution code",
       {"--serial", "5:92000624060001", "--family", "5:7"},
       {7, ",ZIGBEE,PLC,TransInit,TIME", false, true, "92000624060001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start(c.options));
    for (const std::uint8_t address : {5, 6}) {
      SCOPED_TRACE(address);
      QString message;
      TDevInfo info;
      ASSERT_EQ(Driver().ReadDeviceInfo(address, message, info), 0) << message.toStdString();
      if (address == 6) {
        EXPECT_EQ(info.GetFactoryNumber(), QStringLiteral("0123456789")) << "the other meter keeps its own";
        EXPECT_FALSE(info.HasModificationQ());
        continue;
      }
      EXPECT_EQ(info.GetFamily(), c.meter5.family);
      EXPECT_EQ(info.GetFeatureList(), QString::fromLatin1(c.meter5.features));
      EXPECT_EQ(info.HasModificationQ(), c.meter5.powerQuality);
      EXPECT_EQ(info.HasModificationT(), c.meter5.telemetry);
      EXPECT_EQ(info.GetFactoryNumber(), QString::fromLatin1(c.meter5.factoryNumber));
    }
    Stop();
  }
}

TEST(EmulatorProgramMeterOptionErrors, AMalformedOrMeterlessOptionEndsTheProgramWithCode2) {
  const std::vector<QStringList> cases = {
      {"--software", "5:0"},          {"--software", "5:256.1"},     {"--software", "9:0.15"},
      {"--season-flag", "5:2"},       {"--season-flag", "9:0"},      {"--channel-params", "5"},
      {"--channel-params", "9:0"},    {"--channel-params"},
      {"--family", "5:2", "--modules", "5:PLC"}, {"--modules", "5:LOSS"},
  };
  for (const auto& options : cases) {
    SCOPED_TRACE(options.join(' ').toStdString());
    QProcess program;
    program.start(QStringLiteral(ZOV_METER_EMULATOR), QStringList{"--pty", "--address", "5"} + options);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
  }
}

TEST(EmulatorProgramMeterOptionErrors, HelpListsTheOptions) {
  QProcess program;
  program.start(QStringLiteral(ZOV_METER_EMULATOR), {QStringLiteral("--help")});
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 0);
  const QByteArray help = program.readAllStandardOutput();
  for (const char* option : {"--software <n>:<a>.<b>", "--season-flag <n>:<0|1>", "--channel-params <n>:<0|1>",
                             "LOSS, PKE (power quality), TIT (telemetry)"})
    EXPECT_TRUE(help.contains(option)) << option;
}

}  // namespace

}  // namespace drvzovsc_emulatorprogramoptionstest
