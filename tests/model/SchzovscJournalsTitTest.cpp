// The telemetry event buffer of the meter object: decoding of single events into their entries and
// texts, and the batch-by-batch read against an emulated meter (the end number, an empty batch, a
// bad event, the acknowledgement, the user's cancel and the steps reported).

#include <gtest/gtest.h>

#include <vector>

#include "MeterLineKit.h"
#include "model/CaptionTables.h"
#include "platform/DateTime.h"
#include "protocol/DeviceCatalogueTables.h"

namespace schzovscjournalstittest {

namespace {

using meterline::TRecordingSteps;
using zovemu::TEmuBytes;
using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuRecord;
using zovemu::TEmuReply;
using zovemu::TEmuTitEvent;

constexpr std::uint8_t ClassTit = 13;

/// A raw event as the driver hands it over: source, CP56Time2a bytes, state word, value.
TEventTitRec RawEvent(std::uint8_t source, std::uint16_t state, float value = 0,
                      std::array<std::uint8_t, 7> time = {0x1B, 0x14, 0, 12, 9, 3, 24}) {
  TEventTitRec raw;
  raw.Param = source;
  std::copy(time.begin(), time.end(), raw.Time);
  raw.Mask = state;
  raw.Value = value;
  return raw;
}

// 5.147 s past 12:00 on 9.3.2024.
const TDateTime DefaultTime = EncodeDateTime(2024, 3, 9, 12, 0, 5, 147);

struct TTextCase {
  const char* what;
  std::uint8_t source;
  std::uint16_t state;
  float value;
  std::vector<QString> texts;  // one per entry
  double wantValue;
};

class TTitDecoding : public ::testing::TestWithParam<TTextCase> {};

TEST_P(TTitDecoding, GivesTheEntriesAndTextsOfTheSourceAndState) {
  const TTextCase& c = GetParam();
  TSchZovSc::TTitDecodeState state;
  std::vector<TEventParTitRec> entries;
  QString error;
  ASSERT_TRUE(TSchZovSc::DecodeTitEvent(RawEvent(c.source, c.state, c.value), state, entries, error));
  std::vector<QString> texts;
  for (const TEventParTitRec& e : entries) {
    texts.push_back(e.Text);
    EXPECT_EQ(e.Source, c.source);
    EXPECT_DOUBLE_EQ(e.Time, DefaultTime);
    EXPECT_EQ(e.Summer, 0);
    EXPECT_DOUBLE_EQ(e.Value, c.wantValue);
  }
  EXPECT_EQ(texts, c.texts);
  EXPECT_EQ(state.Counter, 1);
}

const QString Correction = QStringLiteral("Корректировка времени по интерфейсу :");
const QString Update = QStringLiteral("Обновление уставок по интерфейсу :");

INSTANTIATE_TEST_SUITE_P(
    Tit, TTitDecoding,
    ::testing::Values(
        // Source 13, bits 0 and 3: one entry naming the missing voltage and the wrong phase order.
        TTextCase{"state_ua_missing_wrong_order",
                  13,
                  0x0009,
                  1.0f,
                  {QStringLiteral("Отсутствует напряжение Ua Неверное чередование фаз ТС ")},
                  1.0},
        TTextCase{"state_all_well", 13, 0x0000, 0.0f, {QStringLiteral("Верное чередование фаз ТС ")}, 0.0},
        TTextCase{"state_ub_uc_ts",
                  13,
                  0x0016,
                  0.0f,
                  {QStringLiteral("Отсутствует напряжение Ub Uc Верное чередование фаз !ТС ")},
                  0.0},
        // Source 12: the interface from bits 12..15, the correction from the low byte, signed.
        TTextCase{
            "correction_rs485_minus_2", 12, 0x10FE, 99.0f, {Correction + QStringLiteral("RS485-1")}, -2.0},
        TTextCase{"correction_gsm_plus_5", 12, 0x6005, 0.0f, {Correction + QStringLiteral("GSM")}, 5.0},
        TTextCase{"correction_unknown_interface",
                  12,
                  0x7001,
                  0.0f,
                  {Correction + QStringLiteral("Неизвестный интерфейс")},
                  1.0},
        TTextCase{"update_optical_port", 14, 0x0000, 3.5f, {Update + QStringLiteral("Оптопорт")}, 3.5},
        TTextCase{"update_unknown_interface",
                  14,
                  0xF000,
                  0.0f,
                  {Update + QStringLiteral("Неизвестный интерфейс")},
                  0.0},
        // Other sources: one entry per cause bit 0..11.
        TTextCase{"causes_1_and_11", 1, 0x0802, 231.5f, {PkeEventCauses[1], PkeEventCauses[11]}, 231.5},
        TTextCase{"cause_0_of_source_0", 0, 0x0001, 2.0f, {PkeEventCauses[0]}, 2.0},
        TTextCase{"no_cause_bit", 5, 0xF000, 7.0f, {}, 7.0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TTitDecodingTime, TakesTheSummerFlagAndMasksTheFieldsToTheirBits) {
  TSchZovSc::TTitDecodeState state;
  std::vector<TEventParTitRec> entries;
  QString error;
  // 59.999 s, minute 59 with bits above, hour 23 with the summer bit, day 31 with the weekday, 12, 2099.
  const TEventTitRec raw = RawEvent(2, 0x0001, 0, {0x5F, 0xEA, 0xFB, 0x97, 0xFF, 0xFC, 0xE3});
  ASSERT_TRUE(TSchZovSc::DecodeTitEvent(raw, state, entries, error)) << error.toStdString();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_DOUBLE_EQ(entries[0].Time, EncodeDateTime(2099, 12, 31, 23, 59, 59, 999));
  EXPECT_EQ(entries[0].Summer, 1);
}

struct TRefusalCase {
  const char* what;
  TEventTitRec second;  // decoded after a good event of source `firstSource`
  std::uint8_t firstSource;
  QString error;
};

class TTitRefusal : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(TTitRefusal, StopsWithTheReasonAndTheHeaderOfTheEventBefore) {
  const TRefusalCase& c = GetParam();
  TSchZovSc::TTitDecodeState state;
  std::vector<TEventParTitRec> entries;
  QString error;
  ASSERT_TRUE(TSchZovSc::DecodeTitEvent(RawEvent(c.firstSource, 0x0001), state, entries, error));
  EXPECT_FALSE(TSchZovSc::DecodeTitEvent(c.second, state, entries, error));
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(state.Counter, 1);
}

const QString BadTime = QStringLiteral("Ошибка в поле времени! : Запись №1 в журнале событий : ");

INSTANTIATE_TEST_SUITE_P(
    Tit, TTitRefusal,
    ::testing::Values(
        TRefusalCase{"source_15", RawEvent(15, 1), 1, QStringLiteral("Неизвестный источник события : 15")},
        TRefusalCase{"source_255", RawEvent(255, 1), 1, QStringLiteral("Неизвестный источник события : 255")},
        TRefusalCase{"month_0", RawEvent(1, 1, 0, {0x7B, 0x14, 0, 12, 9, 0, 24}), 1,
                     BadTime + TitValueNames.Long[0] + QStringLiteral(" (Время события 24.0.9 12:0:5.243)")},
        TRefusalCase{"february_30", RawEvent(1, 1, 0, {0, 0, 1, 2, 30, 2, 23}), 13,
                     BadTime + TitValueNames.Long[12] + QStringLiteral(" (Время события 23.2.30 2:1:0.0)")},
        TRefusalCase{"hour_24", RawEvent(1, 1, 0, {0, 0, 0, 24, 1, 1, 24}), 14,
                     BadTime + TitValueNames.Long[13] + QStringLiteral(" (Время события 24.1.1 24:0:0.0)")},
        TRefusalCase{"second_65", RawEvent(1, 1, 0, {0xFF, 0xFF, 0, 0, 1, 1, 24}), 1,
                     BadTime + TitValueNames.Long[0] + QStringLiteral(" (Время события 24.1.1 0:0:65.535)")},
        // Source 0 names no quantity of its own.
        TRefusalCase{
            "after_source_0", RawEvent(1, 1, 0, {0, 0, 0, 0, 0, 1, 24}), 0,
            BadTime + QStringLiteral("Неизвестный источник события (Время события 24.1.0 0:0:0.0)")}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- The read against the emulated meter ----

class TTitRead : public meterline::TMeterLineTest {
 protected:
  void SetUp() override {
    TMeterLineTest::SetUp();
    meter_.ParamsReadTime = 45000;
    meter_.DevInfo.Build(0, QStringLiteral("00112233"), 2, 0);
  }

  void Events(std::vector<TEmuTitEvent> events, int pageSize) {
    line_.Meter([&](TEmuMeterState& m) {
      m.archives.tit.events = std::move(events);
      m.archives.tit.pageSize = pageSize;
    });
  }

  /// The first record number of every page asked, in order.
  std::vector<int> PagesAsked() const {
    std::vector<int> pages;
    for (const TEmuRecord& r : line_.Emu().Requests())
      if (r.frame.classId == ClassTit && r.frame.operation == 8 && !r.frame.data.empty())
        pages.push_back(r.frame.data[0]);
    return pages;
  }

  static TEmuTitEvent Event(std::uint8_t source, std::uint16_t state, int minute) {
    return {source, {2024, 3, 9, 12, minute, 0, 0}, false, state, 1.0f};
  }
};

TEST_F(TTitRead, ReadsEveryBatchUpToTheEndNumberAndDecodesEachEvent) {
  Events(
      {Event(1, 0x0006, 0), Event(13, 0x0001, 1), Event(12, 0x20FF, 2), Event(4, 0x0000, 3), Event(14, 0, 4)},
      2);
  TRecordingSteps steps;
  meter_.TitEventCount = 9;
  ASSERT_TRUE(meter_.ReadTitEventBuffer(error_, &steps)) << error_.toStdString();

  EXPECT_EQ(PagesAsked(), (std::vector<int>{0, 2, 4}));
  std::vector<QString> texts;
  for (const auto& e : meter_.TitEvents) texts.push_back(e.Text);
  EXPECT_EQ(texts, (std::vector<QString>{
                       PkeEventCauses[1], PkeEventCauses[2],
                       QStringLiteral("Отсутствует напряжение Ua Верное чередование фаз ТС "),
                       Correction + QStringLiteral("RS485-2"), Update + QStringLiteral("Оптопорт")}));
  EXPECT_EQ(meter_.TitEventCount, 5);
  EXPECT_DOUBLE_EQ(meter_.TitEvents[2].Time, EncodeDateTime(2024, 3, 9, 12, 1, 0, 0));
  EXPECT_DOUBLE_EQ(meter_.TitEvents[3].Value, -1.0);
  EXPECT_EQ(steps.advanced, 3);
  EXPECT_EQ(steps.texts, (std::vector<QString>{QStringLiteral("Запрос буфера событий с №0"),
                                               QStringLiteral("Запрос буфера событий с №2"),
                                               QStringLiteral("Запрос буфера событий с №4")}));
}

TEST_F(TTitRead, AnEmptyBufferIsOneRequestAndNoEvent) {
  Events({}, 10);
  meter_.TitEvents.resize(3);
  ASSERT_TRUE(meter_.ReadTitEventBuffer(error_));
  EXPECT_EQ(PagesAsked(), (std::vector<int>{0}));
  EXPECT_TRUE(meter_.TitEvents.empty());
  EXPECT_EQ(meter_.TitEventCount, 0);
}

TEST_F(TTitRead, ABatchWithoutRecordsBelowTheEndNumberEndsTheReadInsteadOfAskingForever) {
  Events({Event(1, 0x0001, 0), Event(2, 0x0001, 1), Event(3, 0x0001, 2)}, 2);
  // The second batch comes empty although the meter still counts three records; asked again, the
  // meter would send the record, so only a read that stops at once ends with false.
  line_.Emu().AddRule(TEmuMatch::Op(ClassTit, 1, 8).Prefix({2}), {TEmuReply::Answer(0, {0, 3, 0, 2, 0})});
  meter_.TitEventCount = 4;
  EXPECT_FALSE(meter_.ReadTitEventBuffer(error_));
  EXPECT_EQ(error_, QStringLiteral("Счетчик не передал записи буфера событий с №2"));
  EXPECT_EQ(PagesAsked(), (std::vector<int>{0, 2}));
  EXPECT_EQ(meter_.TitEvents.size(), 2u);  // the first batch's events stay
  EXPECT_EQ(meter_.TitEventCount, 0);
}

TEST_F(TTitRead, AnEmptyFirstBatchEndsTheReadWithItsNumber) {
  Events({Event(1, 0x0001, 0)}, 10);
  line_.Meter([](TEmuMeterState& m) { m.archives.tit.emptyPage = true; });
  EXPECT_FALSE(meter_.ReadTitEventBuffer(error_));
  EXPECT_EQ(error_, QStringLiteral("Счетчик не передал записи буфера событий с №0"));
  EXPECT_EQ(line_.Emu().RequestCount(), 1u);
}

TEST_F(TTitRead, AnUnknownSourceStopsTheReadAndKeepsTheEventsBeforeIt) {
  Events({Event(1, 0x0001, 0), Event(2, 0x0003, 1), Event(15, 0x0001, 2), Event(1, 0x0001, 3)}, 2);
  EXPECT_FALSE(meter_.ReadTitEventBuffer(error_));
  EXPECT_EQ(error_, QStringLiteral("Неизвестный источник события : 15"));
  EXPECT_EQ(meter_.TitEvents.size(), 3u);
  EXPECT_EQ(meter_.TitEventCount, 0);
}

TEST_F(TTitRead, AFailedBatchReturnsTheDriversText) {
  Events({Event(1, 0x0001, 0), Event(2, 0x0001, 1)}, 1);
  line_.Emu().AddRule(TEmuMatch::Op(ClassTit, 1, 8).Prefix({1}), {TEmuReply::Answer(2)});
  EXPECT_FALSE(meter_.ReadTitEventBuffer(error_));
  EXPECT_TRUE(error_.startsWith(QStringLiteral("Ответ счетчика - "))) << error_.toStdString();
  EXPECT_EQ(meter_.TitEvents.size(), 1u);
}

TEST_F(TTitRead, ACancelDuringABatchEndsTheReadWithTheCancelText) {
  Events({Event(1, 0x0001, 0), Event(2, 0x0001, 1)}, 1);
  CancelAt(TEmuMatch::Op(ClassTit, 1, 8).Prefix({1}));  // the second batch
  EXPECT_FALSE(meter_.ReadTitEventBuffer(error_));
  EXPECT_TRUE(error_.contains(OperationCancelledText)) << error_.toStdString();
  EXPECT_EQ(meter_.TitEvents.size(), 1u);
}

TEST_F(TTitRead, AcknowledgementClearsTheMetersBufferAndReportsTheMetersAnswer) {
  Events({Event(1, 0x0001, 0)}, 10);
  TRecordingSteps steps;
  ASSERT_TRUE(meter_.AcknowledgeTitEvents(error_, &steps));
  EXPECT_EQ(steps.texts, (std::vector<QString>{QStringLiteral("Квитирование событий")}));
  EXPECT_TRUE(line_.Meter().archives.tit.events.empty());

  line_.Emu().AddRule(TEmuMatch::Op(ClassTit, 1, 10), {TEmuReply::Answer(2)});
  EXPECT_FALSE(meter_.AcknowledgeTitEvents(error_));
  EXPECT_FALSE(error_.isEmpty());
}

}  // namespace

}  // namespace schzovscjournalstittest
