// The configuration editor's rows without a meter line: the catalogue, the row operations, the
// filter and its keys, comparing, copying, the dependent rows and the two views kept aligned.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScrollBar>
#include <QSet>

#include "FrmParamsKit.h"

namespace frmparamsrowstest {

namespace {

using editortest::TEditorAlone;
using zovtest::Control;

TEST_F(TEditorAlone, CatalogueHasFourHundredPairedRowsAndElevenSections) {
  const TCfgRowModel& rows = form_.Rows();
  EXPECT_EQ(rows.PairCount(), 400);
  ASSERT_EQ(rows.TopCategories().size(), 11u);
  for (int p = 0; p < rows.PairCount(); ++p) {
    const TCfgPair& pair = rows.Pair(p);
    // Every named profile row has its named meter twin; the telemetry rows of the meter grid are
    // unnamed clones.
    if (!pair.Name[cfgProfile].isEmpty() && pair.Top != 6) {
      EXPECT_FALSE(pair.Name[cfgMeter].isEmpty()) << pair.Name[cfgProfile].toStdString();
    }
  }
  auto* filter = Control<TCheckComboBox>(form_, "FilterParams");
  ASSERT_EQ(filter->ItemCount(), 12);
  EXPECT_EQ(filter->itemText(0), QStringLiteral("Все параметры"));
  for (int j = 0; j < 11; ++j)
    EXPECT_EQ(filter->itemText(j + 1),
              rows.Pair(rows.TopCategories()[static_cast<std::size_t>(j)]).Caption[cfgProfile]);
  EXPECT_EQ(rows.Pair(rows.TopCategories()[2]).Caption[cfgProfile], QStringLiteral("Параметры ТС/ТУ"));
}

TEST_F(TEditorAlone, MeterGridDiffersOnlyWhereItsFormDid) {
  struct TCase {
    const char* profile;
    const char* meterName;
    QString meterCaption;
  };
  const TCase cases[] = {
      {"FTimeGMT_Cfg", "FTimeGMT", QStringLiteral("Часовой пояс")},
      {"FTimeOutAnswerRouteRS485_Cfg", "FTimeOutAnswerRouteRS485",
       QStringLiteral("Тайм-аут ожидания ответа")},
      {"FTimeOutAnswerRouteZigBee_Cfg", "FTimeOutAnswerRouteZigBee",
       QStringLiteral("Тайм-аут ожидания ответа")},
      {"FTimeOutAnswerRoutePLC_Cfg", "FTimeOutAnswerRoutePLC",
       QStringLiteral("Тайм-аут ожидания ответа (мс)")},
      {"vgsPlcRout_CFG", "vgsPlcRout", QStringLiteral("Ретрансяция в PLC")},
      {"FSelAllRouteMapRS485_Cfg", "FSelAllRouteMapRS485", QStringLiteral("Выбрать все")},
      {"FNrtwork_Size_Gfg", "FNrtwork_Size", QStringLiteral("Количество станций")},
      {"VGParamsConfigEditorRow5", "VGParamsCounterEditorRow1", QString()},
      {"VGParamsConfigEditorRow1", "VGParamsCounterEditorRow5", QString()},
      {"VGParamsConfigEditorRow10", "VGParamsCounterEditorRow10", QString()},
      {"FAddress_Cfg", "FAddress", QStringLiteral("Индивидуальный адрес")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.profile);
    const TCfgRow row = P(c.profile);
    ASSERT_TRUE(row.Valid());
    EXPECT_EQ(form_.Row(QString::fromLatin1(c.meterName)), form_.Twin(row));
    EXPECT_EQ(form_.Rows().Pair(row.Pair).Caption[cfgMeter], c.meterCaption);
  }
}

TEST_F(TEditorAlone, ItemListsAreBuiltAtCreation) {
  const auto& zigbee = form_.Rows().Pair(P("FMapChZigBee_Cfg").Pair).Items;
  ASSERT_EQ(zigbee.size(), 16u);
  EXPECT_EQ(zigbee.front().Text, QStringLiteral("11 Канал (Частота 2405)"));
  EXPECT_EQ(zigbee.back().Text, QStringLiteral("26 Канал (Частота 2480)"));
  EXPECT_EQ(zigbee.back().Short, QStringLiteral("26"));
  EXPECT_EQ(form_.Rows().Pair(P("FRouteMapPLC_Cfg").Pair).Items.size(), 254u);
  EXPECT_EQ(form_.Rows().Pair(P("FViewedParams_Indicator_Cfg").Pair).Items.size(), 38u);
  EXPECT_EQ(form_.Rows().Pair(P("FPhaseU_IEC101Ch2_Cfg").Pair).Items[5].Short, QStringLiteral("МАКС"));
  EXPECT_EQ(
      form_.Rows().Pair(form_.Row(QStringLiteral("FEventTimeInterval_TIT_PhaseU_Cfg")).Pair).Items.size(),
      23u);
}

TEST_F(TEditorAlone, NoTwoRowsOfASectionShareAProfileKey) {
  const TCfgRowModel& rows = form_.Rows();
  for (int top : rows.TopCategories()) {
    QSet<QString> keys;
    for (int p : rows.Descendants(top)) {
      if (!rows.Pair(p).IsEditor() || rows.Pair(p).Type == TCfgType::Variant) continue;
      const QString key = form_.BuildCaptionKey({p, cfgProfile});
      EXPECT_FALSE(keys.contains(key)) << key.toStdString();
      keys.insert(key);
    }
  }
  EXPECT_EQ(form_.BuildCaptionKey(P("FGroupAddress_Cfg")),
            QStringLiteral("/Адрес счетчика/Использовать групповой адрес/Групповой адрес/"));
}

TEST_F(TEditorAlone, TelemetryHasFiveCategoriesOfEighteenRows) {
  const TCfgRowModel& rows = form_.Rows();
  const TCfgPair& tit = rows.Pair(rows.TopCategories()[6]);
  ASSERT_EQ(tit.Children.size(), 5u);
  for (int j = 0; j < 5; ++j) {
    const int category = tit.Children[static_cast<std::size_t>(j)];
    int editors = 0;
    for (int p : rows.Descendants(category)) editors += rows.Pair(p).IsEditor() ? 1 : 0;
    EXPECT_EQ(editors, 18);
    EXPECT_EQ(rows.Pair(rows.TitRow(j, 17)).Parent, rows.TitRow(j, 16));
  }
  EXPECT_EQ(rows.TitRow(0, 0), P("FSenseThreshold_TIT_PhaseU_Cfg").Pair);
  EXPECT_TRUE(rows.Pair(rows.TitRow(1, 0)).Name[cfgProfile].isEmpty());
}

TEST_F(TEditorAlone, RowOperations) {
  const TCfgRow map = P("FMapChZigBee_Cfg");
  form_.SetRowValue(map, QStringLiteral("101"));
  EXPECT_TRUE(form_.GetCheckItem(map, 0));
  EXPECT_FALSE(form_.GetCheckItem(map, 1));
  EXPECT_FALSE(form_.GetCheckItem(map, 5));
  form_.SetCheckItem(map, 5, true);
  EXPECT_EQ(form_.Rows().Value(map).toString(), QStringLiteral("101001"));
  EXPECT_EQ(form_.Rows().DisplayText(map), QStringLiteral("11, 13, 16"));

  form_.SetRowValue(QStringLiteral("FSpeedRS485_1_Cfg"), 6);
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FSpeedRS485_1_Cfg")).toInt(), 6);
  EXPECT_EQ(form_.Rows().Value(P("FSpeedRS485_1_Cfg")).toString(), QStringLiteral("19200"));
  // A meter code the list does not name shows as the number and reads as no item.
  form_.SetRowValue(QStringLiteral("FSchemeConnection"), 2);
  EXPECT_EQ(form_.Rows().DisplayText(form_.Row(QStringLiteral("FSchemeConnection"))), QStringLiteral("2"));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FSchemeConnection")).toInt(), -1);
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FNamePoint")), QVariant(QString()));
  EXPECT_FALSE(form_.GetRowValue(QStringLiteral("vgcMain_Cfg")).isValid());
}

TEST_F(TEditorAlone, SecretsShowOnlyStars) {
  form_.SetRowValue(QStringLiteral("FPasswordGPRS_Cfg"), QStringLiteral("pa55word"));
  form_.SetRowValue(QStringLiteral("FPasswordGPRS"), QStringLiteral("xy"));
  form_.SetRowValue(QStringLiteral("FSecKeyZigBee_Cfg"),
                    QStringLiteral("0011.2233.4455.6677.8899.AABB.CCDD.EEFF"));
  form_.SetRowValue(QStringLiteral("FNode_Key"), QStringLiteral("1234.5678.9ABC.DEF0"));
  const struct {
    const char* name;
    QString shown;
  } cases[] = {
      {"FPasswordGPRS_Cfg", QStringLiteral("********")},
      {"FPasswordGPRS", QStringLiteral("**")},
      {"FSecKeyZigBee_Cfg", QStringLiteral("****.****.****.****.****.****.****.****")},
      {"FNode_Key", QStringLiteral("****.****.****.****")},
  };
  for (const auto& c : cases) {
    const TCfgRow row = P(c.name);
    const int column = row.Side == cfgProfile ? TCfgRowModel::ProfileValue : TCfgRowModel::MeterValue;
    EXPECT_EQ(form_.Rows().data(form_.Rows().IndexOf(row.Pair, column), Qt::DisplayRole).toString(), c.shown)
        << c.name;
  }
}

TEST_F(TEditorAlone, CaptionNamesChannelAndMeter) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Параметры счетчика Канал 5 - Счетчик 17"));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FAddress_Cfg")).toInt(), 17);
}

TEST_F(TEditorAlone, MarksHideBothGridsUntilReset) {
  form_.SetRowPairApplicable(QStringLiteral("vgcThresholds"), false);
  EXPECT_FALSE(Shown("vgcThresholds_Cfg"));
  EXPECT_FALSE(Shown("FLowThreshold_Freq_Cfg"));
  EXPECT_EQ(form_.Rows().Pair(P("FLowThreshold_Freq_Cfg").Pair).Mark, 2);
  // The filter leaves a category marked not applicable hidden.
  Key(0);
  EXPECT_FALSE(Shown("vgcThresholds_Cfg"));
  EXPECT_TRUE(Shown("vgcMain_Cfg"));
  form_.ResetView();
  EXPECT_TRUE(Shown("FLowThreshold_Freq_Cfg"));
  EXPECT_EQ(form_.Rows().Pair(P("FLowThreshold_Freq_Cfg").Pair).Mark, 0);
}

TEST_F(TEditorAlone, FilterKeys) {
  auto* filter = Control<TCheckComboBox>(form_, "FilterParams");
  struct TStep {
    int digit;
    bool shift;
    std::vector<int> shownTops;  // empty: all eleven
    bool allItem;
  };
  const TStep steps[] = {
      {2, false, {0}, false}, {3, true, {0, 1}, false}, {3, true, {0}, false},
      {0, false, {}, true},   {1, false, {}, true},  // Ctrl+1 ticks only item 0, which decides nothing
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.digit);
    Key(step.digit, step.shift);
    for (int j = 0; j < 11; ++j) {
      const bool expected = step.shownTops.empty() || std::find(step.shownTops.begin(), step.shownTops.end(),
                                                                j) != step.shownTops.end();
      EXPECT_EQ(form_.Rows().Pair(form_.Rows().TopCategories()[static_cast<std::size_t>(j)]).Visible,
                expected)
          << j;
    }
    EXPECT_EQ(filter->Checked(0), step.allItem);
  }
}

TEST_F(TEditorAlone, RowsDifferByKind) {
  struct TCase {
    const char* profile;
    QVariant a;
    QVariant b;
    bool differ;
  };
  const TCase cases[] = {
      {"FKoeffI_Cfg", 1.000004, 1.0, false},
      {"FKoeffI_Cfg", 1.00001, 1.0, true},
      {"FNamePoint_Cfg", QStringLiteral("Abc"), QStringLiteral("ABC"), false},
      {"FNamePoint_Cfg", QStringLiteral("Abc"), QStringLiteral("Abd"), true},
      {"FSpeedRS485_1_Cfg", QStringLiteral("9600"), QStringLiteral("19200"), true},
      {"FAddress_Cfg", 17, 17, false},
      {"FUsingGroupAddress_Cfg", -1, true, false},
      {"FMapChZigBee_Cfg", QStringLiteral("1"), QStringLiteral("10"), false},
      {"FMapChZigBee_Cfg", QStringLiteral("1"), QStringLiteral("01"), true},
  };
  for (const TCase& c : cases) {
    const TCfgRow row = P(c.profile);
    form_.Rows().SetValue(row, c.a);
    form_.Rows().SetValue(form_.Twin(row), c.b);
    EXPECT_EQ(form_.RowsDiffer(row, form_.Twin(row)), c.differ) << c.profile;
  }
}

TEST_F(TEditorAlone, ShowOnlyDifferencesKeepsACheckBoxWithADifferingChild) {
  for (int p = 0; p < form_.Rows().PairCount(); ++p)
    form_.Rows().SetValue({p, cfgMeter}, form_.Rows().Value({p, cfgProfile}));
  form_.Rows().SetValue(form_.Row(QStringLiteral("FGroupAddress")), 5);
  Control<QCheckBox>(form_, "ShowOnlyDiff")->click();
  EXPECT_TRUE(Shown("FUsingGroupAddress_Cfg"));
  EXPECT_TRUE(Shown("FGroupAddress_Cfg"));
  EXPECT_FALSE(Shown("FAddress_Cfg"));
  EXPECT_FALSE(Shown("FKoeffI_Cfg"));
  // Off again: the filter's view comes back.
  Control<QCheckBox>(form_, "ShowOnlyDiff")->click();
  EXPECT_TRUE(Shown("FKoeffI_Cfg"));
}

TEST_F(TEditorAlone, EqualPointNameIsHiddenButStillSaved) {
  form_.Rows().SetValue(form_.Row(QStringLiteral("FNamePoint")), QStringLiteral("Цех 1"));
  Control<QCheckBox>(form_, "ShowOnlyDiff")->click();
  ASSERT_TRUE(Shown("FNamePoint_Cfg"));
  form_.Rows().setData(form_.Rows().IndexOf(P("FNamePoint_Cfg").Pair, TCfgRowModel::ProfileValue),
                       QStringLiteral("цех 1"), Qt::EditRole);
  EXPECT_FALSE(Shown("FNamePoint_Cfg"));
  EXPECT_EQ(form_.Rows().Pair(P("FNamePoint_Cfg").Pair).Mark, 0);
}

TEST_F(TEditorAlone, CopyLeavesHiddenCategoriesAndMarkedRows) {
  form_.SetRowValue(QStringLiteral("FKoeffI"), 40.0);
  form_.SetRowValue(QStringLiteral("FLowThreshold_Freq"), 49.0);
  form_.SetRowValue(QStringLiteral("FTimeGMT"), 3);
  form_.SetRowPairApplicable(QStringLiteral("vgcTime"), false);
  Key(0);
  Key(2);  // only the main parameters shown
  form_.actCopyConfigToFileExecute(nullptr);
  EXPECT_DOUBLE_EQ(form_.GetRowValue(QStringLiteral("FKoeffI_Cfg")).toDouble(), 40.0);
  EXPECT_DOUBLE_EQ(form_.GetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg")).toDouble(), 0.0);
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FTimeGMT_Cfg")).toInt(), 6);
}

TEST_F(TEditorAlone, ChannelProtocolRule) {
  struct TCase {
    int protocol;
    QString bits, parity, stops;
    int delay;
    bool editable;
  };
  const TCase cases[] = {
      {2, QStringLiteral("8"), QStringLiteral("нет"), QStringLiteral("1"), 100, true},
      {1, QStringLiteral("8"), QStringLiteral("четный"), QStringLiteral("1"), 0, false},
      {0, QStringLiteral("8"), QStringLiteral("нет"), QStringLiteral("1"), 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.protocol);
    form_.SetRowValue(QStringLiteral("FParityRS485_1_Cfg"), 4);
    form_.Rows().setData(
        form_.Rows().IndexOf(P("FProtoRS485_1_Cfg").Pair, TCfgRowModel::ProfileValue),
        form_.Rows().Pair(P("FProtoRS485_1_Cfg").Pair).Items[static_cast<std::size_t>(c.protocol)].Text,
        Qt::EditRole);
    EXPECT_EQ(form_.Rows().Value(P("FCountInfoBitRS485_1_Cfg")).toString(), c.bits);
    EXPECT_EQ(form_.Rows().Value(P("FParityRS485_1_Cfg")).toString(), c.parity);
    EXPECT_EQ(form_.Rows().Value(P("FCountStopBitRS485_1_Cfg")).toString(), c.stops);
    EXPECT_EQ(form_.GetRowValue(QStringLiteral("FDelayRS485_1_Cfg")).toInt(), c.delay);
    EXPECT_EQ(form_.Rows().Pair(P("FDelayRS485_1_Cfg").Pair).Editable, c.editable);
    // The other channel is not touched.
    EXPECT_FALSE(form_.Rows().Pair(P("FDelayRS485_2_Cfg").Pair).Editable);
  }
}

TEST_F(TEditorAlone, TuModeAndGsmProtocolRules) {
  const auto edit = [this](const char* name, int item) {
    form_.Rows().setData(form_.Rows().IndexOf(P(name).Pair, TCfgRowModel::ProfileValue),
                         form_.Rows().Pair(P(name).Pair).Items[static_cast<std::size_t>(item)].Text,
                         Qt::EditRole);
  };
  edit("FTypeObjTU_Cfg", 1);
  for (const TCfgRow& row : form_.FTuObjectRows) EXPECT_TRUE(form_.Rows().Pair(row.Pair).Editable);
  EXPECT_FALSE(form_.Rows().Pair(P("FNumberObj1TU_Cfg").Pair).Editable);
  edit("FTypeObjTU_Cfg", 0);
  for (const TCfgRow& row : form_.FTuObjectRows) EXPECT_FALSE(form_.Rows().Pair(row.Pair).Editable);
  edit("FProtoGSM_Cfg", 2);
  EXPECT_TRUE(form_.Rows().Pair(P("FDelayGSM_Cfg").Pair).Editable);
  edit("FProtoGSM_Cfg", 1);
  EXPECT_FALSE(form_.Rows().Pair(P("FDelayGSM_Cfg").Pair).Editable);
}

TEST_F(TEditorAlone, CheckBoxChildrenFollowTheBox) {
  const auto tick = [this](const char* name, bool on) {
    form_.Rows().setData(form_.Rows().IndexOf(P(name).Pair, TCfgRowModel::ProfileValue),
                         on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  };
  tick("FActiveZigBee_Cfg", true);
  tick("FUseSecKeyZigBee_Cfg", false);
  tick("FActiveZigBee_Cfg", true);
  EXPECT_TRUE(form_.Rows().Pair(P("FTypeDevZigBee_Cfg").Pair).Editable);
  EXPECT_FALSE(form_.Rows().Pair(P("FSecKeyZigBee_Cfg").Pair).Editable);
  tick("FUseSecKeyZigBee_Cfg", true);
  EXPECT_TRUE(form_.Rows().Pair(P("FSecKeyZigBee_Cfg").Pair).Editable);
  tick("FActiveZigBee_Cfg", false);
  EXPECT_FALSE(form_.Rows().Pair(P("FSecKeyZigBee_Cfg").Pair).Editable);
  EXPECT_FALSE(form_.Rows().Pair(P("FTypeDevZigBee_Cfg").Pair).Editable);
}

TEST_F(TEditorAlone, SelectAllButtons) {
  const TCfgRow map = P("FMapChZigBee_Cfg");
  form_.SelectAllCheckComboBox_Sender(P("FSelAllMapChZigBee_Cfg"), 0);
  EXPECT_EQ(form_.Rows().Value(map).toString(), QString(16, QLatin1Char('1')));
  form_.SelectAllCheckComboBox_Sender(P("FSelAllMapChZigBee_Cfg"), 1);
  EXPECT_EQ(form_.Rows().Value(map).toString(), QString(16, QLatin1Char('0')));
  form_.SelectAllCheckComboBox_Sender(P("VGParamsConfigEditorRow10"), 0);
  EXPECT_EQ(form_.Rows().Value(P("FPhaseU_IEC101Ch1_Cfg")).toString(), QStringLiteral("111111"));
  // The meter grid's select-all rows act on nothing.
  form_.SelectAllCheckComboBox_Sender(form_.Row(QStringLiteral("FSelAllRouteMapRS485")), 0);
  EXPECT_TRUE(form_.Rows().Value(form_.Row(QStringLiteral("FRouteMapRS485"))).isNull());
}

TEST_F(TEditorAlone, FillGsmRowsMarksWhatTheMeterLacks) {
  struct TCase {
    bool gsm, channelParams;
    int gsmMark, channelMark;
  };
  const TCase cases[] = {{false, true, 2, 2}, {true, false, 1, 2}, {true, true, 1, 1}};
  for (const TCase& c : cases) {
    form_.ResetView();
    meter_->HasGsm = c.gsm;
    meter_->HasChannelParams = c.channelParams;
    meter_->GsmParams.InternetLogin = QStringLiteral("user");
    meter_->GsmParams.GsmSettings.Flags = 1;
    meter_->GsmChannelSettings.Format = 0x13;  // data-bits code 3, one stop bit, parity code 2
    form_.FillGsmRows();
    EXPECT_EQ(form_.Rows().Pair(P("vgcGSM_Cfg").Pair).Mark, c.gsmMark);
    EXPECT_EQ(form_.Rows().Pair(P("vgcChannelGSM_Cfg").Pair).Mark, c.channelMark);
    if (c.gsm) {
      EXPECT_EQ(form_.GetRowValue(QStringLiteral("FLoginGPRS")).toString(), QStringLiteral("user"));
    }
    if (c.gsm && c.channelParams) {
      EXPECT_EQ(form_.GetRowValue(QStringLiteral("FCountInfoBitGSM")).toInt(), 3);
      EXPECT_EQ(form_.GetRowValue(QStringLiteral("FParityGSM")).toInt(), 2);
    }
  }
}

TEST_F(TEditorAlone, ExpandingOrScrollingOneViewMovesTheOther) {
  auto* profile = Control<QTreeView>(form_, "VGParamsConfig");
  auto* meter = Control<QTreeView>(form_, "VGParamsCounter");
  form_.resize(800, 600);
  form_.show();
  QCoreApplication::processEvents();
  const QModelIndex gsm = form_.Rows().IndexOf(P("vgcGSM_Cfg").Pair, 0);
  profile->collapse(gsm);
  EXPECT_FALSE(meter->isExpanded(gsm));
  profile->expand(gsm);
  EXPECT_TRUE(meter->isExpanded(gsm));
  form_.SetAllExpanded(true);
  profile->verticalScrollBar()->setValue(profile->verticalScrollBar()->maximum() / 2);
  EXPECT_GT(meter->verticalScrollBar()->value(), 0);
  EXPECT_EQ(meter->verticalScrollBar()->value(), profile->verticalScrollBar()->value());
  form_.hide();
}

}  // namespace

namespace {

TEST_F(TEditorAlone, SixteenBitFieldsAreLimitedToAWord) {
  for (const char* name : {"FPort1Ethernet_Cfg", "FPort2Ethernet_Cfg", "FIPPortGSM_Cfg",
                           "FTimeOutDataEthernet_Cfg", "FTransferInitiativeEthernetPort_Cfg"}) {
    const TCfgPair& pair = form_.Rows().Pair(P(name).Pair);
    EXPECT_EQ(pair.Min, 0) << name;
    EXPECT_EQ(pair.Max, 65535) << name;
  }
}

}  // namespace

}  // namespace frmparamsrowstest
