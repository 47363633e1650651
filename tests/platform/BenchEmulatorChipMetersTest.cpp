// zov-bench-emulator --chip-meters: three chip-model meters answer on a pseudo-terminal of their own and
// the program reports their residuals on standard input's command; the meters' instantaneous values
// follow the bench's source; on the ЦУ7009 each error unit's place answers from its meter.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <QProcess>
#include <QStringList>

#include "platform/EmuLineClient.h"
#include "support/MeterEmulatorChip.h"
#include "support/MeterEmulatorCodec.h"

namespace benchemulatorchipmeterstest {

namespace {

using namespace zovemu;

// How long the emulator program is given to print, start or end: a hang check only, it takes
// milliseconds, but a sanitized program on a busy machine may take seconds.
constexpr int ProgramHangCheckMs = 60000;

QByteArray readLines(QProcess& program, int lines) {
  QByteArray out;
  while (out.count('\n') < lines && program.waitForReadyRead(ProgramHangCheckMs)) out += program.readAllStandardOutput();
  return out;
}

/// Starts the program on the ЦУ6804М with family-2 chip meters (draw 9); `bench` and `meters` get the
/// two terminals it prints.
void StartOnTheCU6804M(QProcess& program, std::string& bench, std::string& meters) {
  program.start(QStringLiteral(ZOV_BENCH_EMULATOR), {"--cu6804m", "--chip-meters", "2", "--chip-draw", "9"});
  ASSERT_TRUE(program.waitForStarted(ProgramHangCheckMs));
  const QList<QByteArray> paths = readLines(program, 2).trimmed().split('\n');
  ASSERT_EQ(paths.size(), 2);
  ASSERT_TRUE(paths[1].startsWith("METERS /dev/pts/")) << paths[1].toStdString();
  bench = paths[0].toStdString();
  meters = paths[1].mid(7).toStdString();
}

TEST(BenchEmulatorChipMeters, ThreeChipMetersAnswerOnTheSecondTerminal) {
  QProcess program;
  std::string benchPath, metersPath;
  ASSERT_NO_FATAL_FAILURE(StartOnTheCU6804M(program, benchPath, metersPath));

  zovtest::TEmuLineClient line(metersPath);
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
  ASSERT_TRUE(program.waitForFinished(ProgramHangCheckMs));
  EXPECT_EQ(program.exitCode(), 0);
}

// On the ЦУ7009 the meters sit in the error units' places: once the source puts out 230 V and 5 A on
// all phases, place 1 reads the error of its meter's pulse output (the mean of its three phases' pulse
// errors, as each phase carries the same power), where a place without a meter shows the installation's
// fixed 0.12 %.
TEST(BenchEmulatorChipMeters, OnTheCU7009EachPlaceAnswersItsMetersError) {
  struct TCase {
    const char* name;
    QStringList arguments;
    bool meters;
  };
  const TCase cases[] = {
      {"with chip meters", {"--cu7009", "--chip-meters", "2"}, true},
      {"without", {"--cu7009"}, false},
  };
  // Command 00 sets the outputs: all six switches, 230 V, 5 A, 50 Hz, 0 degrees, active energy.
  const std::string outputs =
      "00111111" "0" "230.0" "5.0000" "50.00" "0.000" "10" "0360000" "000001" "00010" "0001";
  // Command 01 reads place 1's unit in the error mode of the newer source.
  std::string read = outputs;
  read.replace(0, 2, "01");
  read[31] = 'Q';
  ASSERT_EQ(outputs.size(), 54u);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess program;
    program.start(QStringLiteral(ZOV_BENCH_EMULATOR), c.arguments);
    ASSERT_TRUE(program.waitForStarted(ProgramHangCheckMs));
    const QList<QByteArray> paths = readLines(program, c.meters ? 3 : 2).trimmed().split('\n');
    ASSERT_EQ(paths.size(), c.meters ? 3 : 2);
    ASSERT_TRUE(paths[0].startsWith("CU7006 /dev/pts/")) << paths[0].toStdString();

    zovtest::TEmuLineClient source(paths[0].mid(7).toStdString());
    ASSERT_TRUE(source.Send(outputs));
    ASSERT_TRUE(source.Send(read));
    const std::string reply = source.ReadUntil([](const std::string& s) { return s.size() >= 54; });
    ASSERT_EQ(reply.size(), 54u) << reply;
    const std::string code = reply.substr(49);
    if (c.meters) {
      ASSERT_TRUE(paths[2].startsWith("METERS /dev/pts/")) << paths[2].toStdString();
      program.write("residuals\n");
      const QList<QByteArray> words = readLines(program, 3).split('\n').value(0).split(' ');
      const qsizetype at = words.indexOf("pulse%");
      ASSERT_GE(at, 0) << words.join(' ').toStdString();
      const double mean = (words.value(at + 1).toDouble() + words.value(at + 2).toDouble() +
                           words.value(at + 3).toDouble()) / 3;
      ASSERT_GE(std::fabs(mean), 0.005) << "the meter has no error of its own";
      char expected[24];
      const long hundredths = std::lround(std::fabs(mean) * 100);
      std::snprintf(expected, sizeof expected, "%05ld", (mean < 0 ? 1000 : 0) + hundredths);
      EXPECT_EQ(code, expected) << words.join(' ').toStdString();
    } else {
      EXPECT_EQ(code, "00012");
    }
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(ProgramHangCheckMs));
    EXPECT_EQ(program.exitCode(), 0);
  }
}

// On the ЦУ6804М the meters read what the keyed source puts on their terminals, each with its own
// errors: before any key their phase-A voltage is about 0; once 230 V at 100 % is keyed it is 230 V
// plus the residual the program reports for that meter.
TEST(BenchEmulatorChipMeters, OnTheCU6804MTheMetersReadTheKeyedVoltage) {
  constexpr std::uint8_t VoltageA = 14;
  QProcess program;
  std::string benchPath, metersPath;
  ASSERT_NO_FATAL_FAILURE(StartOnTheCU6804M(program, benchPath, metersPath));
  zovtest::TEmuLineClient bench(benchPath);
  zovtest::TEmuLineClient meters(metersPath);
  const auto voltageOf = [&meters](std::uint8_t address) {
    if (!meters.SendBytes(EmuSlipEncode(EmuBuildRequest(address, 3, 1, VoltageA, 1, {2})))) return -1.0f;
    const std::string got = meters.ReadUntil([](const std::string& s) { return s.size() > 2 && s.back() == '\xC0'; });
    TEmuBytes answer;
    if (!EmuSlipDecode(TEmuBytes(got.begin(), got.end()), answer) || answer.size() < 13 || answer[8] != 0) return -1.0f;
    float value = 0;
    std::memcpy(&value, &answer[9], sizeof value);
    return value;
  };
  for (std::uint8_t address = 1; address <= 3; ++address) EXPECT_LT(std::fabs(voltageOf(address)), 1) << int(address);

  // U, 230, ВВ, 100, ВВ: the source's voltage and its percentage.
  ASSERT_TRUE(bench.Send("\x40" "230" "\x3D" "100" "\x3D"));
  // The emulator program applies the source's settings in its own time: the deadline is a hang
  // check only, far beyond what a busy machine takes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (voltageOf(1) < 100 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  program.write("residuals\n");
  const QList<QByteArray> lines = readLines(program, 3).trimmed().split('\n');
  ASSERT_EQ(lines.size(), 3);
  for (std::uint8_t address = 1; address <= 3; ++address) {
    const QList<QByteArray> words = lines[address - 1].split(' ');
    ASSERT_EQ(words.value(2), "U") << lines[address - 1].toStdString();
    const double residual = words.value(3).toDouble();
    EXPECT_GE(std::fabs(residual), 0.001) << "meter " << int(address) << " has no error of its own";
    EXPECT_NEAR(voltageOf(address), 230 + residual, 0.001) << int(address);
  }
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(ProgramHangCheckMs));
  EXPECT_EQ(program.exitCode(), 0);
}

TEST(BenchEmulatorChipMeters, RefusesAFamilyWithoutAChip) {
  QProcess program;
  program.start(QStringLiteral(ZOV_BENCH_EMULATOR), {"--cu6804m", "--chip-meters", "5"});
  ASSERT_TRUE(program.waitForFinished(ProgramHangCheckMs));
  EXPECT_EQ(program.exitCode(), 2);
}

}  // namespace

}  // namespace benchemulatorchipmeterstest
