// The configuration editor's indicator, time and loss categories against the meter emulator on a
// pseudo-terminal: what the read fills in, which differences the write sends and in which order,
// and the values it refuses instead of cutting them to fit their fields.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "FrmParamsCategoryKit.h"

namespace frmparamscategoriestest {

namespace {

using editortest::ParamWrite;
using zovemu::TEmuReply;

// Top categories by their place in the catalogue (filter item = place + 1).
constexpr int TopPke = 5, TopTit = 6, TopIndicator = 7, TopTime = 8, TopLoss = 9, TopInitiative = 10;

const zovemu::TEmuKey ClockWrite{5, 1, 2};
const zovemu::TEmuKey LossIntervalWrite{17, 1, 1};
zovemu::TEmuKey LossThresholdWrite(int group) {
  return {18, static_cast<std::uint8_t>(group), 1};
}

std::uint32_t Word(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

class TCategories : public editortest::TCategoryLine {
 protected:
  bool Sent(const zovemu::TEmuKey& key) const { return CountOf(key) > 0; }
};

// ---- Time ----

TEST_F(TCategories, TimeZoneShowsWholeHoursTowardZero) {
  const std::pair<std::int16_t, int> cases[] = {{180, 3}, {-90, -1}, {330, 5}, {0, 0}};
  for (const auto& [minutes, hours] : cases) {
    SCOPED_TRACE(minutes);
    UpdateMeter([m = minutes](zovemu::TEmuMeterState& s) { s.reading.clock.timeZone = m; });
    ASSERT_TRUE(Read());
    EXPECT_EQ(Get("FTimeGMT").toInt(), hours);
  }
}

TEST_F(TCategories, ChangedTimeZoneIsWrittenThenSeasonChangeSwitchedOff) {
  struct TCase {
    int hours;
    std::vector<std::vector<std::uint8_t>> sent;  ///< the clock settings written, in order
  };
  // 3 h is what the meter holds: nothing is written; 5 h = 300 minutes, then the season flag 0.
  const TCase cases[] = {{3, {}}, {5, {{2, 0x2C, 0x01}, {6, 0}}}, {-2, {{2, 0x88, 0xFF}, {6, 0}}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.hours);
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.reading.clock.timeZone = 180;
      s.reading.clock.seasonSwitchFlag = 1;
    });
    ReadAndCopy({TopTime});
    Set("FTimeGMT_Cfg", c.hours);
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(DataOf(ClockWrite), c.sent);
    // The re-read shows the new zone.
    EXPECT_EQ(Get("FTimeGMT").toInt(), c.hours);
    EXPECT_EQ(emu_.Meter(1)->reading.clock.seasonSwitchFlag, c.sent.empty() ? 1 : 0);
  }
}

TEST_F(TCategories, TimeZoneBeyondSixteenBitsOfMinutesIsRefused) {
  ReadAndCopy({TopTime});
  Set("FTimeGMT_Cfg", 600);  // 36000 minutes: a profile file may hold it, the meter's field cannot
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  EXPECT_EQ(Box(), QStringLiteral("Проверка данных|Недопустимое значение: Часовой пояс (GMT)"));
  EXPECT_TRUE(DataOf(ClockWrite).empty());
  EXPECT_EQ(emu_.Meter(1)->reading.clock.timeZone, 180);
}

// ---- Indicator ----

TEST_F(TCategories, IndicatorFillsFromTheMeter) {
  UpdateMeter([](zovemu::TEmuMeterState& s) { s.setup.params[34] = {0x01, 0x02, 0x00, 0x00, 0xC5}; });
  ASSERT_TRUE(Read());
  EXPECT_EQ(Get("FBackliteTime_Indicator").toInt(), 60);
  EXPECT_EQ(Get("FPeriodViewParams_Indicator").toInt(), 10);
  EXPECT_EQ(Get("FTimeoutScrollingMode_Indicator").toInt(), 120);
  EXPECT_EQ(Get("FViewEnergy_Indicator").toInt(), 1);  // energy mask 0x03: view 1, sum of moduli
  EXPECT_TRUE(Get("FViewEnergyBySumm_Indicator").toBool());
  const TCfgRow items = form_.Row(QStringLiteral("FViewedParams_Indicator"));
  std::vector<int> ticked;
  for (int i = 0; i < form_.GetCheckItemCount(items); ++i)
    if (form_.GetCheckItem(items, i)) ticked.push_back(i);
  EXPECT_EQ(ticked, (std::vector<int>{0, 9, 32, 34}));
}

TEST_F(TCategories, IndicatorWritesWhatDiffersAndKeepsMaskBitsWithoutItems) {
  UpdateMeter([](zovemu::TEmuMeterState& s) { s.setup.params[34] = {0x01, 0x02, 0x00, 0x00, 0xC5}; });
  ReadAndCopy({TopIndicator});
  Set("FBackliteTime_Indicator_Cfg", 30);
  Set("FTimeoutScrollingMode_Indicator_Cfg", 70000);
  form_.SetCheckItem(form_.Row(QStringLiteral("FViewedParams_Indicator_Cfg")), 32, false);
  form_.SetCheckItem(form_.Row(QStringLiteral("FViewedParams_Indicator_Cfg")), 1, true);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(Writes(), 3);
  EXPECT_EQ(Param(43), (std::vector<std::uint8_t>{30}));
  EXPECT_EQ(Param(33), (std::vector<std::uint8_t>{0x70, 0x11, 0x01, 0x00}));
  // Bits 38 and 39 have no item: they keep what the meter holds.
  EXPECT_EQ(Param(34), (std::vector<std::uint8_t>{0x03, 0x02, 0x00, 0x00, 0xC4}));
  EXPECT_FALSE(Sent(ParamWrite(32)));
  EXPECT_FALSE(Sent(ParamWrite(42)));
}

TEST_F(TCategories, EnergyMaskLeavesOutWhatTheMeterDoesNotKnow) {
  struct TCase {
    const char* name;
    bool viewKnown;
    int view;       ///< profile tariff view
    bool sum;       ///< profile sum of moduli
    int written;    ///< the mask written, -1 none
  };
  const TCase cases[] = {
      {"view changed", true, 3, true, 1 + 2 * 3},
      {"view unknown, only the view changed", false, 3, true, -1},
      {"view unknown, the sum changed", false, 3, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateMeter([](zovemu::TEmuMeterState& s) { s.setup.params[42] = {0x03}; });
    ReadAndCopy({TopIndicator});
    if (!c.viewKnown) meter_->EnergyModulusMode = -1;
    Set("FViewEnergy_Indicator_Cfg", c.view);
    Set("FViewEnergyBySumm_Indicator_Cfg", c.sum);
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(Sent(ParamWrite(42)), c.written >= 0);
    if (c.written >= 0) {
      EXPECT_EQ(Param(42), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.written)}));
    }
  }
}

TEST_F(TCategories, IndicatorValuesBeyondTheirFieldsAreRefused) {
  const std::pair<const char*, int> cases[] = {{"FBackliteTime_Indicator_Cfg", 300},
                                               {"FPeriodViewParams_Indicator_Cfg", 256},
                                               {"FBackliteTime_Indicator_Cfg", -1}};
  for (const auto& [row, value] : cases) {
    SCOPED_TRACE(row);
    ReadAndCopy({TopIndicator});
    form_.SetCheckItem(form_.Row(QStringLiteral("FViewedParams_Indicator_Cfg")), 1, true);
    Set(row, value);
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(Write());
    EXPECT_TRUE(Box().startsWith(QStringLiteral("Проверка данных|Недопустимое значение: ")));
    // The stop comes before the first write of the block, the mask's included.
    EXPECT_EQ(Writes(), 0);
  }
}

TEST_F(TCategories, FamilySevenHasNoIndicator) {
  UpdateMeter([](zovemu::TEmuMeterState& s) { s.setup.params[2] = zovemu::EmuFamilyIdentity(7); });
  ReadAndCopy({TopIndicator});
  EXPECT_EQ(CountOf({9, 34, 1}), 0);
  EXPECT_EQ(form_.Rows().Pair(form_.Row(QStringLiteral("vgcIndicator_Cfg")).Pair).Mark, 2);
  Set("FBackliteTime_Indicator_Cfg", 5);
  Set("FPeriodViewParams_Indicator_Cfg", 7);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(Writes(), 0);
}

// ---- Losses ----

class TLossCategory : public TCategories {
 protected:
  void SetUp() override {
    TCategories::SetUp();
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.setup.params[2][25] |= 1 << 3;  // the identity lists the loss function
      s.reading.lossProfile.thresholds = {{{Word(1.5f), Word(0.25f)},
                                           {Word(100.0f), Word(10.0f)},
                                           {Word(1.2f), Word(1.05f)}}};
    });
  }
};

TEST_F(TLossCategory, ReadFillsIntervalAndThresholds) {
  ASSERT_TRUE(Read());
  ASSERT_TRUE(meter_->HasLoss);
  EXPECT_EQ(Get("FInterInergrProfPoter").toInt(), 2);  // the item "30"
  EXPECT_TRUE(Get("FUchKoefPoterNessim").toBool());
  EXPECT_EQ(Get("FZnachPorogToka").toString(), QStringLiteral("1.50"));
  EXPECT_EQ(Get("FZnachPorogTokaNig").toString(), QStringLiteral("0.25"));
  EXPECT_EQ(Get("FZnachPorogNapr").toString(), QStringLiteral("100.00"));
  EXPECT_EQ(Get("FZnachPorogNaprKoefPoter").toString(), QStringLiteral("1.20000"));
  EXPECT_EQ(Get("FZnachPorogKoefPoterNig").toString(), QStringLiteral("1.05000"));
}

TEST_F(TLossCategory, OneDifferentThresholdWritesAllThreeGroups) {
  struct TCase {
    const char* row;  ///< nullptr: nothing changed
    double value;
  };
  const TCase cases[] = {{nullptr, 0}, {"FZnachPorogNaprNig_Cfg", 12.0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row ? c.row : "none");
    ReadAndCopy({TopLoss});
    if (c.row != nullptr) Set(c.row, c.value);
    ASSERT_TRUE(Write()) << Box().toStdString();
    const bool sent = c.row != nullptr;
    for (int group = 1; group <= 3; ++group) EXPECT_EQ(CountOf(LossThresholdWrite(group)), sent ? 1 : 0) << group;
    if (sent) {
      EXPECT_EQ(DataOf(LossThresholdWrite(1)).at(0),
                (std::vector<std::uint8_t>{1, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x80, 0x3E}));
      EXPECT_EQ(emu_.Meter(1)->reading.lossProfile.thresholds[1][1], Word(12.0f));
      EXPECT_EQ(Get("FZnachPorogNaprNig").toString(), QStringLiteral("12.00"));
    }
    EXPECT_FALSE(Sent(LossIntervalWrite));
  }
}

TEST_F(TLossCategory, IntervalIsWrittenAsItsMinutesOrRefused) {
  ReadAndCopy({TopLoss});
  Set("FInterInergrProfPoter_Cfg", 1);  // the item "15"
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(DataOf(LossIntervalWrite), (std::vector<std::vector<std::uint8_t>>{{1, 15}}));
  EXPECT_EQ(Get("FInterInergrProfPoter").toInt(), 1);

  // A profile file may name minutes the list does not offer: refused, never sent.
  ReadAndCopy({TopLoss});
  form_.Rows().SetValue(form_.Row(QStringLiteral("FInterInergrProfPoter_Cfg")), QStringLiteral("45"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  EXPECT_TRUE(Box().startsWith(QStringLiteral("Проверка данных|Недопустимое значение: ")));
  EXPECT_FALSE(Sent(LossIntervalWrite));
}

TEST_F(TLossCategory, FailedLossReadInTheFillIsReportedAndTheFillGoesOn) {
  ASSERT_TRUE(Read());
  emu_.AddRule(paneltest::Match({17, 1, 4}), {TEmuReply::Answer(5)}, true);
  emu_.ClearRequests();
  UpdateMeter([](zovemu::TEmuMeterState& s) {
    s.reading.lossProfile.thresholds[0] = {Word(9.0f), Word(8.0f)};
    s.reading.clock.timeZone = 300;
  });
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // the loss read's own box
  ASSERT_TRUE(Read());
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  prompt_.Clear();
  // The loss rows are still filled, from what the object holds (the threshold read of the read
  // phase brought the new groups), and the read as a whole succeeded.
  EXPECT_EQ(Get("FZnachPorogToka").toString(), QStringLiteral("9.00"));
  EXPECT_EQ(Get("FTimeGMT").toInt(), 5);
  EXPECT_TRUE(form_.actWriteConfigToCounter->isEnabled());
}

TEST_F(TLossCategory, MeterWithoutLossFunctionHidesTheCategory) {
  UpdateMeter([](zovemu::TEmuMeterState& s) { s.setup.params[2][25] &= ~(1 << 3); });
  ReadAndCopy({TopLoss});
  EXPECT_EQ(CountOf({17, 1, 2}), 0);
  EXPECT_EQ(form_.Rows().Pair(form_.Row(QStringLiteral("vgcUchetPoter_Cfg")).Pair).Mark, 2);
  Set("FZnachPorogToka_Cfg", 3.0);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(CountOf(LossThresholdWrite(1)), 0);
}

// ---- Telemetry ----

class TTitCategory : public TCategories {
 protected:
  void SetUp() override {
    TCategories::SetUp();
    UpdateMeter([](zovemu::TEmuMeterState& s) { s.setup.params[2][25] |= 1 << 4; });  // telemetry option
  }
  /// Row k of quantity j in the profile or the meter grid.
  TCfgRow Tit(int j, int k, TCfgSide side = cfgProfile) const { return {form_.Rows().TitRow(j, k), side}; }
  std::array<std::uint8_t, 40> Stored(int j) const {
    return emu_.Meter(1)->archives.tit.quantities[static_cast<std::size_t>(j)];
  }
  static constexpr int Averaging = 1, Deviation = 6, Hysteresis = 7, Interval = 9;
  const zovemu::TEmuKey TitWrite{13, 1, 7};
};

TEST_F(TTitCategory, ReadFillsEveryQuantity) {
  ASSERT_TRUE(Read());
  ASSERT_TRUE(meter_->HasModificationT);
  const float nominal[] = {57.7f, 100.0f, 5.0f, 866.0f, 866.0f};
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    EXPECT_FLOAT_EQ(form_.GetRowValue(Tit(j, 2, cfgMeter)).toFloat(), nominal[j]);
    EXPECT_DOUBLE_EQ(form_.GetRowValue(Tit(j, Averaging, cfgMeter)).toDouble(), 1.0);  // 5 x 0.2 s
    EXPECT_EQ(form_.GetRowValue(Tit(j, Interval, cfgMeter)).toInt(), 11);                 // "60"
    EXPECT_TRUE(form_.GetRowValue(Tit(j, 8, cfgMeter)).toBool());
    EXPECT_FALSE(form_.GetRowValue(Tit(j, 10, cfgMeter)).toBool());
    EXPECT_EQ(form_.GetRowValue(Tit(j, Deviation, cfgMeter)).toInt(), 5);
    EXPECT_DOUBLE_EQ(form_.GetRowValue(Tit(j, Hysteresis, cfgMeter)).toDouble(), 1.0);
  }
}

TEST_F(TTitCategory, AveragingTimeTakesItsFormAndUnits) {
  struct TCase {
    double seconds;
    bool longForm;  ///< flag bit 6, whole seconds in byte 31
    int units;      ///< byte 30
    int whole;      ///< byte 31
    double shown;   ///< the profile row afterwards
    bool refused = false;  ///< past the 0.2..200 s the meter takes: a box, nothing written
  };
  const TCase cases[] = {
      {0.6, false, 3, 0, 0.6}, {1.4, false, 7, 0, 1.4}, {1.8, false, 9, 0, 1.8}, {0.3, false, 1, 0, 0.3},
      {60, true, 300 & 0xFF, 60, 60}, {200, true, 1000 & 0xFF, 200, 200}, {0.1, false, 0, 0, 0.1, true},
      {250, false, 0, 0, 250, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    ReadAndCopy({TopTit});
    form_.SetRowValue(Tit(0, Averaging), c.seconds);
    if (c.refused) {
      prompt_.QueueAnswer(TPromptAnswer::Ok);
      EXPECT_FALSE(Write());
      EXPECT_EQ(Box(), QStringLiteral("Проверка данных|Недопустимое значение: Время усреднения (с)"));
      EXPECT_EQ(CountOf(TitWrite), 0);
      EXPECT_NEAR(form_.GetRowValue(Tit(0, Averaging)).toDouble(), c.shown, 1e-6);
      continue;
    }
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(CountOf(TitWrite), 1);
    const auto r = Stored(0);
    EXPECT_EQ((r[8] >> 6) & 1, c.longForm ? 1 : 0);
    EXPECT_EQ(r[8] & 1, 1);  // events by interval, as read
    EXPECT_EQ(r[30], c.units);
    EXPECT_EQ(r[31], c.whole);
    EXPECT_NEAR(form_.GetRowValue(Tit(0, Averaging)).toDouble(), c.shown, 1e-6);
    // The other quantities went back as they were.
    EXPECT_EQ(Stored(1), zovemu::TEmuTitState::DefaultQuantities()[1]);
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.archives.tit.quantities = zovemu::TEmuTitState::DefaultQuantities();
    });
  }
}

TEST_F(TTitCategory, IntervalAndHysteresisRoundTrip) {
  ReadAndCopy({TopTit});
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(CountOf(TitWrite), 0);  // what was read is written back byte for byte: nothing differs

  ReadAndCopy({TopTit});
  form_.SetRowValue(Tit(2, Interval), 12);  // "120"
  form_.SetRowValue(Tit(2, Hysteresis), 2.5);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(Stored(2)[10], 120);
  EXPECT_EQ(Stored(2)[11], 0);
  EXPECT_EQ(Stored(2)[29], 25);
  EXPECT_EQ(form_.GetRowValue(Tit(2, Interval, cfgMeter)).toInt(), 12);
  EXPECT_DOUBLE_EQ(form_.GetRowValue(Tit(2, Hysteresis, cfgMeter)).toDouble(), 2.5);
}

TEST_F(TTitCategory, OnlyStoredRecordsAreComparedAndTheRestSentAsZeros) {
  ReadAndCopy({TopTit});
  meter_->TitParameters.resize(3);
  form_.SetRowValue(Tit(4, Deviation), 9);  // a quantity the meter object holds no record of
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(CountOf(TitWrite), 0);
  ReadAndCopy({TopTit});
  meter_->TitParameters.resize(3);
  form_.SetRowValue(Tit(0, Deviation), 9);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(Stored(0)[28], 9);
  EXPECT_EQ(Stored(2), zovemu::TEmuTitState::DefaultQuantities()[2]);
  EXPECT_EQ(Stored(3), (std::array<std::uint8_t, 40>{}));
  EXPECT_EQ(Stored(4), (std::array<std::uint8_t, 40>{}));
}

TEST_F(TTitCategory, ByteFieldsBeyondTheirRangeAreRefused) {
  const std::pair<int, double> cases[] = {{Deviation, 256}, {Hysteresis, 25.6}, {Hysteresis, -1}};
  for (const auto& [k, value] : cases) {
    SCOPED_TRACE(k);
    ReadAndCopy({TopTit});
    form_.SetRowValue(Tit(0, k), value);
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(Write());
    EXPECT_TRUE(Box().startsWith(QStringLiteral("Проверка данных|Недопустимое значение: ")));
    EXPECT_EQ(CountOf(TitWrite), 0);
  }
}

// ---- Initiative output ----

class TInitiativeCategory : public TCategories {
 protected:
  void SetUp() override {
    TCategories::SetUp();
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.versionLow = 102;  // the 7-byte journal set of the emulator's newer layouts
      s.comm.conn[21] = {10, 0, 0, 5, 0x2F, 0x01, 1};  // 10.0.0.5:303, on
      // Journals 1 and 23 have rows; journal 14 has none.
      s.comm.conn[23] = {0x01, 0x20, 0x40, 0, 0, 0, 0};
      zovemu::TEmuCommBytes gsm(76, 0);
      std::memcpy(gsm.data(), "+79001234567", 12);
      gsm[75] = 1;
      s.comm.conn[22] = gsm;
    });
  }
};

TEST_F(TInitiativeCategory, ReadFillsJournalsAndTargets) {
  ASSERT_TRUE(Read());
  ASSERT_TRUE(meter_->HasJournalInitiative);
  EXPECT_TRUE(Get("FFTransferInitiativeJournal1").toBool());
  EXPECT_FALSE(Get("FFTransferInitiativeJournal2").toBool());
  EXPECT_TRUE(Get("FFTransferInitiativeJournal23").toBool());
  if (meter_->HasEthernetInitiative) {
    EXPECT_TRUE(Get("FTransferInitiativeEthernetEnlb").toBool());
    EXPECT_EQ(Get("FTransferInitiativeEthernetIP").toString(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(Get("FTransferInitiativeEthernetPort").toInt(), 303);
  }
  ASSERT_TRUE(meter_->HasGsmInitiative);
  EXPECT_TRUE(Get("FTransferInitiativeGSMEnlb").toBool());
  EXPECT_EQ(Get("FTransferInitiativeGSMPhone1").toString(), QStringLiteral("+79001234567"));
}

TEST_F(TInitiativeCategory, JournalSelectionKeepsBitsWithoutRows) {
  struct TCase {
    int generation;
    int versionHigh, versionLow;  ///< 4.77: the 6-byte set; 4.102 and 5.10: the 7-byte set with journals 44..53
    std::size_t size;
    bool newerRows;    ///< the rows of journals 44..53 apply
  };
  const TCase cases[] = {{1, 4, 77, 6, false}, {2, 4, 102, 7, true}, {2, 5, 10, 7, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.versionHigh * 1000 + c.versionLow);
    UpdateMeter([&c](zovemu::TEmuMeterState& s) {
      s.comm.generation = c.generation;
      s.comm.channelParams = c.generation == 2;  // the older layouts come without the channel records
      s.versionHigh = static_cast<std::uint8_t>(c.versionHigh);
      s.versionLow = static_cast<std::uint8_t>(c.versionLow);
      s.comm.conn[23] = zovemu::TEmuCommBytes{0x01, 0x20, 0x40, 0, 0, 0, 0x01};
      s.comm.conn[23].resize(c.size);
    });
    ReadAndCopy({TopInitiative});
    ASSERT_TRUE(meter_->HasJournalInitiative) << meter_->GetDeviceTestVersionText().toStdString();
    EXPECT_EQ(form_.Rows().Pair(form_.Row(QStringLiteral("FFTransferInitiativeJournal44_Cfg")).Pair).Mark != 2,
              c.newerRows);
    EXPECT_TRUE(Get("FFTransferInitiativeJournal1").toBool());
    EXPECT_TRUE(Get("FFTransferInitiativeJournal23").toBool());
    Set("FFTransferInitiativeJournal1_Cfg", false);
    Set("FFTransferInitiativeJournal2_Cfg", true);
    Set("FFTransferInitiativeJournal53_Cfg", true);
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(ConnWrites(), std::vector<int>{23});
    const auto stored = Conn(23);
    ASSERT_EQ(stored.size(), c.size);
    EXPECT_EQ(stored[0], 0x02);
    EXPECT_EQ(stored[1], 0x20);  // journal 14: no row, kept
    EXPECT_EQ(stored[2], 0x40);
    // Journal 49 (bit 48) has its row in the newer layout only; 53 was ticked there.
    if (c.newerRows) {
      EXPECT_EQ(stored[6], 0x01 | 0x10);
    }
  }
}

TEST_F(TInitiativeCategory, EthernetTarget) {
  struct TCase {
    const char* name;
    bool enabled;
    const char* address;
    int port;
    std::vector<std::uint8_t> stored;  ///< the record afterwards (what the meter held: refused)
    QString box;
  };
  const std::vector<std::uint8_t> held{10, 0, 0, 5, 0x2F, 0x01, 1};
  const TCase cases[] = {
      {"switched off keeps address and port", false, "1.2.3.4", 9, {10, 0, 0, 5, 0x2F, 0x01, 0}, {}},
      {"new target", true, "192.168.1.7", 4000, {192, 168, 1, 7, 0xA0, 0x0F, 1}, {}},
      {"unchanged", true, "10.0.0.5", 303, held, {}},
      {"three numbers", true, "10.0.5", 303, held,
       QStringLiteral("Проверка данных канала Ethernet|Ошибка формата в 'IP адресе Ethernet'!")},
      {"port beyond a word", true, "10.0.0.5", 70000, held,
       QStringLiteral("Проверка данных|Недопустимое значение: IP - Порт:")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateMeter([&held](zovemu::TEmuMeterState& s) { s.comm.conn[21] = held; });
    ReadAndCopy({TopInitiative});
    if (!meter_->HasEthernetInitiative) GTEST_SKIP() << "the meter offers no Ethernet target";
    Set("FTransferInitiativeEthernetEnlb_Cfg", c.enabled);
    Set("FTransferInitiativeEthernetIP_Cfg", QString::fromLatin1(c.address));
    Set("FTransferInitiativeEthernetPort_Cfg", c.port);
    Set("FFTransferInitiativeJournal2_Cfg", true);  // a journal change is never sent before a stop
    if (!c.box.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(Write(), c.box.isEmpty());
    if (!c.box.isEmpty()) {
      EXPECT_EQ(Box(), c.box);
      EXPECT_TRUE(ConnWrites().empty());
    }
    EXPECT_EQ(Conn(21), c.stored);
    UpdateMeter([](zovemu::TEmuMeterState& s) { s.comm.conn[23] = {0x01, 0x20, 0x40, 0, 0, 0, 0}; });
  }
}

TEST_F(TInitiativeCategory, GsmTargetPhonesAndModuleSwitch) {
  struct TCase {
    const char* name;
    bool moduleOn;
    const char* phone2;
    bool sent;
    bool refused;
  };
  const TCase cases[] = {
      {"phone changed", true, "+79007654321", true, false},
      {"sixteen digits", true, "1234567890123456", false, true},
      {"module off", false, "+79007654321", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReadAndCopy({TopInitiative});
    meter_->GsmParams.GsmSettings.SetEnabled(c.moduleOn);
    Set("FTransferInitiativeGSMPhone2_Cfg", QString::fromLatin1(c.phone2));
    Set("FPeriodSendSMS_Cfg", 30);
    if (c.refused) prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(Write(), !c.refused);
    if (c.refused) {
      EXPECT_TRUE(Box().startsWith(QStringLiteral("Проверка данных|Недопустимое значение: Телефон 2:")));
    }
    const auto writes = ConnWrites();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 22), c.sent ? 1 : 0);
    if (c.sent) {
      const auto stored = Conn(22);
      ASSERT_EQ(stored.size(), 76u);
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.data()) + 15, 12), QByteArray("+79007654321"));
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.data()), 12), QByteArray("+79001234567"));
      EXPECT_EQ(stored[75], 1);
    }
    // The SMS period goes only while the module is on, and never after a stop.
    if (!c.moduleOn || c.refused) {
      EXPECT_EQ(Writes(), 0);
    }
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      std::fill(s.comm.conn[22].begin() + 15, s.comm.conn[22].begin() + 30, 0);
    });
  }
}

// ---- Power quality ----

class TPkeCategory : public TCategories {
 protected:
  void SetUp() override {
    TCategories::SetUp();
    UpdateMeter([](zovemu::TEmuMeterState& s) { s.setup.params[2][25] |= 1 << 5; });  // power-quality option
  }
  zovemu::TEmuPkeState Pke() const { return emu_.Meter(1)->archives.pke; }
};

TEST_F(TPkeCategory, ReadFillsTheSettings) {
  ASSERT_TRUE(Read());
  ASSERT_TRUE(meter_->HasModificationQ);
  EXPECT_DOUBLE_EQ(Get("FNominalU_PKE").toDouble(), 230.0);
  EXPECT_EQ(Get("FAveragingIntervalFreq_PKE").toInt(), 10);
  EXPECT_EQ(Get("FAveragingIntervalU_PKE").toInt(), 60);
  EXPECT_FLOAT_EQ(Get("FLowerLimitlValue_PKE_Freq").toFloat(), -0.4f);
  EXPECT_FLOAT_EQ(Get("FUpperNormalValue_PKE_U").toFloat(), 5.0f);
}

TEST_F(TPkeCategory, WritesOnlyTheGroupsThatDiffer) {
  struct TCase {
    const char* name;
    const char* row;  ///< nullptr: nothing changed
    double value;
    std::vector<int> objects;  ///< the class 9 objects written, in order
  };
  const TCase cases[] = {
      {"unchanged", nullptr, 0, {}},
      {"nominal voltage", "FNominalU_PKE_Cfg", 230.5, {46}},
      {"one interval: both travel", "FAveragingIntervalFreq_PKE_Cfg", 20, {47}},
      {"a frequency threshold", "FUpperLimitValue_PKE_Freq_Cfg", 0.5, {48}},
      {"a voltage threshold", "FLowerNormalValue_PKE_U_Cfg", -6, {49}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateMeter([](zovemu::TEmuMeterState& s) { s.archives.pke = zovemu::TEmuPkeState(); });
    ReadAndCopy({TopPke});
    if (c.row != nullptr) Set(c.row, c.value);
    ASSERT_TRUE(Write()) << Box().toStdString();
    std::vector<int> objects;
    for (const auto& r : emu_.Requests())
      if (r.frame.classId == 9 && r.frame.operation == 2) objects.push_back(r.frame.object);
    EXPECT_EQ(objects, c.objects);
  }
  // The last cases' values are in the meter.
  EXPECT_FLOAT_EQ(Pke().voltageThresholds[0], -6.0f);
  EXPECT_FLOAT_EQ(Pke().voltageThresholds[1], 5.0f);
}

TEST_F(TPkeCategory, IntervalsAndNominalVoltageTravelAsStated) {
  ReadAndCopy({TopPke});
  Set("FAveragingIntervalFreq_PKE_Cfg", 20);
  Set("FNominalU_PKE_Cfg", 230.5);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(DataOf({9, 47, 2}), (std::vector<std::vector<std::uint8_t>>{{2, 20, 60}}));
  EXPECT_FLOAT_EQ(Pke().nominalVoltage, 230.5f);

  ReadAndCopy({TopPke});
  Set("FAveragingIntervalU_PKE_Cfg", 300);  // one byte on the line
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  EXPECT_TRUE(Box().startsWith(QStringLiteral("Проверка данных|Недопустимое значение: ")));
  EXPECT_EQ(Writes(), 0);
}

// ---- All of them at once ----

TEST_F(TCategories, RoundTripLeavesNoDifference) {
  UpdateMeter([](zovemu::TEmuMeterState& s) {
    s.setup.params[2][25] |= (1 << 3) | (1 << 4) | (1 << 5);  // losses, telemetry, power quality
    s.versionLow = 102;
  });
  const std::initializer_list<int> tops{TopPke, TopTit, TopIndicator, TopTime, TopLoss, TopInitiative};
  ReadAndCopy(tops);
  Set("FNominalU_PKE_Cfg", 231.0);
  form_.SetRowValue(TCfgRow{form_.Rows().TitRow(1, 1), cfgProfile}, 1.4);
  Set("FBackliteTime_Indicator_Cfg", 15);
  Set("FTimeGMT_Cfg", 4);
  Set("FZnachPorogToka_Cfg", 2.5);
  Set("FFTransferInitiativeJournal5_Cfg", true);
  ASSERT_TRUE(Write()) << Box().toStdString();
  // The re-read of the write: every row of these categories now shows what the profile holds.
  ASSERT_FALSE(form_.FReadAll);
  for (int p = 0; p < form_.Rows().PairCount(); ++p) {
    const TCfgPair& pair = form_.Rows().Pair(p);
    if (!pair.IsEditor() || pair.Kind == TCfgKind::Buttons || pair.Mark == 2) continue;
    if (std::find(tops.begin(), tops.end(), pair.Top) == tops.end()) continue;
    EXPECT_FALSE(form_.RowsDiffer({p, cfgProfile}, {p, cfgMeter})) << pair.Caption[cfgProfile].toStdString();
  }
  EXPECT_EQ(emu_.Meter(1)->reading.clock.timeZone, 240);
}

}  // namespace

}  // namespace frmparamscategoriestest
