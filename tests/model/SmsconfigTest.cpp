// SMS notification entries and the meter's SMS settings block: the packed entry byte for byte,
// the block read's answer frame, and the limits of a block write.

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <vector>

#include "model/Smsconfig.h"

namespace smsconfigtest {

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(char(v));
  return out;
}

std::string Hex(const QByteArray& bytes) {
  return bytes.toHex(' ').toStdString();
}

SMS Entry(std::uint16_t module, std::uint8_t index, const char* event, const char* close, const char* open) {
  SMS entry;
  entry.ModuleNumber = module;
  entry.TsIndex = index;
  entry.EventText = event;
  entry.CloseText = close;
  entry.OpenText = open;
  return entry;
}

// The example of the meter's documentation: module 0x1234, input 2, "abc", "on", "off".
const QByteArray ExamplePacked =
    Bytes({0x34, 0x12, 0x02, 0x61, 0x62, 0x63, 0x00, 0x6F, 0x6E, 0x00, 0x6F, 0x66, 0x66, 0x00});

QByteArray Packed(const SMS& entry) {
  QByteArray out(entry.GetPackedSize(), '\x55');
  const int written = entry.Pack(out.data(), int(out.size()));
  EXPECT_EQ(written, out.size());
  return out;
}

// An answer frame of the block read: nine header bytes, the count, the entry bytes, two CRC bytes.
// The CRC bytes are zero on purpose: a parser that reads into them finds a terminator there.
QByteArray Frame(int count, const QByteArray& entries, const QByteArray& crc = Bytes({0x00, 0x00})) {
  QByteArray frame = Bytes({0x01, 0x80, 0x00, 0x00, 0x00, 0x09, 0x4F, 0x01, 0x00});
  frame.append(char(count));
  frame.append(entries);
  frame.append(crc);
  return frame;
}

SMSConfigClass Parsed(const QByteArray& frame) {
  SMSConfigClass list;
  list.push_back(Entry(9, 9, "stale", "x", "y"));  // a parse must replace what was there
  list.ParseBlock(frame.constData(), int(frame.size()));
  return list;
}

std::vector<SMS> Items(const SMSConfigClass& list) {
  return {list.begin(), list.end()};
}

TEST(SmsEntry, PacksTheDocumentedExampleAndReadsItBack) {
  const SMS entry = Entry(0x1234, 2, "abc", "on", "off");
  EXPECT_EQ(entry.GetTextsLength(), 8);
  EXPECT_EQ(entry.GetPackedSize(), 14);
  EXPECT_EQ(Hex(Packed(entry)), Hex(ExamplePacked));

  SMS back;
  EXPECT_EQ(back.Unpack(ExamplePacked.constData(), int(ExamplePacked.size())), 14);
  EXPECT_EQ(back, entry);
}

TEST(SmsEntry, EmptyTextsPackToNumberIndexAndThreeZeros) {
  const SMS entry = Entry(0xFFFF, 0xFF, "", "", "");
  EXPECT_EQ(Hex(Packed(entry)), Hex(Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00})));
  SMS back = Entry(1, 1, "x", "y", "z");
  EXPECT_EQ(back.Unpack(Packed(entry).constData(), 6), 6);
  EXPECT_EQ(back, entry);
}

TEST(SmsEntry, CyrillicBytesSurviveUnchanged) {
  // "Дверь", "вкл", "выкл" in Windows-1251; bytes 0xC0..0xFF are the reason texts stay bytes.
  const SMS entry = Entry(7, 3, "\xC4\xE2\xE5\xF0\xFC", "\xE2\xEA\xEB", "\xE2\xFB\xEA\xEB");
  SMS back;
  const QByteArray packed = Packed(entry);
  EXPECT_EQ(back.Unpack(packed.constData(), int(packed.size())), packed.size());
  EXPECT_EQ(back, entry);
}

TEST(SmsEntry, PackRefusesWhatDoesNotFitAndZeroesTheBuffer) {
  const SMS entry = Entry(0x1234, 2, "abc", "on", "off");
  EXPECT_EQ(entry.Pack(nullptr, 14), 0);

  QByteArray small(13, '\x55');
  EXPECT_EQ(entry.Pack(small.data(), int(small.size())), 0);
  EXPECT_EQ(small, QByteArray(13, '\0'));

  QByteArray large(20, '\x55');
  EXPECT_EQ(entry.Pack(large.data(), int(large.size())), 14);
  EXPECT_EQ(Hex(large), Hex(ExamplePacked + QByteArray(6, '\0')));
}

TEST(SmsEntry, UnpackTakesNothingFromAnIncompleteEntry) {
  const SMS before = Entry(5, 6, "keep", "me", "as is");
  struct TCase {
    const char* name;
    QByteArray data;
    int length;  // bytes declared available
  } const cases[] = {
      {"fewer bytes than the smallest entry", Bytes({0x01, 0x00, 0x02, 0x00, 0x00}), 5},
      {"the last zero lies just beyond the length", ExamplePacked, 13},
      {"the event text has no zero byte", Bytes({0x01, 0x00, 0x02, 0x61, 0x62, 0x63, 0x64}), 7},
      {"the open text is cut", ExamplePacked.left(12), 12},
      {"negative length", ExamplePacked, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMS entry = before;
    EXPECT_EQ(entry.Unpack(c.data.constData(), c.length), 0);
    EXPECT_EQ(entry, before);
  }
  SMS entry = before;
  EXPECT_EQ(entry.Unpack(nullptr, 14), 0);
  EXPECT_EQ(entry, before);
}

TEST(SmsEntry, UnpackTakesOnlyTheFirstEntry) {
  const QByteArray two = ExamplePacked + Packed(Entry(1, 0, "", "", ""));
  SMS entry;
  EXPECT_EQ(entry.Unpack(two.constData(), int(two.size())), 14);
  EXPECT_EQ(entry.ModuleNumber, 0x1234);
}

TEST(SmsList, GetAtAndRemoveAtIgnoreIndexesOutsideTheList) {
  SMSConfigClass list;
  EXPECT_EQ(list.GetAt(0), nullptr);
  list.push_back(Entry(1, 1, "a", "", ""));
  list.push_back(Entry(1, 1, "a", "", ""));  // duplicates are allowed and kept
  list.push_back(Entry(3, 0, "c", "", ""));
  const SMS* third = list.GetAt(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->ModuleNumber, 3);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(3), nullptr);

  const std::vector<SMS> before = Items(list);
  list.RemoveAt(-1);
  list.RemoveAt(3);
  EXPECT_EQ(Items(list), before);

  list.RemoveAt(0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.GetAt(0)->ModuleNumber, 1);
  EXPECT_EQ(list.GetAt(1), third);  // the other entries stay where they were
}

TEST(SmsList, ParseBlockReadsTheEntriesOfTheFrameInOrder) {
  const SMS a = Entry(0x1234, 2, "abc", "on", "off");
  const SMS b = Entry(0x1234, 2, "abc", "on", "off");
  const SMS c = Entry(1, 0, "", "", "");
  const std::vector<SMS> three = {a, b, c};
  struct TCase {
    const char* name;
    QByteArray frame;
    std::vector<SMS> expected;
  } const cases[] = {
      {"11 bytes: header and CRC only", Frame(0, {}).left(9) + Bytes({0xAA, 0xBB}), {}},
      {"count 0", Frame(0, {}), {}},
      {"count 0 with bytes after it", Frame(0, ExamplePacked), {}},
      {"one entry", Frame(1, ExamplePacked), {a}},
      {"three entries, two the same", Frame(3, Packed(a) + Packed(b) + Packed(c)), three},
      {"count smaller than the entries present", Frame(1, Packed(a) + Packed(c)), {a}},
      {"count larger: the entries present are kept", Frame(5, Packed(a) + Packed(c)), {a, c}},
      {"the last text cut, its zero byte in the CRC", Frame(2, Packed(a) + Packed(c).left(5)), {a}},
      {"the last text without zero, CRC non-zero", Frame(1, ExamplePacked.left(13), Bytes({0x12, 0x34})), {}},
      {"the frame ends inside the first entry's head", Frame(1, Bytes({0x01})), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Items(Parsed(c.frame)), c.expected);
  }
}

TEST(SmsList, ParseBlockRefusesFramesTooShortForACount) {
  for (int length = 0; length < 12; ++length) {
    SCOPED_TRACE(length);
    // The bytes beyond the length would parse as one entry: none of them may be read.
    const QByteArray frame = Frame(1, ExamplePacked);
    SMSConfigClass list;
    list.push_back(Entry(9, 9, "stale", "", ""));
    list.ParseBlock(frame.constData(), length);
    EXPECT_TRUE(list.empty());
  }
  SMSConfigClass list;
  list.push_back(Entry(9, 9, "stale", "", ""));
  list.ParseBlock(nullptr, 30);
  EXPECT_TRUE(list.empty());
}

TEST(SmsList, TwoHundredEntriesComeBackInBlockOrder) {
  SMSConfigClass written;
  for (int i = 0; i < 200; ++i)
    written.push_back(Entry(std::uint16_t(1000 + i), std::uint8_t(i % 16), QByteArray::number(i).constData(),
                            i % 2 ? "on" : "", "off"));
  QByteArray block;
  ASSERT_TRUE(written.PackBlock(block));
  ASSERT_EQ(std::uint8_t(block[1]), 200);

  // The answer carries the count and the entries without the leading 2.
  const QByteArray frame = Frame(200, block.mid(2), Bytes({0x5A, 0xA5}));
  const SMSConfigClass read = Parsed(frame);
  EXPECT_EQ(Items(read), Items(written));

  QByteArray again;
  ASSERT_TRUE(read.PackBlock(again));
  EXPECT_EQ(again, block);
}

TEST(SmsList, PackBlockWritesMarkerCountAndEntries) {
  SMSConfigClass list;
  QByteArray block = "untouched";
  ASSERT_TRUE(list.PackBlock(block));
  EXPECT_EQ(Hex(block), "02 00");

  list.push_back(Entry(0x1234, 2, "abc", "on", "off"));
  list.push_back(Entry(1, 0, "", "", ""));
  ASSERT_TRUE(list.PackBlock(block));
  EXPECT_EQ(Hex(block),
            Hex(Bytes({0x02, 0x02}) + ExamplePacked + Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00})));
}

TEST(SmsList, PackBlockRefusesAListTheMeterCannotTakeBack) {
  const QByteArray untouched = "untouched";
  struct TCase {
    const char* name;
    int entries;
    int eventLength;
    bool zeroInside;
    bool accepted;
  } const cases[] = {
      {"255 small entries", 255, 1, false, true},
      {"256 entries: the count byte cannot say it", 256, 0, false, false},
      {"exactly 4096 bytes", 2, 2041, false, true},  // 2 + 2 * (2041 + 6)
      {"4098 bytes", 2, 2042, false, false},
      {"a zero byte inside a text", 1, 3, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMSConfigClass list;
    for (int i = 0; i < c.entries; ++i) {
      SMS entry;
      entry.EventText = QByteArray(c.eventLength, 'x');
      if (c.zeroInside) entry.EventText[1] = '\0';
      list.push_back(entry);
    }
    QByteArray block = untouched;
    EXPECT_EQ(list.PackBlock(block), c.accepted);
    if (c.accepted) {
      EXPECT_LE(block.size(), SMSConfigClass::MaxBlockSize);
    } else {
      EXPECT_EQ(block, untouched);
    }
  }
}

}  // namespace

}  // namespace smsconfigtest
