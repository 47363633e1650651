// Firmware transfer against the emulated meter: whole images framed, cut into segments, resumed
// after a lost segment, flashed, and read back; and the segment refusals that send nothing.

#include "DriverLineKit.h"
#include "driver/FirmwareSegments.h"

namespace drvzovsc_firmwaretest {

namespace {

constexpr std::uint8_t Address = drvtest::TSetupLine::Address;
using zovemu::TEmuBytes;

class FirmwareTest : public drvtest::TSetupLine {
 protected:
  QByteArray File(int size) const {
    QByteArray file(size, '\0');
    for (int i = 0; i < size; ++i) file[i] = char((i * 7 + 3) & 0xFF);
    return file;
  }

  /// The second-generation write loop: start, segments from 0 (resuming at the first segment not
  /// acknowledged), then `flash`. Returns the flash result.
  int WriteImage(const QByteArray& image, int segment,
                 const std::function<int(std::uint16_t, const QByteArray&)>& write,
                 const std::function<int()>& start, const std::function<int()>& flash) {
    if (start() != 0) return -1;
    const int count = int((image.size() + segment - 1) / segment);
    for (int n = 0; n < count;) {
      const QByteArray piece = image.mid(qsizetype(n) * segment, segment);
      if (write(std::uint16_t(n), piece) == 0) ++n;  // a failed segment is sent again
    }
    return flash();
  }
};

TEST_F(FirmwareTest, SecondGenerationImageRoundTripsWithAResume) {
  const QByteArray image = FrameFirmwareImage(File(3000));
  ASSERT_TRUE(CheckFirmwareImage(image));
  // Segment 2's first answer is lost: the loop sends it again without a new start.
  Emu().AddRule(zovemu::TEmuMatch::Op(11, 1, 10).Prefix({2, 0}), {zovemu::TEmuReply::Silence()});
  Drv().Timeout = 200;
  Drv().Attempts = 1;
  const int flashed = WriteImage(
      image, 512, [&](std::uint16_t n, const QByteArray& d) { return Drv().WriteFirmwareSegment2(Address, n, int(d.size()), d, message_); },
      [&] { return Drv().StartFirmwareTransfer(Address, 0, message_); },
      [&] { return Drv().StartFirmwareFlashing2(Address, message_); });
  EXPECT_EQ(flashed, 0);
  EXPECT_EQ(Setup().meterFirmware.flashStarts, 1);

  ASSERT_EQ(Drv().StartFirmwareTransfer(Address, 512, message_), 0);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{0x00, 0x02}));
  std::vector<std::uint8_t> back;
  for (std::uint16_t n = 0; back.size() < 4 || back.size() < std::size_t(back[0] | back[1] << 8 | back[2] << 16); ++n)
    ASSERT_EQ(Drv().ReadFirmwareSegment2(Address, n, back, message_), 0);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), qsizetype(back.size())), image);
}

TEST_F(FirmwareTest, CorruptedImageIsRefusedAtTheFlashingStart) {
  QByteArray image = FrameFirmwareImage(File(700));
  image[100] = char(image[100] ^ 0x40);
  EXPECT_EQ(WriteImage(
                image, 256, [&](std::uint16_t n, const QByteArray& d) { return Drv().WriteFirmwareSegment2(Address, n, int(d.size()), d, message_); },
                [&] { return Drv().StartFirmwareTransfer(Address, 0, message_); },
                [&] { return Drv().StartFirmwareFlashing2(Address, message_); }),
            11);
}

TEST_F(FirmwareTest, ZigBeeAndGsmModulesTakeTheirImages) {
  const QByteArray image = FrameFirmwareImage(File(1000));
  EXPECT_EQ(WriteImage(
                image, 300, [&](std::uint16_t n, const QByteArray& d) { return Drv().WriteFirmwareSegment2(Address, n, int(d.size()), d, message_); },
                [&] { return Drv().StartZigBeeFirmwareTransfer(Address, 0, message_); },
                [&] { return Drv().StartFirmwareFlashing2(Address, message_); }),
            0);
  EXPECT_EQ(Setup().zigbeeFirmware.flashStarts, 1);
  EXPECT_EQ(WriteImage(
                image, 400, [&](std::uint16_t n, const QByteArray& d) { return Drv().WriteGsmSegment(Address, n, int(d.size()), d, message_); },
                [&] { return Drv().StartGsmProgramLoad(Address, message_); },
                [&] { return Drv().StartGsmReprogramming(Address, message_); }),
            0);
  EXPECT_EQ(Setup().gsmFirmware.flashStarts, 1);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Setup().gsmFirmware.image.data()), image.size()), image);
}

TEST_F(FirmwareTest, FirstGenerationWritesDownToZeroAndReadsBack) {
  ChangeSetup([](zovemu::TEmuSetupState& s) {
    s.firmwareGeneration = 1;
    s.gen1ReadSegment = 300;
  });
  const QByteArray file = File(1000);
  const int count = 4;
  for (int i = 0; i < count; ++i) {
    const QByteArray piece = file.mid(i * 256, 256);
    ASSERT_EQ(Drv().WriteFirmwareSegment(Address, std::uint16_t(count - 1 - i), int(piece.size()), piece, message_), 0);
  }
  EXPECT_EQ(LastRequest().data[0], 0);
  EXPECT_EQ(Drv().StartFirmwareFlashing(Address, message_), 0);
  std::vector<std::uint8_t> back;
  std::uint16_t number = 1;
  while (number != 0) ASSERT_EQ(Drv().ReadFirmwareSegment(Address, number, back, message_), 0);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), qsizetype(back.size())), file);
  // An unexpected number: the meter's code 8.
  ASSERT_EQ(Drv().WriteFirmwareSegment(Address, 3, 1, "x", message_), 0);
  EXPECT_EQ(Drv().WriteFirmwareSegment(Address, 1, 1, "x", message_), 8);
}

TEST_F(FirmwareTest, SegmentsThatCannotBeSentAreRefused) {
  const QByteArray big(9000, 'x');
  EXPECT_EQ(Drv().WriteFirmwareSegment(Address, 0, 5, "abc", message_), 19);
  EXPECT_EQ(Drv().WriteFirmwareSegment2(Address, 0, 8186, big, message_), 19);
  EXPECT_EQ(Drv().WriteGsmSegment(Address, 0, -1, big, message_), 19);
  EXPECT_EQ(Emu().RequestCount(), 0u);
  EXPECT_TRUE(RequestFitsFrame(8185, false));
  EXPECT_FALSE(RequestFitsFrame(8186, false));
  EXPECT_TRUE(RequestFitsFrame(1783, true));
  EXPECT_FALSE(RequestFitsFrame(1784, true));
}

TEST_F(FirmwareTest, AnswersOfTheWrongShape) {
  Script(11, 1, 10, 0, {4, 0});
  EXPECT_EQ(Drv().WriteFirmwareSegment2(Address, 5, 1, "x", message_), 19);
  EXPECT_EQ(message_, "В подтверждении не ожидаемый номер сегмента [5!=4]");
  std::vector<std::uint8_t> bytes;
  Script(11, 1, 11, 0, {0, 0});
  EXPECT_EQ(Drv().ReadFirmwareSegment2(Address, 0, bytes, message_), 19);
  std::uint16_t number = 0;
  Script(11, 1, 7, 0, {2, 0, 3, 0});
  EXPECT_EQ(Drv().ReadFirmwareSegment(Address, number, bytes, message_), 19);
  Script(11, 1, 7, 0, {2, 0, 3, 0, 9, 8, 7});
  EXPECT_EQ(Drv().ReadFirmwareSegment(Address, number, bytes, message_), 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST_F(FirmwareTest, GsmMemoryCommandsRestoreTheTimeout) {
  Drv().Timeout = 700;
  EXPECT_EQ(Drv().FormatGsmMemory(Address, message_), 0);
  EXPECT_EQ(Drv().RelayoutGsmMemory(Address, message_), 0);
  EXPECT_EQ(Drv().Timeout, 700);
  EXPECT_EQ(Setup().gsmMemoryCommands, 2);
}

}  // namespace

}  // namespace drvzovsc_firmwaretest
