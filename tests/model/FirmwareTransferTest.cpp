// Firmware between a file and the emulated meter: the block plan, the file checks, both send sets,
// the ZigBee and GSM variants, resuming with the stored block size, and the read-back with its
// length and CRC checks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MeterLineKit.h"
#include "driver/FirmwareSegments.h"
#include "model/Allchannels.h"
#include "model/FirmwareTransfer.h"
#include "support/LogSecrets.h"
#include "support/ProgressViewDouble.h"

namespace firmwaretransfertest {

namespace {

using meterline::Match;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;
using zovemu::TEmuReply;

const TEmuKey StartKey{11, 1, 9}, Write2Key{11, 1, 10}, Read2Key{11, 1, 11}, Flash2Key{11, 1, 12},
    ZigBeeStartKey{11, 1, 13}, Write1Key{11, 1, 6}, Read1Key{11, 1, 7};
const TEmuKey GsmLoadKey{37, 7, 0}, GsmReprogramKey{37, 7, 5}, GsmSegmentKey{37, 10, 10};

QByteArray File(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

TEmuBytes Number(int n) {
  return {std::uint8_t(n), std::uint8_t(n >> 8)};
}

// ---- The block plan (no line) ----

struct TPlanRow {
  TFirmwareSet set;
  std::int64_t file;
  int block;
  std::int64_t blocks;
  int last;
  int first, lastSegment;
  std::int64_t maximum;
  bool refused;
};

TEST(FirmwareBlockPlan, CountsLengthsNumbersAndRefusals) {
  using S = TFirmwareSet;
  const TPlanRow rows[] = {
      // 1000 bytes in 1024-byte blocks: one block of the file, or of the 1008-byte image.
      {S::Older, 1000, 1024, 1, 1000, 0, 0, 1, false},
      {S::Newer, 1000, 1024, 1, 1008, 0, 0, 1010, false},
      {S::Gsm, 1000, 1024, 1, 1008, 0, 0, 5, false},
      // The image a multiple of the block: every block whole.
      {S::Newer, 1016, 256, 4, 256, 0, 3, 1026, false},
      // The file a multiple of the block (older set): segment 0 is whole too.
      {S::Older, 1024, 256, 4, 256, 3, 0, 4, false},
      {S::Older, 999, 256, 4, 231, 3, 0, 4, false},
      {S::Newer, 5000001, 1024, 4883, 5000009 - 4882 * 1024, 0, 4882, 5000011, false},
      // Sixteen-byte blocks on either side of 65,536 numbers.
      {S::Newer, 65536 * 16 - 8, 16, 65536, 16, 0, 65535, 65536 * 16 + 2, false},
      {S::Newer, 65536 * 16 - 7, 16, 65537, 1, 0, 0, 65536 * 16 + 3, true},
      {S::Older, 65536 * 16, 16, 65536, 16, 65535, 0, 65536, false},
      {S::Older, 65536 * 16 + 1, 16, 65537, 1, 0, 0, 65537, true},
      {S::Gsm, 65536 * 32, 32, 65537, 8, 0, 0, 65541, true},
  };
  for (const TPlanRow& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.set) << " N=" << row.file << " B=" << row.block);
    const TFirmwareBlockPlan plan = PlanFirmwareBlocks(row.set, row.file, row.block);
    EXPECT_EQ(plan.Blocks, row.blocks);
    EXPECT_EQ(plan.LastLength, row.last);
    EXPECT_EQ(plan.FirstSegment, row.first);
    EXPECT_EQ(plan.LastSegment, row.lastSegment);
    EXPECT_EQ(plan.ProgressMaximum, row.maximum);
    EXPECT_EQ(plan.Refused, row.refused);
  }
}

TEST(FirmwareCompare, NewerNeedsTheExactFileOlderAcceptsPadding) {
  const QByteArray file = File(1200);
  const std::vector<std::uint8_t> same(file.begin(), file.end());
  std::vector<std::uint8_t> longer = same;
  longer.push_back(0xFF);
  const std::vector<std::uint8_t> prefix(same.begin(), same.end() - 1);
  std::vector<std::uint8_t> changed = same;
  changed[600] ^= 1;
  struct Row {
    const std::vector<std::uint8_t>* read;
    bool older, newer;
  } rows[] = {{&same, true, true}, {&longer, true, false}, {&prefix, false, false}, {&changed, false, false}};
  for (const Row& row : rows) {
    EXPECT_EQ(SameFirmware(*row.read, file, TFirmwareSet::Older), row.older) << row.read->size();
    EXPECT_EQ(SameFirmware(*row.read, file, TFirmwareSet::Newer), row.newer) << row.read->size();
  }
}

TEST(FirmwareReadLength, OnlyLengthsOfARealImageAreAccepted) {
  struct Row {
    std::uint32_t length;
    int block;
    bool accepted;
  } rows[] = {
      {8, 1024, false},           {9, 1024, true},        {5000008, 1024, true},      {5000009, 1024, false},
      {0xFFFFFFFFu, 1024, false}, {65536 * 16, 16, true}, {65536 * 16 + 1, 16, false}};
  for (const Row& row : rows) {
    std::vector<std::uint8_t> buffer{std::uint8_t(row.length), std::uint8_t(row.length >> 8),
                                     std::uint8_t(row.length >> 16), std::uint8_t(row.length >> 24)};
    std::uint32_t length = 0;
    EXPECT_EQ(AcceptReadLength(buffer, row.block, length), row.accepted) << row.length;
  }
  std::vector<std::uint8_t> tooShort{9, 0, 0};
  std::uint32_t length = 0;
  EXPECT_FALSE(AcceptReadLength(tooShort, 1024, length));
}

// ---- The file checks (nothing reaches a line before they pass) ----

class FirmwareFileTest : public ::testing::Test {
 protected:
  QString Write(const QString& name, qint64 size) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(FirmwareFileTest, SizesAndBlockCountsAreJudgedBeforeTheFileIsRead) {
  struct Row {
    qint64 size;
    int block;
    const char* line;  // empty: accepted
  } rows[] = {
      {999, 1024, "Открытие файла - Неподходящий размер файла! : "},
      {1000, 1024, ""},
      {5000000, 1024, ""},
      {5000001, 1024, "Открытие файла - Неподходящий размер файла! : "},
      {65536 * 16 - 8, 16, ""},
      {65536 * 16 - 7, 16,
       "Открытие файла - Слишком много блоков для передачи: выберите больший размер блока"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    const QString path = Write(QStringLiteral("f.bin"), row.size);
    QStringList lines;
    TFirmwareLineReport report(lines);
    QByteArray data;
    const bool loaded =
        LoadFirmwareFile(path, {}, TFirmwareSet::Newer, row.block, TFirmwareSet::Newer, report, data);
    EXPECT_EQ(loaded, QString::fromUtf8(row.line).isEmpty());
    if (loaded) {
      EXPECT_EQ(data.size(), row.size + 8);
      EXPECT_TRUE(CheckFirmwareImage(data));
    } else {
      ASSERT_EQ(lines.size(), 1);
      EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(row.line))) << lines[0].toStdString();
      EXPECT_TRUE(data.isEmpty());
    }
  }
  QStringList lines;
  TFirmwareLineReport report(lines);
  QByteArray data;
  const QString missing = dir_.filePath(QStringLiteral("none.bin"));
  EXPECT_FALSE(LoadFirmwareFile(missing, {}, TFirmwareSet::Older, 256, TFirmwareSet::Older, report, data));
  EXPECT_EQ(lines, QStringList{QStringLiteral("Чтение из файла - Не удалось открыть файл ") + missing});
}

// ---- Against the emulated meter ----

class FirmwareLineTest : public meterline::TMeterLineTest {
 protected:
  explicit FirmwareLineTest(int logLevel = 0) : TMeterLineTest(LineSetup(logLevel)) {
    channels_.Progress = &progress_;
  }
  static zovtest::TDriverLineSetup LineSetup(int logLevel) {
    zovtest::TDriverLineSetup setup;
    setup.timeout = 400;  // silence ends quickly with 14
    setup.logLevel = logLevel;
    return setup;
  }
  TFirmwareLink Link() { return {channels_, meter_, report_}; }
  zovemu::TEmuFirmwareStore Store(int which = 0) const {
    const zovemu::TEmuMeterState state = line_.Meter();
    return which == 0   ? state.setup.meterFirmware
           : which == 1 ? state.setup.zigbeeFirmware
                        : state.setup.gsmFirmware;
  }
  /// The segment numbers written with this key, in order.
  std::vector<int> Segments(const TEmuKey& key) const {
    std::vector<int> numbers;
    for (const auto& record : line_.Emu().Requests())
      if (TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == key &&
          record.frame.data.size() >= 2)
        numbers.push_back(record.frame.data[0] | record.frame.data[1] << 8);
    return numbers;
  }
  void Generation(int generation) {
    line_.Meter([generation](zovemu::TEmuMeterState& s) { s.setup.firmwareGeneration = generation; });
  }
  void Image(const QByteArray& image) {
    line_.Meter([&image](zovemu::TEmuMeterState& s) {
      s.setup.meterFirmware.image.assign(image.begin(), image.end());
    });
  }

  zovtest::TProgressViewDouble progress_;
  TAllChannelsZovSc channels_;
  QStringList lines_;
  TFirmwareLineReport report_{lines_};
};

TEST_F(FirmwareLineTest, NewerSetWritesTheFramedFileAndFlashesOnce) {
  struct Row {
    int file, block;
    std::vector<int> segments;
  } rows[] = {{1000, 1024, {0}}, {1016, 256, {0, 1, 2, 3}}, {1100, 512, {0, 1, 2}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    line_.Emu().ClearRequests();
    line_.Meter([](zovemu::TEmuMeterState& s) { s.setup.meterFirmware = {}; });
    const QByteArray image = FrameFirmwareImage(File(row.file));
    TFirmwareResume resume;
    resume.Start(&meter_, QStringLiteral("f.bin"), row.block);
    ASSERT_TRUE(SendFirmwareNew(Link(), image, resume, TFirmwareTarget::Meter))
        << lines_.join('\n').toStdString();
    EXPECT_EQ(Bytes(Store().image), image);
    EXPECT_EQ(Store().flashStarts, 1);
    EXPECT_EQ(Segments(Write2Key), row.segments);
    EXPECT_EQ(resume.Next, -1);
    EXPECT_EQ(progress_.Maximum(), image.size() + 2);
    EXPECT_EQ(progress_.Text(), QStringLiteral("Старт перепрограммирования"));
    channels_.EndProgress();
  }
}

TEST_F(FirmwareLineTest, ABrokenTransferResumesAtItsBlockWithTheStoredBlockSize) {
  const QByteArray image = FrameFirmwareImage(File(4000));  // 16 blocks of 256
  TFirmwareResume resume;
  resume.Start(&meter_, QStringLiteral("f.bin"), 256);
  struct Row {
    const char* how;
    TEmuReply reply;
  } breaks[] = {{"silence", TEmuReply::Silence()}, {"code 15", TEmuReply::Answer(15)}};
  for (const Row& row : breaks) {
    SCOPED_TRACE(row.how);
    line_.Emu().ClearRequests();
    line_.Meter([](zovemu::TEmuMeterState& s) { s.setup.meterFirmware = {}; });
    resume.Start(&meter_, QStringLiteral("f.bin"), 256);
    lines_.clear();
    line_.Emu().AddRule(Match(Write2Key).Prefix(Number(7)), {row.reply});
    EXPECT_FALSE(SendFirmwareNew(Link(), image, resume, TFirmwareTarget::Meter));
    EXPECT_EQ(resume.Next, 7);
    ASSERT_EQ(lines_.size(), 1);
    EXPECT_TRUE(lines_[0].startsWith(QStringLiteral("Обмен данными - Счетчик вернул ошибку : ")));
    line_.Emu().ClearRules();
    // The dialog now shows 1024; the resume keeps the 256 the meter has counted with.
    line_.Emu().ClearRequests();
    ASSERT_TRUE(SendFirmwareNew(Link(), image, resume, TFirmwareTarget::Meter))
        << lines_.join('\n').toStdString();
    EXPECT_EQ(CountOf(StartKey), 0);
    EXPECT_EQ(Segments(Write2Key), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(Bytes(Store().image), image);
    EXPECT_EQ(Store().flashStarts, 1);
    channels_.EndProgress();
  }
}

TEST_F(FirmwareLineTest, FlashingStartAnswersDecideTheOutcome) {
  struct Row {
    TEmuReply reply;
    bool success;
  } rows[] = {{TEmuReply::Silence(), true}, {TEmuReply::Answer(15), false}, {TEmuReply::Answer(3), false}};
  const QByteArray image = FrameFirmwareImage(File(1000));
  for (const Row& row : rows) {
    line_.Emu().ClearRules();
    line_.Emu().AddRule(Match(Flash2Key), {row.reply});
    TFirmwareResume resume;
    resume.Start(&meter_, QString(), 1024);
    EXPECT_EQ(SendFirmwareNew(Link(), image, resume, TFirmwareTarget::Meter), row.success);
    EXPECT_EQ(resume.Next, -1);  // nothing to resume after the blocks went through
    channels_.EndProgress();
  }
}

TEST_F(FirmwareLineTest, OlderSetSendsTheFileCountingDownToZero) {
  Generation(1);
  struct Row {
    int file, block;
    std::vector<int> segments;
  } rows[] = {{1024, 256, {3, 2, 1, 0}}, {1000, 1024, {0}}, {1100, 512, {2, 1, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    line_.Emu().ClearRequests();
    line_.Meter([](zovemu::TEmuMeterState& s) {
      s.setup.meterFirmware = {};
      s.setup.meterFirmware.nextSegment = -1;
    });
    const QByteArray file = File(row.file);
    ASSERT_TRUE(SendFirmwareOld(Link(), file, row.block)) << lines_.join('\n').toStdString();
    EXPECT_EQ(Bytes(Store().image), file);
    EXPECT_EQ(Segments(Write1Key), row.segments);
    EXPECT_EQ(Store().flashStarts, 1);
    channels_.EndProgress();
  }
}

TEST_F(FirmwareLineTest, ZigBeeModuleTakesAOneByteFileAsOneNineByteBlock) {
  const QByteArray image = FrameFirmwareImage(File(1));
  for (int block : {16, 1024}) {
    line_.Emu().ClearRequests();
    TFirmwareResume resume;
    resume.Start(&meter_, QString(), block);
    ASSERT_TRUE(SendFirmwareNew(Link(), image, resume, TFirmwareTarget::ZigBee))
        << lines_.join('\n').toStdString();
    EXPECT_EQ(Bytes(Store(1).image), image);
    EXPECT_EQ(Segments(Write2Key), std::vector<int>{0});
    EXPECT_EQ(CountOf(ZigBeeStartKey), 1);
    EXPECT_EQ(CountOf(StartKey), 0);
    EXPECT_EQ(progress_.Caption(), QStringLiteral("Обмен данными"));
    channels_.EndProgress();
  }
  EXPECT_EQ(Store(1).flashStarts, 2);
  EXPECT_EQ(Store(0).flashStarts, 0);
}

TEST_F(FirmwareLineTest, GsmReplacementResumesAndJudgesTheReprogrammingAnswer) {
  const QByteArray image = FrameFirmwareImage(File(3000));  // 12 blocks of 256
  TFirmwareResume resume;
  resume.Start(&meter_, QString(), 256);
  line_.Emu().AddRule(Match(GsmSegmentKey).Prefix(Number(7)), {TEmuReply::Silence()});
  EXPECT_FALSE(SendGsmFirmware(Link(), image, resume, {}));
  EXPECT_EQ(resume.Next, 7);
  EXPECT_EQ(progress_.Maximum(), 12 + 4);
  line_.Emu().ClearRules();
  line_.Emu().ClearRequests();
  ASSERT_TRUE(SendGsmFirmware(Link(), image, resume, {})) << lines_.join('\n').toStdString();
  EXPECT_EQ(CountOf(GsmLoadKey), 0);
  EXPECT_EQ(Segments(GsmSegmentKey), (std::vector<int>{7, 8, 9, 10, 11}));
  EXPECT_EQ(Bytes(Store(2).image), image);
  EXPECT_EQ(Store(2).flashStarts, 1);
  EXPECT_FALSE(progress_.Visible());

  // The meter's own refusal (3) fails both owners; no answer in time (14) is success.
  struct Row {
    TEmuReply reply;
    bool lineDrop, success;
  } rows[] = {{TEmuReply::Answer(3), false, false},
              {TEmuReply::Answer(3), true, false},
              {TEmuReply::Silence(), false, true}};
  for (const Row& row : rows) {
    line_.Emu().ClearRules();
    line_.Emu().AddRule(Match(GsmReprogramKey), {row.reply});
    resume.Start(&meter_, QString(), 1024);
    EXPECT_EQ(SendGsmFirmware(Link(), image, resume, {false, row.lineDrop}), row.success);
  }
}

TEST_F(FirmwareLineTest, NewerReadBackReturnsTheFileAndResumes) {
  const QByteArray file = File(3000);
  Image(FrameFirmwareImage(file));
  TFirmwareResume resume;
  resume.Start(&meter_, QString(), 512);  // segments 0..5
  std::vector<std::uint8_t> buffer;
  line_.Emu().AddRule(Match(Read2Key).Prefix(Number(4)), {TEmuReply::Silence()});
  EXPECT_FALSE(ReadFirmwareNew(Link(), resume, buffer));
  EXPECT_EQ(resume.Next, 4);
  line_.Emu().ClearRules();
  line_.Emu().ClearRequests();
  ASSERT_TRUE(ReadFirmwareNew(Link(), resume, buffer)) << lines_.join('\n').toStdString();
  EXPECT_EQ(Bytes(buffer), file);
  EXPECT_EQ(CountOf(StartKey), 0);
  EXPECT_EQ(Segments(Read2Key), (std::vector<int>{4, 5}));
  EXPECT_EQ(resume.Next, -1);
}

TEST_F(FirmwareLineTest, NewerReadBackRefusesWhatCannotBeTheImage) {
  const QByteArray good = FrameFirmwareImage(File(1000));
  QByteArray badCrc = good;
  badCrc[500] = char(badCrc[500] ^ 1);
  const auto lengthWord = [](std::uint32_t t) {
    return TEmuBytes{
        0, 0, std::uint8_t(t), std::uint8_t(t >> 8), std::uint8_t(t >> 16), std::uint8_t(t >> 24)};
  };
  TEmuBytes whole = Number(0);
  whole.insert(whole.end(), good.begin(), good.end());
  TEmuBytes overshoot = whole;
  overshoot.push_back(0);
  struct Row {
    const char* name;
    TEmuBytes segment0;  // empty: the meter's own
    QByteArray image;    // the meter's store
    const char* text;    // empty: success
    int readsAfterSegment0;
  } rows[] = {
      {"three bytes", {0, 0, 1, 2, 3}, good, "Ошибка в длине сегмента №0", 0},
      {"T = 8", lengthWord(8), good, "Ошибка в длине блока с прошивкой", 0},
      {"T = 5,000,009", lengthWord(5000009), good, "Ошибка в длине блока с прошивкой", 0},
      {"T = 0xFFFFFFFF", lengthWord(0xFFFFFFFFu), good, "Ошибка в длине блока с прошивкой", 0},
      {"whole image in segment 0", whole, good, "", 0},
      {"segment 0 beyond T", overshoot, good, "Ошибка в длине блока с прошивкой", 0},
      {"bad CRC", {}, badCrc, "Ошибка контрольной суммы блока с прошивкой", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    line_.Emu().ClearRules();
    line_.Emu().ClearRequests();
    lines_.clear();
    Image(row.image);
    if (!row.segment0.empty())
      line_.Emu().AddRule(Match(Read2Key).Prefix(Number(0)), {TEmuReply::Answer(0, row.segment0)});
    TFirmwareResume resume;
    resume.Start(&meter_, QString(), 400);
    std::vector<std::uint8_t> buffer;
    const bool read = ReadFirmwareNew(Link(), resume, buffer);
    EXPECT_EQ(read, *row.text == 0);
    if (read)
      EXPECT_EQ(Bytes(buffer), File(1000));
    else
      EXPECT_EQ(lines_, QStringList{QStringLiteral("Обмен данными - ") + QString::fromUtf8(row.text)});
    EXPECT_EQ(static_cast<int>(Segments(Read2Key).size()) - 1, row.readsAfterSegment0);
    EXPECT_EQ(resume.Next, -1);
  }
}

TEST_F(FirmwareLineTest, OlderReadBackFollowsTheNumbersDownToZero) {
  Generation(1);
  const QByteArray file = File(1100);
  Image(file);  // 256-byte segments 4..0
  std::vector<std::uint8_t> buffer;
  ASSERT_TRUE(ReadFirmwareOld(Link(), 2, buffer)) << lines_.join('\n').toStdString();
  EXPECT_EQ(Bytes(buffer), file);

  // 5 is followed by 3.
  buffer.clear();
  line_.Emu().AddRule(Match(Read1Key),
                      {TEmuReply::Answer(0, {5, 0, 1, 0, 9}), TEmuReply::Answer(0, {3, 0, 1, 0, 9})});
  EXPECT_FALSE(ReadFirmwareOld(Link(), 2, buffer));
  EXPECT_EQ(lines_, QStringList{QStringLiteral("Обмен данными - Неожидаемый номер блока : 3 (4)")});

  // Family 7 cannot be read this way; nothing is asked.
  line_.Emu().ClearRules();
  line_.Emu().ClearRequests();
  lines_.clear();
  EXPECT_FALSE(ReadFirmwareOld(Link(), 7, buffer));
  EXPECT_EQ(lines_, QStringList{QStringLiteral(
                        "Обмен данными - Чтение ПО этого счетчика по старому алгоритму не поддерживается")});
  EXPECT_EQ(CountOf(Read1Key), 0);
}

// Every procedure opens its session at the system level with the service password: at log level
// 2 neither log may hold it, as text or as dumped bytes.
class FirmwareLogTest : public FirmwareLineTest {
 protected:
  FirmwareLogTest() : FirmwareLineTest(2) {}
};

TEST_F(FirmwareLogTest, TheServicePasswordStaysOutOfBothLogs) {
  const QString service = QStringLiteral("S3rv~|cq");
  const meterline::TServicePasswordScope scope(service);
  meter_.Password = QStringLiteral("own12345");
  QString text;
  const QByteArray file = File(1200);
  const QByteArray image = FrameFirmwareImage(file);
  // Change, ZigBee change, read-back, each in a service session; the GSM replacement opens its own.
  for (TFirmwareTarget target : {TFirmwareTarget::Meter, TFirmwareTarget::ZigBee}) {
    ASSERT_EQ(meter_.OpenServiceSessionQuiet(text), 0) << text.toStdString();
    TFirmwareResume resume;
    resume.Start(&meter_, QString(), 512);
    ASSERT_TRUE(SendFirmwareNew(Link(), image, resume, target)) << lines_.join('\n').toStdString();
    channels_.EndProgress();
  }
  ASSERT_EQ(meter_.OpenServiceSessionQuiet(text), 0);
  Image(image);
  TFirmwareResume read;
  read.Start(&meter_, QString(), 512);
  std::vector<std::uint8_t> buffer;
  ASSERT_TRUE(ReadFirmwareNew(Link(), read, buffer));
  channels_.EndProgress();
  TFirmwareResume gsm;
  gsm.Start(&meter_, QString(), 512);
  ASSERT_TRUE(SendGsmFirmware(Link(), image, gsm, {true, false})) << lines_.join('\n').toStdString();
  EXPECT_EQ(meter_.Password, QStringLiteral("own12345"));
  line_.Close();
  zovtest::ExpectLineLogsKeepSecrets(line_.HomePath(), {service.toLatin1()});
}

}  // namespace

}  // namespace firmwaretransfertest
