// The ЦУ6804М receive path: framing, message types and the decoding of display texts into the
// bench state, fed as the port delivers chunks.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <string>

#include "bench/BenchDevices.h"
#include "bench/CU7009.h"
#include "bench/CUState.h"
#include "bench/Omikron.h"
#include "platform/NumberText.h"
#include "support/CuBenchEmulator.h"
#include "support/TestEnvironment.h"

namespace custatelinktest {

namespace {

using zovemu::TCu6804Emulator;

const std::string B = "\xA0";

QByteArray AllLogs(const QString& folder) {
  QByteArray text;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) text += file.readAll();
  }
  return text;
}

class CUStateLink : public ::testing::Test {
 protected:
  void Feed(const QByteArray& bytes) {
    bench_.OnReceive(&bench_.Com, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     std::int32_t(bytes.size()));
  }
  /// A display message of the text, in the bench's display codes, with its zero byte.
  static QByteArray Display(const std::string& text) {
    return QByteArray("8") + QByteArray::fromStdString(TCu6804Emulator::DisplayCodes(text)) + '\0';
  }
  zovtest::TFreshHome home_;
  TCUState bench_;
};

TEST_F(CUStateLink, FramingTakesMessagesSplitAnywhereAndSkipsEmptyOnes) {
  const QByteArray stream = QByteArray("1230") + '\0' + '\0' + QByteArray("3") + "5" + '\0';
  for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
    TCUState bench;
    int messages = 0;
    bench.OnStateChange = [&] { ++messages; };
    bench.OnReceive(&bench.Com, reinterpret_cast<const std::uint8_t*>(stream.constData()), std::int32_t(cut));
    bench.OnReceive(&bench.Com, reinterpret_cast<const std::uint8_t*>(stream.constData()) + cut,
                    std::int32_t(stream.size() - cut));
    EXPECT_EQ(bench.Voltage, 230) << cut;
    EXPECT_EQ(bench.Current, 5) << cut;
    EXPECT_EQ(messages, 2) << cut;
    EXPECT_TRUE(bench.RecvBuffer.isEmpty());
  }
  Feed("1230");
  EXPECT_EQ(bench_.Voltage, 0);  // nothing until the zero byte
  Feed(QByteArray(1, '\0'));
  EXPECT_EQ(bench_.Voltage, 230);
}

// A line that never sends the ending zero does not fill memory: past the longest message the bytes
// up to the next zero are a damaged message and dropped; the next message is decoded.
TEST_F(CUStateLink, BytesPastTheLongestMessageAreDroppedUpToTheNextZero) {
  const qsizetype bound = TCUState::MaxMessageLength;
  for (const qsizetype noise : {bound + 1, 4 * bound, qsizetype(1) << 22}) {
    TCUState bench;
    const QByteArray junk(noise, '1');
    // In chunks, as the port delivers them.
    for (qsizetype at = 0; at < junk.size(); at += 4096) {
      const QByteArray chunk = junk.mid(at, 4096);
      bench.OnReceive(&bench.Com, reinterpret_cast<const std::uint8_t*>(chunk.constData()), std::int32_t(chunk.size()));
      ASSERT_LE(bench.RecvBuffer.size(), bound) << noise;
    }
    const QByteArray rest = QByteArray(1, '\0') + "1230" + '\0';
    bench.OnReceive(&bench.Com, reinterpret_cast<const std::uint8_t*>(rest.constData()), std::int32_t(rest.size()));
    // The damaged message ("1111...", a voltage) was not decoded; the next one was.
    EXPECT_EQ(bench.Voltage, 230) << noise;
    EXPECT_TRUE(bench.RecvBuffer.isEmpty());
  }
}

// A send discarded undelivered chunks: the message they belonged to is dropped whole, never
// decoded spliced, and the next one starts clean.
TEST_F(CUStateLink, AMessageThatLostBytesToASendIsDroppedWhole) {
  struct TCase {
    const char* name;
    QByteArray before, dropped, after;
    std::vector<double> decoded;  // Voltage at each message decoded
  };
  const TCase cases[] = {
      {"MiddleLost", "12", "3", QByteArray("0") + '\0' + "1240" + '\0', {240}},
      {"HeadLost", "", "1", QByteArray("230") + '\0', {}},
      {"TailAndZeroLost", "1", QByteArray("23") + '\0' + "12", QByteArray("50") + '\0' + "1260" + '\0', {260}},
      {"WholeMessagesLost", "", QByteArray("1250") + '\0', QByteArray("1270") + '\0', {270}},
  };
  for (const TCase& c : cases) {
    TCUState bench;
    bench.Voltage = 100;
    std::vector<double> decoded;
    bench.OnStateChange = [&] { decoded.push_back(bench.Voltage); };
    const auto feed = [&](const QByteArray& bytes) {
      bench.OnReceive(&bench.Com, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      std::int32_t(bytes.size()));
    };
    feed(c.before);
    bench.Com.OnDropped(reinterpret_cast<const std::uint8_t*>(c.dropped.constData()),
                        std::int32_t(c.dropped.size()));
    feed(c.after);
    EXPECT_EQ(decoded, c.decoded) << c.name;
  }
}

TEST_F(CUStateLink, MessageTypesSetTheirFields) {
  struct TCase {
    QByteArray message;
    std::function<bool(const TCUState&)> check;
  };
  const TCase cases[] = {
      {"1abc", [](const TCUState& b) { return b.Voltage == 0; }},
      {"1", [](const TCUState& b) { return b.Voltage == 0; }},
      {"257,7", [](const TCUState& b) { return b.VoltPrc == 57.7; }},
      {"35.5", [](const TCUState& b) { return b.Current == 5.5; }},
      {"4100", [](const TCUState& b) { return b.CurrPrc == 100; }},
      {"5-0.5", [](const TCUState& b) { return b.KPwr == -0.5; }},
      {"6D", [](const TCUState& b) { return b.LoadKind == 0; }},
      {"6C", [](const TCUState& b) { return b.LoadKind == 1; }},
      {"6X", [](const TCUState& b) { return b.LoadKind == 2; }},
      {"6", [](const TCUState& b) { return b.LoadKind == 2; }},
      {"750", [](const TCUState& b) { return b.Freq == 50; }},
      {"9\x05", [](const TCUState& b) { return b.LedState == 5; }},
      {":\xC0", [](const TCUState& b) { return b.PhaseState == 192; }},
      {"<\x02", [](const TCUState& b) { return b.PowerMode == 2 && b.Reactive; }},
      {"<\x01", [](const TCUState& b) { return b.PowerMode == 1 && !b.Reactive; }},
      {"<", [](const TCUState& b) { return b.PowerMode == 0 && b.Reactive; }},
      {"@", [](const TCUState& b) { return b.ScreenState == 15; }},
      {"C", [](const TCUState& b) { return b.ScreenState == 16; }},
      {"Z1", [](const TCUState& b) { return b.ScreenState == 0 && b.Voltage == 0; }},
  };
  for (const TCase& c : cases) {
    TCUState bench;
    int notified = 0;
    bench.OnStateChange = [&] { ++notified; };
    const QByteArray bytes = c.message + '\0';
    bench.OnReceive(&bench.Com, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    std::int32_t(bytes.size()));
    EXPECT_TRUE(c.check(bench)) << c.message.toHex().constData();
    EXPECT_EQ(notified, 1) << c.message.toHex().constData();
  }
}

TEST_F(CUStateLink, TheLogShowsTheDecodedMessages) {
  bench_.Log.SetActive(true);
  Feed(QByteArray("1abc") + '\0' + "1230" + '\0' + "Z" + '\0' + Display(B + B + B + B + B + "U" + B + B));
  bench_.Log.SetActive(false);
  const QByteArray log = AllLogs(home_.Path());
  EXPECT_TRUE(log.contains("Напряжение \r\n"));
  EXPECT_TRUE(log.contains("Напряжение 230\r\n"));
  EXPECT_TRUE(log.contains("Данные не по протоколу!"));
  EXPECT_TRUE(log.contains("<-- Receive"));
  const QString blank(QChar(0xA0));
  EXPECT_TRUE(log.contains((QStringLiteral("Информационный экран \"") + blank.repeated(5) + "U" + blank.repeated(2) +
                            "\"").toUtf8()));
}

struct TDisplayCase {
  const char* name;
  int screenBefore;
  std::string text;  // as the display shows it
  int screen;        // ScreenState after
  int place = -1;    // a place that changed
  int placeState = 0;
  int pass = -1;
  double placeError = 0;
  double power = 0;
};

TEST_F(CUStateLink, DisplayTextsDecodeIntoScreensPlacesAndPower) {
  const std::string b4 = B + B + B + B;
  const TDisplayCase cases[] = {
      {"VoltageEntry", 0, B + B + B + B + B + "U" + B + B, 1},
      {"LoadKind", 0, b4 + "CL" + B + B, 7},
      {"WordEightNeedsAPlainSpace", 0, b4 + " t" + B + B, 8},
      {"WordEightBlankIsNothing", 0, b4 + B + "t" + B + B, 0},
      {"TimeChoiceOne", 0, "10" + B + B + B + "T" + B + B, 10},
      // The reset display: the bench shows no entry screen any more, whatever was shown before.
      {"ResetWordLeavesNoEntryScreen", 3, "--LU---" + B, 0},
      {"OtherResetWordLeavesNoEntryScreen", 1, B + "--LI--" + B, 0},
      {"PowerScreen", 0, B + "--CP--" + B, 13},
      {"TimePrompt", 0, "T" + b4 + B + B + B, 17},
      {"StartCurrentShown", 0, B + "4C" + b4 + B, 19},
      {"NoCreepShown", 0, B + "CC" + b4 + B, 21},
      {"PowerNumber", 13, B + B + "12,5" + B + B, 14, -1, 0, -1, 0, 12.5},
      {"PowerNumberWhenReading", 14, B + "7.25", 14, -1, 0, -1, 0, 7.25},
      {"NumberOffThePowerScreen", 1, B + B + "12,5" + B + B, 1},
      {"PlaceError", 0, "C2" + B + "-0,35", 0, 1, 18, -1, -0.35},
      {"NoSuchPlace", 0, "C4" + B + "-0,35", 0},
      {"StartPassed", 0, "\xD7" "C3" + B + "\xCFP" + B + "E", 0, 2, 20, 1},
      {"StartFailed", 0, "\xD7" "C1" + b4 + "E", 0, 0, 20, 0},
      {"StartFailedBrackets", 0, "\xD7" "C2" + B + "[[[E", 0, 1, 20, 0},
      {"NoCreepPassed", 0, "CC2" + b4 + "E", 0, 1, 22, 1},
      {"NoCreepPassedBrackets", 0, "CC3" + B + "[[[E", 0, 2, 22, 1},
      {"NoCreepFailed", 0, "CC1" + B + "ERR", 0, 0, 22, 0},
      {"Empty", 5, "", 5},
  };
  for (const TDisplayCase& c : cases) {
    TCUState bench;
    bench.ScreenState = c.screenBefore;
    const QByteArray message = Display(c.text);
    bench.OnReceive(&bench.Com, reinterpret_cast<const std::uint8_t*>(message.constData()),
                    std::int32_t(message.size()));
    EXPECT_EQ(bench.ScreenState, c.screen) << c.name;
    EXPECT_EQ(bench.Power, c.power) << c.name;
    for (int place = 0; place < 3; ++place) {
      const std::size_t p = std::size_t(place);
      EXPECT_EQ(bench.PlaceState[p], place == c.place ? c.placeState : 0) << c.name << " place " << place;
      if (place == c.place && c.pass >= 0) {
        EXPECT_EQ(bench.PlacePass[p], c.pass) << c.name;
      }
      if (place == c.place && c.placeState == 18) {
        EXPECT_EQ(bench.PlaceError[p], c.placeError) << c.name;
      }
    }
  }
}

TEST_F(CUStateLink, AnErrorNumberOutlivesOneDisplayText) {
  struct TStep {
    std::string text;
    int errorNum;
  };
  const TStep steps[] = {{"ERR4", 4}, {B + "--CP--" + B, 4}, {B + "--CP--" + B, 0}, {"ERR2", 0},
                         {"ERR18", 18}, {"ERR17", 17}, {"", 17},  // an empty display repeats the error word
                         {B + "--CP--" + B, 17}, {B + "--CP--" + B, 0}};
  for (const TStep& step : steps) {
    Feed(Display(step.text));
    EXPECT_EQ(bench_.ErrorNum, step.errorNum) << step.text;
    EXPECT_EQ(bench_.IsError(), step.errorNum != 0);
  }
}

TEST_F(CUStateLink, AnEmptyDisplayDecodesThePreviousTextAgain) {
  bench_.ScreenState = 13;
  Feed(Display(B + B + "3" + B + B));
  EXPECT_EQ(bench_.Power, 3);
  bench_.ScreenState = 13;
  Feed(Display(""));
  EXPECT_EQ(bench_.ScreenState, 14);
}

TEST(CUStateNumbers, NumberToKeysAndBenchNumbers) {
  struct TKeys {
    double value;
    const char* keys;
  };
  const TKeys keys[] = {{230, "230="},  {57.74, "57:7="}, {-0.5, ";0:5="},      {100, "100="},
                        {0.866, "0:866="}, {999.4, "999="}, {276, "276="}};
  for (QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
    const QChar previous = DecimalSeparator();
    SetDecimalSeparator(separator);
    for (const TKeys& k : keys) EXPECT_EQ(TCUState::NumberToKeys(k.value), QByteArray(k.keys)) << k.value;
    // Rounded to three digits 999.6 is 1000: an exponent form, which the bench has no keys for.
    const QByteArray exponent = TCUState::NumberToKeys(999.6);
    EXPECT_TRUE(exponent.startsWith('1') && exponent.contains('E') && exponent.endsWith('=')) << exponent.constData();
    double value = 1;
    EXPECT_TRUE(TCUState::ParseBenchNumber("\xA0\xA0" "12,5\xA0", value));
    EXPECT_EQ(value, 12.5);
    EXPECT_TRUE(TCUState::ParseBenchNumber(" 12.5 ", value));
    EXPECT_EQ(value, 12.5);
    for (const char* bad : {"abc", "", "inf", "nan", "1,2,3"}) {
      value = 7;
      EXPECT_FALSE(TCUState::ParseBenchNumber(bad, value)) << bad;
      EXPECT_EQ(value, 7);
    }
    SetDecimalSeparator(previous);
  }
}

TEST(CUStateTable, TheDisplayCodeTable) {
  TCUState bench;
  const TCUSybmCon& table = bench.Symbols();
  EXPECT_EQ(table.Pairs().size(), 41u);
  const std::pair<int, int> rows[] = {{48, '0'}, {57, '9'}, {58, 'A'}, {63, 'F'}, {64, 160}, {65, ','},
                                      {66, '-'}, {72, 'L'}, {74, 'R'}, {75, 207}, {80, 64},  {81, '='},
                                      {86, '-'}, {87, 215}, {88, 'H'}, {91, 91},  {32, 32},  {200, 200}};
  for (const auto& [code, character] : rows) EXPECT_EQ(table.Translate(std::uint8_t(code)), character) << code;
}

TEST(BenchFactoryOfTheProgram, EachKindIsItsOwnDriver) {
  InstallBenchFactory();
  const struct {
    TBenchKind kind;
    bool cu6804, cu7009, omikron;
  } cases[] = {
      {TBenchKind::CU6804M, true, false, false},
      {TBenchKind::CU7009, false, true, false},
      {TBenchKind::Omikron, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const auto bench = MakeBenchDevice(c.kind);
    EXPECT_EQ(BenchAs<TCUState>(bench.get()) != nullptr, c.cu6804);
    EXPECT_EQ(BenchAs<TCU7009>(bench.get()) != nullptr, c.cu7009);
    EXPECT_EQ(BenchAs<TOmikron>(bench.get()) != nullptr, c.omikron);
  }
  EXPECT_EQ(BenchAs<TCUState>(nullptr), nullptr);
  SetBenchFactory({});
}

}  // namespace

}  // namespace custatelinktest
