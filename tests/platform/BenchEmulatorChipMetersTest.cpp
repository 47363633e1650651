// zov-bench-emulator --chip-meters: three chip-model meters answer on the second pseudo-terminal and the
// program reports their residuals on standard input's command.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "platform/EmuLineClient.h"
#include "support/MeterEmulatorChip.h"
#include "support/MeterEmulatorCodec.h"

namespace {

using namespace zovemu;

QByteArray readLines(QProcess& program, int lines) {
  QByteArray out;
  while (out.count('\n') < lines && program.waitForReadyRead(10000)) out += program.readAllStandardOutput();
  return out;
}

TEST(BenchEmulatorChipMeters, ThreeChipMetersAnswerOnTheSecondTerminal) {
  QProcess program;
  program.start(QStringLiteral(ZOV_BENCH_EMULATOR), {"--cu6804m", "--chip-meters", "2", "--chip-draw", "9"});
  ASSERT_TRUE(program.waitForStarted());
  const QList<QByteArray> paths = readLines(program, 2).trimmed().split('\n');
  ASSERT_EQ(paths.size(), 2);
  ASSERT_TRUE(paths[1].startsWith("METERS /dev/pts/")) << paths[1].toStdString();

  zovtest::TEmuLineClient line(paths[1].mid(7).toStdString());
  for (std::uint8_t address = 1; address <= 3; ++address) {
    ASSERT_TRUE(line.SendBytes(EmuSlipEncode(EmuBuildRequest(address, 3, 10, ade::WDIV, 1, {2}))));
    const std::string got =
        line.ReadUntil([](const std::string& s) { return s.size() > 2 && s.back() == '\xC0'; });
    TEmuBytes answer;
    ASSERT_TRUE(EmuSlipDecode(TEmuBytes(got.begin(), got.end()), answer)) << int(address);
    ASSERT_EQ(answer.size(), 15u);
    EXPECT_EQ(answer[0], address);
    EXPECT_EQ(answer[9], 2) << "family 2 divides its energy by 2";
  }

  program.write("residuals\n");
  const QByteArray residuals = readLines(program, 3);
  EXPECT_TRUE(residuals.startsWith("meter 1 U ")) << residuals.toStdString();
  EXPECT_TRUE(residuals.contains("meter 3 U ")) << residuals.toStdString();
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 0);
}

TEST(BenchEmulatorChipMeters, RefusesAFamilyWithoutAChip) {
  QProcess program;
  program.start(QStringLiteral(ZOV_BENCH_EMULATOR), {"--cu6804m", "--chip-meters", "5"});
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 2);
}

}  // namespace
