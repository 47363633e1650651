// One operation of each reading group against zov-meter-emulator started as a child process: the
// program's default meter answers every one of them.

#include <gtest/gtest.h>

#include <QProcess>

#include "driver/Drvzovsc.h"
#include "driver/EnergyRecords.h"
#include "driver/TitRecords.h"
#include "platform/ComPortMap.h"

namespace drvzovsc_readingchildtest {

namespace {

constexpr int PatienceMs = 30000;
constexpr int ComNumber = 202;

class ReadingAgainstTheProgram : public ::testing::Test {
 protected:
  ~ReadingAgainstTheProgram() override {
    ClearComPortOverrides();
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(PatienceMs)) process_.kill();
    }
  }
  QProcess process_;
};

TEST_F(ReadingAgainstTheProgram, EachGroupSucceedsFromTheDefaultMeter) {
  process_.start(QStringLiteral(ZOV_METER_EMULATOR), {QStringLiteral("--pty"), QStringLiteral("--address"),
                                                       QStringLiteral("1")});
  ASSERT_TRUE(process_.waitForStarted(PatienceMs));
  while (!process_.canReadLine()) ASSERT_TRUE(process_.waitForReadyRead(PatienceMs));
  const QString path = QString::fromLocal8Bit(process_.readLine()).trimmed();
  ASSERT_TRUE(path.startsWith(QStringLiteral("/dev/"))) << path.toStdString();
  SetComPortDevicePath(ComNumber, path);

  TDrvZOVSC drv;
  drv.SetComPort(ComNumber);
  drv.Timeout = 5000;
  drv.SetActive(true);
  ASSERT_TRUE(drv.IsActive());

  QString message;
  EXPECT_EQ(0, drv.OpenSession(1, 1, QStringLiteral("111111"), message)) << message.toStdString();
  std::int16_t zone = 0;
  EXPECT_EQ(0, drv.ReadTimeZone(1, message, zone)) << message.toStdString();
  double values[26] = {};
  EXPECT_EQ(0, drv.ReadAllCurrentValues(1, message, values)) << message.toStdString();
  EXPECT_EQ(50, values[12]);
  TEnergyQuad quad;
  EXPECT_EQ(0, drv.ReadIntervalEnergy(1, 0, 8, message, quad)) << message.toStdString();
  std::uint32_t count = 0;
  EXPECT_EQ(0, drv.ReadLossSliceCount(1, message, count)) << message.toStdString();
  EXPECT_GT(count, 0u);
  std::uint32_t records = 0;
  EXPECT_EQ(0, drv.ReadJournalRecordCount(1, 0, message, records)) << message.toStdString();
  EXPECT_EQ(0, drv.ReadPowerSliceCount(1, 0, message, records)) << message.toStdString();
  EXPECT_EQ(0, drv.ReadPkeJournalRecordCount(1, 1, message, records)) << message.toStdString();
  std::vector<TTitParameters> tit;
  std::uint16_t depth = 0, scheme = 0;
  EXPECT_EQ(0, drv.ReadTitParameters(1, message, tit, depth, scheme)) << message.toStdString();
  drv.SetActive(false);
}

}  // namespace

}  // namespace drvzovsc_readingchildtest
