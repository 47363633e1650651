// The classic transaction through a CAN converter of both types: the request's flags and CRC
// extent, what each broken answer line gives, and the refusal of a frame the converter cannot number.

#include "driver/DriverLineKit.h"
#include "support/CanConverterEmulator.h"

namespace drvtest {
namespace drvzovsccantest {

namespace {

struct TCanFault {
  const char* name;
  ECanLineFault fault;
  int result;
  QString message;  // the message starts with this
  std::size_t requests;
  // The attempt ends on the quiet after an incomplete answer, not on a verdict: the answer time
  // stays short (a third of it is the gap waited for).
  bool endsOnTheGap = false;
};
void PrintTo(const TCanFault& c, std::ostream* out) {
  *out << c.name;
}

/// Meters behind a converter of the type given, the driver on a CAN channel over it, opened.
class TCanLineTest : public TDriverTest {
 protected:
  explicit TCanLineTest(ECanLineType type) : emu_(TEmuMedium::Can), converter_(emu_, type) {
    emu_.AddMeter(MeterAddress);
    UseSerial(TDrvZOVSC::CanChannel, converter_.Path(), 65);
    Driver().SetCanConverterType(static_cast<int>(type));
    Driver().Attempts = 3;
    // Hang check only: the converter always answers, and a busy machine must not turn its answer
    // into a silence (the CAN line is out of the test clock's sight, so the clock stays real).
    Driver().Timeout = static_cast<int>(Patience.count());
  }
  void SetUp() override {
    Driver().SetLogLevel(2);
    Driver().SetActive(true);
    ASSERT_TRUE(Driver().IsActive());
  }

  TMeterEmulator emu_;
  TCanConverterEmulator converter_;
};

class CanFaults : public TCanLineTest,
                  public ::testing::WithParamInterface<std::tuple<ECanLineType, TCanFault>> {
 protected:
  CanFaults() : TCanLineTest(std::get<0>(GetParam())) {}
};

TEST_P(CanFaults, GiveTheConvertersVerdict) {
  const TCanFault& c = std::get<1>(GetParam());
  if (c.endsOnTheGap) Driver().Timeout = ShortTa;
  const TEmuReply reply =
      TEmuReply::Answer(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).WithLineFault(int(c.fault));
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {reply}, true);
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1, {0x10, 0x20}), c.result);
  EXPECT_TRUE(message_.startsWith(c.message)) << message_.toStdString();
  EXPECT_EQ(emu_.RequestCount(), c.requests);
  // Every request carried flags 2 and a CRC that leaves the address out.
  for (const TEmuRecord& record : emu_.Requests()) {
    EXPECT_EQ(record.frame.flags, 2);
    EXPECT_TRUE(record.frame.crcOk) << record.frame.error;
    EXPECT_EQ(record.frame.data, (TEmuBytes{0x10, 0x20}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CanFaults,
    ::testing::Combine(
        ::testing::Values(ECanLineType::Mp, ECanLineType::Icpcon),
        ::testing::Values(TCanFault{"Good", ECanLineFault::None, 0,
                                    QStringLiteral("Ответ счетчика - Данные приняты корректно"), 1},
                          TCanFault{"NumbersOutOfOrder", ECanLineFault::NumbersOutOfOrder, 19,
                                    QStringLiteral("Некорректный номер кадра 3"), 3},
                          TCanFault{"ForeignFlags", ECanLineFault::ForeignFlags, 19,
                                    QStringLiteral("Принято чужое сообщение 0x41"), 3},
                          TCanFault{"OtherIdentifier", ECanLineFault::OtherIdentifier, 19,
                                    QStringLiteral("Неверный адрес счетчика"), 3},
                          TCanFault{"BadLength", ECanLineFault::BadLength, 19,
                                    QStringLiteral("Неверная длина кадра = "), 3},
                          TCanFault{"BadDlc", ECanLineFault::BadDlc, 19,
                                    QStringLiteral("Неверно указана длина в кадре = 9"), 3},
                          TCanFault{"BadHex", ECanLineFault::BadHex, 19,
                                    QStringLiteral("Некорректное значение"), 3},
                          TCanFault{"MissingLastLine", ECanLineFault::MissingLastLine, 5,
                                    QStringLiteral("Неверное CRC!"), 3, true})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) == ECanLineType::Mp ? "Mp_" : "Icpcon_") +
             std::get<1>(info.param).name;
    });

class CanLimits : public TCanLineTest, public ::testing::WithParamInterface<ECanLineType> {
 protected:
  CanLimits() : TCanLineTest(GetParam()) {}
};

// 256 numbered pieces of 7 bytes carry 1792 bytes after the address; a longer frame cannot be
// numbered and is refused before anything goes on the line.
TEST_P(CanLimits, LongestFrameGoesLongerIsRefused) {
  emu_.AddRule(TEmuMatch::Op(2, 1, 1), {TEmuReply::Answer(0)}, true);
  // 1792 bytes after the address: 9 header and CRC bytes and 1783 data bytes.
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1, TEmuBytes(1783, 0x33)), 0) << message_.toStdString();
  const std::size_t lines = converter_.Lines().size();
  EXPECT_EQ(Ask(MeterAddress, 2, 1, 1, TEmuBytes(1784, 0x33)), 19);
  EXPECT_TRUE(message_.contains(QStringLiteral("1793"))) << message_.toStdString();
  EXPECT_EQ(converter_.Lines().size(), lines);
  EXPECT_EQ(emu_.RequestCount(), 1u);
  EXPECT_EQ(CountOf(Logs(), QStringLiteral("Ошибка: ") + message_), 1);
}

// A packet's CRC covers the whole packet; the answer comes back marked as an answer and sealed
// again, so the packet reader checks it as on any other channel.
TEST_P(CanLimits, PacketAnswerComesBackAsOnOtherChannels) {
  emu_.SetCanPacketCrcFromAddress(true);
  const TEmuBytes query = EmuBuildPacketQuery(MeterAddress, 9, 73, 1, 2);
  std::string error;
  const std::string packet =
      Driver().TransactRaw(false, std::string(query.begin(), query.end()), QStringLiteral("Пакет"), error);
  ASSERT_EQ(packet.size(), 13u) << error;
  const TEmuBytes bytes(packet.begin(), packet.end());
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(EmuCrc16(bytes.data(), bytes.size() - 2), bytes[11] | bytes[12] << 8);
  EXPECT_EQ(bytes[9], 4);
  EXPECT_EQ(bytes[10], 77);
  EXPECT_EQ(emu_.RequestCount(), 1u);
  EXPECT_EQ(emu_.Requests()[0].frame.flags, 0);  // a packet keeps its own flags
}

INSTANTIATE_TEST_SUITE_P(Types, CanLimits, ::testing::Values(ECanLineType::Mp, ECanLineType::Icpcon),
                         [](const auto& info) {
                           return std::string(info.param == ECanLineType::Mp ? "Mp" : "Icpcon");
                         });

}  // namespace

}  // namespace drvzovsccantest
}  // namespace drvtest
