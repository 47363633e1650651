// Loss-profile settings against the emulated meter.

#include "DriverLineKit.h"

namespace drvzovsc_losstest {

using namespace drvtest;
using zovemu::TEmuBytes;

namespace {

class LossOps : public TReadingLine {};

TEST_F(LossOps, ReadsFromTheMeter) {
  Meter([](zovemu::TEmuMeterState& m) {
    m.reading.lossProfile.interval = 15;
    m.reading.lossProfile.sliceCount = 300;
    m.reading.lossProfile.lastIndex = 70000;
    m.reading.lossProfile.coefficient = 1.0f;
    m.reading.lossProfile.thresholds[1] = {0x3FC00000u, 0x3F000000u};
  });
  QString message;
  double interval = 0;
  ASSERT_EQ(0, Drv().ReadLossProfileInterval(Address, message, interval));
  EXPECT_EQ(17, LastRequest().classId);
  EXPECT_EQ(2, LastRequest().operation);
  EXPECT_EQ(Bytes({1}), LastData());
  EXPECT_EQ(15, interval);
  std::uint32_t index = 0, count = 0;
  ASSERT_EQ(0, Drv().ReadLossSliceLastIndex(Address, message, index));
  EXPECT_EQ(Bytes({0}), LastData());
  EXPECT_EQ(70000u, index);
  ASSERT_EQ(0, Drv().ReadLossSliceCount(Address, message, count));
  EXPECT_TRUE(LastData().empty());
  EXPECT_EQ(300u, count);
  ASSERT_EQ(0, Drv().ReadLossProfileState(Address, message));
  EXPECT_EQ(6, LastRequest().operation);
  EXPECT_EQ(1.0f, Drv().LossProfile.LossCoefficient);
  double upper = 0, lower = 0;
  ASSERT_EQ(0, Drv().ReadLossProfileThresholds(Address, message, upper, lower, 2));
  EXPECT_EQ(18, LastRequest().classId);
  EXPECT_EQ(2, LastRequest().object);
  EXPECT_EQ(1.5, upper);
  EXPECT_EQ(0.5, lower);
  std::uint8_t seasons[6] = {};
  ASSERT_EQ(0, Drv().ReadLossSeasonSettings(Address, message, seasons));
  EXPECT_EQ(14, LastRequest().classId);
  EXPECT_EQ(14, LastRequest().operation);
  EXPECT_EQ(Bytes({3, 31, 2, 10, 27, 3}), TEmuBytes(seasons, seasons + 6));
}

TEST_F(LossOps, WritesSendTheirBytesAndEndOnTheTransaction) {
  QString message;
  ASSERT_EQ(0, Drv().WriteLossProfileSetting(Address, message, 15));
  EXPECT_EQ(Bytes({1, 15}), LastData());
  EXPECT_EQ(QStringLiteral("Установка параметров...."), message);
  EXPECT_TRUE(TakeLog().contains(QStringLiteral("Установка  параметров....")));

  ASSERT_EQ(0, Drv().WriteLossProfileThresholds(Address, message, 2, 0x3FC00000u, 0x3F000000u));
  EXPECT_EQ(2, LastRequest().object);
  EXPECT_EQ(1, LastRequest().operation);
  EXPECT_EQ(Bytes({0x01, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x3F}), LastData());
  EXPECT_EQ(QStringLiteral("Установка порогов..."), message);

  const std::uint8_t seasons[6] = {4, 1, 0, 11, 1, 0};
  ASSERT_EQ(0, Drv().WriteLossSeasonSettings(Address, message, seasons));
  EXPECT_EQ(13, LastRequest().operation);
  EXPECT_EQ(Bytes({4, 1, 0, 11, 1, 0}), LastData());
  const auto kept = Emu().Meter(Address)->reading.lossProfile.seasons;
  EXPECT_EQ(TEmuBytes(seasons, seasons + 6), TEmuBytes(kept.begin(), kept.end()));

  for (int group : {0, 4, -1}) {
    Emu().ClearRequests();
    EXPECT_EQ(19, Drv().WriteLossProfileThresholds(Address, message, group, 0, 0));
    EXPECT_EQ(0u, RequestCount());
  }
}

TEST_F(LossOps, SupportProbe) {
  struct Case {
    std::uint8_t code;
    int result;
  } cases[] = {{0, 0}, {6, 0}, {1, 1}, {9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    Answer(c.code, Bytes({1, 30, 48}));
    QString message;
    EXPECT_EQ(c.result, Drv().CheckLossProfileSupport(Address, message));
  }
}

TEST_F(LossOps, ShortAnswersAreRefusedWithOutputsUntouched) {
  struct Case {
    const char* name;
    TEmuBytes answer;
    std::function<int(TDrvZOVSC&, QString&)> call;
    QString message;
  } cases[] = {
      {"interval", Bytes({1}),
       [](TDrvZOVSC& d, QString& m) {
         double v = 7;
         const int r = d.ReadLossProfileInterval(Address, m, v);
         EXPECT_EQ(7, v);
         return r;
       },
       QStringLiteral("Длина поля параметров профиля потерь меньше 2")},
      {"last index", Bytes({1, 2, 3}),
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t v = 7;
         const int r = d.ReadLossSliceLastIndex(Address, m, v);
         EXPECT_EQ(7u, v);
         return r;
       },
       QStringLiteral("Длина поля индекса последнего среза профиля потерь меньше 4")},
      {"count", Bytes({0x2C}),
       [](TDrvZOVSC& d, QString& m) {
         std::uint32_t v = 7;
         const int r = d.ReadLossSliceCount(Address, m, v);
         EXPECT_EQ(7u, v);
         return r;
       },
       QStringLiteral("Длина поля количества срезов профиля потерь меньше 2")},
      {"state", Bytes({0, 0, 0x80}),
       [](TDrvZOVSC& d, QString& m) {
         d.LossProfile.LossCoefficient = 7;
         const int r = d.ReadLossProfileState(Address, m);
         EXPECT_EQ(7, d.LossProfile.LossCoefficient);
         return r;
       },
       QStringLiteral("Длина поля коэффициента потерь меньше 4")},
      {"thresholds", Bytes({1, 0, 0, 0xC0, 0x3F, 0, 0, 0}),
       [](TDrvZOVSC& d, QString& m) {
         double u = 7, l = 7;
         const int r = d.ReadLossProfileThresholds(Address, m, u, l, 1);
         EXPECT_EQ(7, u);
         EXPECT_EQ(7, l);
         return r;
       },
       QStringLiteral("Длина поля порогов профиля потерь меньше 9")},
      {"seasons", Bytes({1, 2, 3, 4, 5}),
       [](TDrvZOVSC& d, QString& m) {
         std::uint8_t s[6] = {7, 7, 7, 7, 7, 7};
         const int r = d.ReadLossSeasonSettings(Address, m, s);
         EXPECT_EQ(7, s[5]);
         return r;
       },
       QStringLiteral("Длина поля сезонных параметров потерь меньше 6")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(0, c.answer);
    QString message;
    EXPECT_EQ(19, c.call(Drv(), message));
    EXPECT_EQ(c.message, message);
    EXPECT_TRUE(TakeLog().contains(QStringLiteral("Ошибка: ") + c.message));
  }
  // The count's two bytes 0x2C 0x01 are 300.
  Answer(0, Bytes({0x2C, 0x01}));
  QString message;
  std::uint32_t count = 0;
  ASSERT_EQ(0, Drv().ReadLossSliceCount(Address, message, count));
  EXPECT_EQ(300u, count);
}

}  // namespace

}  // namespace drvzovsc_losstest
