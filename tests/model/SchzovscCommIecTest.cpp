// The IEC 60870-5-101 settings read against the emulated meter: what the requests fill, the pulse
// and interval requests from device test software 4.77 on (compared as a version pair), the
// captions and the bar, and that any failed request, or the user's cancel, ends the read.

#include "SchzovscCommKit.h"

namespace commtest {
namespace schzovsccommiectest {

namespace {

const TEmuKey PollCentresKey = ConnReadKey;
const TEmuKey ShortPulseKey{9, 74, 1}, LongPulseKey{9, 75, 1};

TEmuBytes Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

std::uint32_t Mask(int channel, int kind) {
  return (channel == 0 ? 0x01020304u : 0xA0B0C0D0u) + std::uint32_t(kind);
}

void FillIec(TEmuMeterState& m) {
  m.comm.conn[16] = {2, 0, 5, 6};
  m.comm.prm[74] = {3};
  m.comm.prm[75] = {9};
  m.comm.prm[66] = {1};
  m.comm.prm[67] = {15};
  m.comm.prm[68] = {0};
  m.comm.prm[69] = {30};
  m.comm.prm[76] = {0x2C, 0x01};  // 300 s
  m.comm.prm[77] = {0x58, 0x02};  // 600 s
  for (int k = 0; k < 5; ++k) {
    m.comm.prm[std::uint8_t(56 + k)] = Le32(Mask(0, k));
    m.comm.prm[std::uint8_t(61 + k)] = Le32(Mask(1, k));
  }
}

/// The requests of a read, with or without the pulse lengths and the cyclic intervals.
std::vector<TEmuKey> IecKeys(bool newer) {
  std::vector<TEmuKey> keys{PollCentresKey};
  if (newer) keys.insert(keys.end(), {ShortPulseKey, LongPulseKey});
  for (std::uint8_t c = 0; c < 2; ++c) {
    keys.emplace_back(9, std::uint8_t(66 + 2 * c), 1);
    keys.emplace_back(9, std::uint8_t(67 + 2 * c), 1);
    if (newer) keys.emplace_back(9, std::uint8_t(76 + c), 1);
    for (std::uint8_t k = 0; k < 5; ++k) keys.emplace_back(9, std::uint8_t(56 + 5 * c + k), 1);
  }
  return keys;
}

const std::vector<QString> NewerCaptions{
    QStringLiteral("Запрос настроек протокола МЭК101"),
    QStringLiteral("Запрос длительности короткого импульса управления TU_MODBUS через МЭК"),
    QStringLiteral("Запрос длительности длинного импульса управления TU_MODBUS через МЭК"),
    QStringLiteral("Запрос разрешения выдачи данных по каналам МЭК101 канал№0"),
    QStringLiteral("Запрос периода выдачи данных по каналам МЭК101 канал№0"),
    QStringLiteral("Запрос циклического интервала передачи данных общего опроса МЭК на канале № 0"),
    QStringLiteral("Запрос маски события№0 по каналам МЭК101 канал№0"),
    QStringLiteral("Запрос маски события№1 по каналам МЭК101 канал№0"),
    QStringLiteral("Запрос маски события№2 по каналам МЭК101 канал№0"),
    QStringLiteral("Запрос маски события№3 по каналам МЭК101 канал№0"),
    QStringLiteral("Запрос маски события№4 по каналам МЭК101 канал№0"),
    QStringLiteral("Запрос разрешения выдачи данных по каналам МЭК101 канал№1"),
    QStringLiteral("Запрос периода выдачи данных по каналам МЭК101 канал№1"),
    QStringLiteral("Запрос циклического интервала передачи данных общего опроса МЭК на канале № 1"),
    QStringLiteral("Запрос маски события№0 по каналам МЭК101 канал№1"),
    QStringLiteral("Запрос маски события№1 по каналам МЭК101 канал№1"),
    QStringLiteral("Запрос маски события№2 по каналам МЭК101 канал№1"),
    QStringLiteral("Запрос маски события№3 по каналам МЭК101 канал№1"),
    QStringLiteral("Запрос маски события№4 по каналам МЭК101 канал№1"),
};

class IecRead : public TCommLine {
 protected:
  void SetUp() override {
    TCommLine::SetUp();
    line_.Meter(FillIec);
    meter_.DeviceTestVersion = {4, 77};
  }
  meterline::TRecordingSteps steps_;
};

struct TVersionCase {
  const char* name;
  std::uint8_t major, minor;
  bool newer;
};

class IecVersions : public IecRead, public ::testing::WithParamInterface<TVersionCase> {};

TEST_P(IecVersions, DecideThePulseAndIntervalRequests) {
  const TVersionCase& c = GetParam();
  meter_.DeviceTestVersion = {c.major, c.minor};
  meter_.TuModbusShortPulse = 77;
  meter_.Iec101Channels[1].CyclicInterrogationInterval = 77;
  ASSERT_TRUE(meter_.ReadIec101Settings(error_, &steps_)) << error_.toStdString();

  EXPECT_EQ(Keys(), IecKeys(c.newer));
  EXPECT_EQ(line_.Emu().Requests().front().frame.data, (TEmuBytes{16, 2, 0}));
  EXPECT_EQ(steps_.advanced, c.newer ? 19 : 15);
  EXPECT_EQ(steps_.texts.size(), c.newer ? 19u : 15u);
  if (c.newer) {
    EXPECT_EQ(steps_.texts, NewerCaptions);
  }
  EXPECT_EQ(meter_.TuModbusShortPulse, c.newer ? 3 : 77);
  EXPECT_EQ(meter_.Iec101Channels[1].CyclicInterrogationInterval, c.newer ? 600 : 77);
  EXPECT_GT(meter_.Iec101ReadTime, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, IecVersions,
    ::testing::Values(TVersionCase{"None", 0, 0, false}, TVersionCase{"V4_76", 4, 76, false},
                      TVersionCase{"V4_77", 4, 77, true}, TVersionCase{"V4_200", 4, 200, true},
                      TVersionCase{"V5_10", 5, 10, true}, TVersionCase{"V3_99", 3, 99, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IecRead, FillsPollCentresPulsesAndBothChannels) {
  ASSERT_TRUE(meter_.ReadIec101Settings(error_, &steps_)) << error_.toStdString();
  const TIec101PollCentres& centres = meter_.Iec101PollCentres;
  EXPECT_EQ(centres.Count, 2);
  EXPECT_EQ(centres.Reserved, 0);
  EXPECT_EQ(centres.Address1, 5);
  EXPECT_EQ(centres.Address2, 6);
  EXPECT_EQ(meter_.TuModbusShortPulse, 3);
  EXPECT_EQ(meter_.TuModbusLongPulse, 9);
  const auto& ch = meter_.Iec101Channels;
  EXPECT_EQ(ch[0].PeriodicEnergyEnable, 1);
  EXPECT_EQ(ch[0].PeriodicEnergyPeriod, 15);
  EXPECT_EQ(ch[0].CyclicInterrogationInterval, 300);
  EXPECT_EQ(ch[1].PeriodicEnergyEnable, 0);
  EXPECT_EQ(ch[1].PeriodicEnergyPeriod, 30);
  EXPECT_EQ(ch[1].CyclicInterrogationInterval, 600);
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(ch[std::size_t(c)].EventMasks[std::size_t(k)], Mask(c, k)) << c << k;
}

TEST_F(IecRead, Family7IsReadAndOthersAreRefusedBeforeAnyRequest) {
  SetFamily(7);
  EXPECT_TRUE(meter_.ReadIec101Settings(error_, &steps_)) << error_.toStdString();
  line_.Emu().ClearRequests();
  meter_.Iec101ReadTime = 0;
  for (std::uint8_t family : {0, 1}) {
    SetFamily(family);
    EXPECT_FALSE(meter_.ReadIec101Settings(error_, nullptr));
    EXPECT_EQ(error_, QStringLiteral("МЭК101 не поддерживается счетчиком!"));
  }
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(meter_.Iec101ReadTime, 0);
}

// Any answer code other than 0 ends the read at once with the driver's text, "no data" included.
struct TFailCase {
  const char* name;
  TEmuKey key;
  std::uint8_t code;
};

class IecFailures : public IecRead, public ::testing::WithParamInterface<TFailCase> {};

TEST_P(IecFailures, EndTheReadAtOnce) {
  const TFailCase& c = GetParam();
  Answer(c.key, c.code);
  EXPECT_FALSE(meter_.ReadIec101Settings(error_, &steps_));
  EXPECT_TRUE(error_.startsWith(QStringLiteral("Ответ счетчика - "))) << error_.toStdString();
  EXPECT_EQ(Keys().back(), c.key);
  const std::vector<TEmuKey> all = IecKeys(true);
  const auto sent = std::size_t(std::find(all.begin(), all.end(), c.key) - all.begin()) + 1;
  EXPECT_EQ(Keys().size(), sent);
  EXPECT_EQ(steps_.advanced, int(sent) - 1);
  EXPECT_EQ(meter_.Iec101ReadTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, IecFailures,
                         ::testing::Values(TFailCase{"PollCentresUnknown", PollCentresKey, 1},
                                           TFailCase{"LongPulseNoData", LongPulseKey, 6},
                                           TFailCase{"CyclicUnknown", TEmuKey{9, 77, 1}, 1},
                                           TFailCase{"MaskNoAccess", TEmuKey{9, 64, 1}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IecRead, ACancelEndsTheRead) {
  CancelAt(TEmuKey{9, 58, 1});
  EXPECT_FALSE(meter_.ReadIec101Settings(error_, &steps_));
  EXPECT_TRUE(error_.contains(QStringLiteral("Операция отменена пользователем!"))) << error_.toStdString();
  EXPECT_EQ(Keys().back(), (TEmuKey{9, 58, 1}));
  EXPECT_EQ(meter_.Iec101ReadTime, 0);
}

}  // namespace

}  // namespace schzovsccommiectest
}  // namespace commtest
