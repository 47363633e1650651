// The configuration editor against the meter emulator on a pseudo-terminal: the read and the write
// frame, the main parameters and thresholds, their checks and stops, group loading and the bench's
// sequence. The emulator's record of requests is the oracle.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <cmath>
#include <cstring>

#include "FrmParamsKit.h"
#include "model/Allchannels.h"
#include "shell/TreeViewMain.h"
#include "support/EmuRequestKeys.h"
#include "support/WireFloat.h"

namespace frmparamsexchangetest {

namespace {

using editortest::ParamWrite;
using editortest::TEditorLine;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

using zovemu::CloseSessionKey;
using zovemu::ConnWriteKey;
using zovemu::OpenSessionKey;

using zovtest::FloatOf;

class TExchange : public TEditorLine {
 protected:
  /// The meter read, the profile copied from it, ready to be changed and written.
  void ReadAndCopy() {
    ASSERT_TRUE(Read()) << prompt_.Boxes().size();
    form_.actCopyConfigToFileExecute(nullptr);
    emu_.ClearRequests();
  }
  bool Write() { return form_.WriteConfigToMeter(nullptr, false); }
  bool Sent(const zovemu::TEmuKey& key) const { return CountOf(key) > 0; }
  /// The CONN writes of the meter's own address (parameter 3), not of its other link settings.
  int AddressWrites() const {
    int n = 0;
    for (const auto& r : emu_.Requests())
      n += r.frame.classId == 8 && r.frame.operation == 2 && !r.frame.data.empty() && r.frame.data[0] == 3 ? 1 : 0;
    return n;
  }
};

TEST_F(TExchange, ReadFillsMainParametersAndThresholds) {
  ASSERT_TRUE(Read());
  EXPECT_TRUE(Sent(OpenSessionKey));
  EXPECT_TRUE(Sent(CloseSessionKey));
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FAddress")).toInt(), 1);
  EXPECT_DOUBLE_EQ(form_.GetRowValue(QStringLiteral("FKoeffI")).toDouble(), 40.0);
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FCommercialInterval")).toInt(), 30);
  ASSERT_TRUE(meter_->HasThresholds);
  EXPECT_DOUBLE_EQ(form_.GetRowValue(QStringLiteral("FLowThreshold_UPhaseA")).toDouble(), 106.0);
  EXPECT_DOUBLE_EQ(form_.GetRowValue(QStringLiteral("FHeightThreshold_Freq")).toDouble(), 123.0);
  EXPECT_TRUE(form_.actWriteConfigToCounter->isEnabled());
  EXPECT_FALSE(form_.FReadAll);
  EXPECT_EQ(progress_.Position(), 0);
}

TEST_F(TExchange, ReadWithSessionOpenOpensNothingButCloses) {
  ASSERT_TRUE(list_.OpenChannel(meter_->Driver));
  QString error;
  ASSERT_EQ(meter_->OpenSession(error, true), 0);
  emu_.ClearRequests();
  ASSERT_TRUE(form_.ReadConfigFromMeter(nullptr, true));
  // No first session; the indicator, time and loss reads open theirs again all the same.
  const auto keys = Keys();
  const auto display = std::find(keys.begin(), keys.end(), zovemu::TEmuKey{9, 34, 1});
  ASSERT_NE(display, keys.end());
  ASSERT_FALSE(keys.empty());
  EXPECT_NE(keys.front(), OpenSessionKey);
  EXPECT_EQ(std::count(keys.begin(), display, OpenSessionKey), 1);
  EXPECT_TRUE(Sent(CloseSessionKey));
}

TEST_F(TExchange, RefusedSessionOffersTheLevelDialog) {
  emu_.AddRule(paneltest::Match(OpenSessionKey), {TEmuReply::Answer(2)});
  level_.QueueCancel();
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // the session's own box
  EXPECT_FALSE(Read());
  prompt_.Clear();
  EXPECT_EQ(level_.Shows(), 1);
  EXPECT_FALSE(form_.actWriteConfigToCounter->isEnabled());
}

TEST_F(TExchange, FailedCloseShowsTwoBoxesAndFillsNothing) {
  emu_.AddRule(paneltest::Match(CloseSessionKey), {TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Read());
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Закрытие сеанса обмена"));
  EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Неудачная попытка чтения/записи: \n\t")));
  EXPECT_FALSE(form_.GetRowValue(QStringLiteral("FKoeffI")).isValid());
}

TEST_F(TExchange, CancelShowsTheBoxOfAnyFailure) {
  const QString cancelled = QStringLiteral("Операция отменена пользователем!");
  const struct {
    const char* title;
    zovemu::TEmuKey cancelledAt;
    bool write;
    QString caption, text;
  } cases[] = {
      {"in a read", {9, 6, 1}, false, QStringLiteral("Обмен данными"), cancelled},
      {"in a write", ParamWrite(25), true, QStringLiteral("Коэффициент трансформации по напряжению"),
       QStringLiteral("Неудачная попытка чтения/записи: \n\t") + cancelled +
           QStringLiteral("\nОперация прервана!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.write) {
      ReadAndCopy();
      form_.SetRowValue(QStringLiteral("FKoeffU_Cfg"), 2.5);
    }
    const auto [cls, object, op] = c.cancelledAt;
    CancelAt(TEmuMatch::Op(cls, object, op));
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(c.write ? Write() : Read());
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty()) continue;
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(progress_.Position(), 0);
    emu_.ClearRules();
  }
}

TEST_F(TExchange, WriteSendsWhatDiffersAndReadsAgain) {
  ReadAndCopy();
  form_.SetRowValue(QStringLiteral("FNamePoint_Cfg"), QStringLiteral("Подстанция"));
  form_.SetRowValue(QStringLiteral("FKoeffI_Cfg"), 40.000004);  // within the tolerance: not written
  form_.SetRowValue(QStringLiteral("FKoeffU_Cfg"), 2.5);
  form_.SetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg"), 49.5);
  ASSERT_TRUE(Write());
  EXPECT_TRUE(prompt_.Boxes().empty()) << "every category is written: nothing to warn of";
  EXPECT_EQ(Writes(), 3);
  EXPECT_TRUE(Sent(ParamWrite(4)));
  EXPECT_FALSE(Sent(ParamWrite(24)));
  EXPECT_FLOAT_EQ(FloatOf(Param(25)), 2.5f);
  EXPECT_FLOAT_EQ(FloatOf(Param(22)), 49.5f);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Param(4).data()), 10),
            QByteArray("\xcf\xee\xe4\xf1\xf2\xe0\xed\xf6\xe8\xff"));
  // The re-read after the write: the meter grid shows what the meter holds now.
  EXPECT_DOUBLE_EQ(form_.GetRowValue(QStringLiteral("FKoeffU")).toDouble(), 2.5);
  EXPECT_NE(form_.TimeWriteConfigToCounter->text(), QStringLiteral("неизвестно"));
}

TEST_F(TExchange, NameDifferingOnlyInCaseIsWritten) {
  emu_.UpdateMeter(1, [](zovemu::TEmuMeterState& s) {
    s.setup.params[4] = std::vector<std::uint8_t>{'a', 'b', 'c'};
    s.setup.params[4].resize(20);
  });
  ReadAndCopy();
  form_.SetRowValue(QStringLiteral("FNamePoint_Cfg"), QStringLiteral("ABC"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  ASSERT_TRUE(Write());
  prompt_.Clear();
  EXPECT_TRUE(Sent(ParamWrite(4)));
  EXPECT_EQ(Param(4)[0], 'A');
}

TEST_F(TExchange, GroupAddressEqualToTheNewAddressStopsBeforeTheAddressIsWritten) {
  ReadAndCopy();
  form_.SetRowValue(QStringLiteral("FAddress_Cfg"), 5);
  form_.SetRowValue(QStringLiteral("FUsingGroupAddress_Cfg"), true);
  form_.SetRowValue(QStringLiteral("FGroupAddress_Cfg"), 5);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption + QLatin1Char('|') + boxes[0].text,
            QStringLiteral("Проверка данных|Групповой адрес счетчика совпадает с индивидуальным!"));
  // The group address is compared with the address the write would give the meter, before the
  // meter is asked anything: the meter keeps its address and the editor its title.
  EXPECT_FALSE(emu_.Meter(5).has_value()) << "the address was written";
  EXPECT_EQ(meter_->Address, modeltest::Meter);
  EXPECT_EQ(form_.windowTitle(),
            QStringLiteral("Параметры счетчика Канал 71 - Счетчик ") + QString::number(modeltest::Meter));
  EXPECT_EQ(CountOf(ConnWriteKey), 0);
  EXPECT_EQ(Writes(), 0);
}

TEST_F(TExchange, RefusedValuesSendNothing) {
  struct TCase {
    const char* name;
    const char* row;
    QVariant value;
    QString box;
  };
  const TCase cases[] = {
      {"taken address", "FAddress_Cfg", 7,
       QStringLiteral("Проверка данных|Счетчик с адресом 7 уже используется в этом канале!")},
      {"address out of range", "FAddress_Cfg", 300,
       QStringLiteral("Проверка данных|Недопустимое значение: Индивидуальный адрес")},
      {"interval too wide", "FCommercialInterval_Cfg", 1000,
       QStringLiteral("Проверка данных|Недопустимое значение: Профиль 1 (мин.)")},
      {"scheme without item", "FSchemeConnection_Cfg", QStringLiteral("Схема 9"),
       QStringLiteral("Проверка данных|Недопустимое значение: Конфигурация подключения счетчика")},
      // Values the program's own read refuses, which would leave the meter unreadable.
      {"KI 0", "FKoeffI_Cfg", 0.0, QStringLiteral("Проверка данных|Недопустимое значение: KI (по току)")},
      {"KU -1", "FKoeffU_Cfg", -1.0,
       QStringLiteral("Проверка данных|Недопустимое значение: KU (по напряжению)")},
      {"KI not a number", "FKoeffI_Cfg", std::nan(""),
       QStringLiteral("Проверка данных|Недопустимое значение: KI (по току)")},
      {"profile interval 0", "FCommercialInterval_Cfg", 0,
       QStringLiteral("Проверка данных|Недопустимое значение: Профиль 1 (мин.)")},
      {"technical interval 0", "FTechnicalInterval_Cfg", 0,
       QStringLiteral("Проверка данных|Недопустимое значение: Профиль 2 (мин.)")},
  };
  list_.AddMeter(7);
  list_.SelectNodeByData(meter_);
  form_.SetBenchContext(&list_, false);
  ReadAndCopy();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    form_.actCopyConfigToFileExecute(nullptr);
    form_.SetRowValue(QStringLiteral("FNamePoint_Cfg"), QStringLiteral("new"));
    form_.Rows().SetValue(form_.Row(QString::fromLatin1(c.row)), c.value);
    emu_.ClearRequests();
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(Write());
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].caption + QLatin1Char('|') + boxes[0].text, c.box);
    }
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(CountOf(ConnWriteKey), 0);
  }
}

TEST_F(TExchange, RefusedThresholdShowsItsBoxBeforeTheCheck) {
  ReadAndCopy();
  form_.SetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg"), 48.0);
  form_.SetRowValue(QStringLiteral("FHeightThreshold_Freq_Cfg"), 51.0);
  emu_.AddRule(paneltest::Match(ParamWrite(22)), {TEmuReply::Answer(5)});
  Key(3);  // only the thresholds
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Запись порогов"));
  EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Не удалось записать пороги: Код ошибки:")));
  EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(" Счетчик: Счетчик 1 Канал 71")));
  EXPECT_EQ(boxes[1].caption, QStringLiteral("Пороги"));
  EXPECT_FALSE(Sent(ParamWrite(23))) << "the run stopped at the refused threshold";
}

TEST_F(TExchange, FilteredWriteWritesNothingHidden) {
  ReadAndCopy();
  form_.SetRowValue(QStringLiteral("FKoeffU_Cfg"), 3.0);
  form_.SetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg"), 48.0);
  Key(2);  // only the main parameters
  ASSERT_TRUE(Write());
  EXPECT_TRUE(Sent(ParamWrite(25)));
  EXPECT_FALSE(Sent(ParamWrite(22))) << "the thresholds were hidden by the filter";
}

TEST_F(TExchange, KeepAddressNeverWritesTheAddress) {
  ReadAndCopy();
  form_.SetBenchContext(&list_, true);
  form_.SetRowValue(QStringLiteral("FAddress_Cfg"), 9);
  form_.SetRowValue(QStringLiteral("FUsingGroupAddress_Cfg"), true);
  form_.SetRowValue(QStringLiteral("FGroupAddress_Cfg"), 1);  // equal to the address the meter holds
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_FALSE(boxes.empty());
  // The address is neither compared nor written, yet the group rule still holds against it.
  EXPECT_EQ(boxes.back().text, QStringLiteral("Групповой адрес счетчика совпадает с индивидуальным!"));
  EXPECT_EQ(CountOf(ConnWriteKey), 0);
  EXPECT_TRUE(emu_.Meter(1).has_value());
}

TEST_F(TExchange, GroupLoadWritesOnlyMetersWhoseReadSucceeded) {
  EmulateMeter(2);
  EmulateMeter(3);
  TSchZovSc* second = list_.AddMeter(2);
  TSchZovSc* third = list_.AddMeter(3);
  // The third meter refuses the read of its commercial interval, so its read fails; its writes
  // would succeed.
  const TEmuMatch refused = TEmuMatch::Op(9, 26, 1).At(3);
  emu_.AddRule(refused, {TEmuReply::Answer(5)}, true);
  list_.SelectNodeByData(meter_);
  form_.SetBenchContext(&list_, false);
  form_.SetSelectedMeters([&] { return std::vector<TSchZovSc*>{meter_, third, second}; });
  form_.SetRowValue(QStringLiteral("FKoeffU_Cfg"), 4.0);
  Key(2);
  for (int box = 0; box < 3; ++box)
    prompt_.QueueAnswer(TPromptAnswer::Ok);  // two writes' notes, one failed read
  form_.GruppSelectCfg(nullptr);
  prompt_.Clear();
  for (std::uint8_t address : {1, 2})
    EXPECT_FLOAT_EQ(FloatOf(emu_.Meter(address)->setup.params.at(25)), 4.0f);
  EXPECT_FLOAT_EQ(FloatOf(emu_.Meter(3)->setup.params.at(25)), 1.0f);
  // In tree order: every write to meter 2 after the last request to meter 1.
  std::vector<int> order;
  for (const auto& r : emu_.Requests())
    if (r.frame.classId == 9 && r.frame.operation == 2) order.push_back(r.frame.address);
  order.erase(std::unique(order.begin(), order.end()), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TExchange, BenchSequenceNeverWritesTheAddress) {
  TFrmParams bench;
  bench.SetBenchContext(&list_, true);
  ASSERT_TRUE(bench.ReadConfigFromMeter(nullptr, false));
  ASSERT_TRUE(bench.LoadOrSaveConfigFile(TFrmParams::ProfileFolder() + TFrmParams::DefaultProfileName(),
                                         TCfgFileDirection::Load));
  bench.SetRowValue(QStringLiteral("FAddress_Cfg"), 9);
  emu_.ClearRequests();
  bench.WriteConfigToMeter(nullptr, false);
  prompt_.Clear();
  bench.ResetView();
  EXPECT_EQ(AddressWrites(), 0);
  EXPECT_TRUE(emu_.Meter(1).has_value());
  EXPECT_FALSE(bench.isVisible());
}

/// The meter answers with the identity of the family from now on.
void SetFamily(zovemu::TMeterEmulator& emu, std::uint8_t address, int family) {
  emu.UpdateMeter(address,
                  [family](zovemu::TEmuMeterState& s) { s.setup.params[2] = zovemu::EmuFamilyIdentity(family); });
}

/// The requests of the key in the order they came, as their addresses.
std::vector<int> AddressesOf(const zovemu::TMeterEmulator& emu, const zovemu::TEmuKey& key) {
  std::vector<int> addresses;
  for (const auto& r : emu.Requests())
    if (zovemu::TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key)
      addresses.push_back(r.frame.address);
  return addresses;
}

TEST_F(TExchange, FamilyDecidesTechnicalIntervalAndThresholds) {
  struct TCase {
    int family;
    bool technical;   ///< the technical interval is written
    bool thresholds;  ///< the meter has thresholds, and a changed one is written
    int technicalRow;  ///< what the profile asks for (a family-7 meter never gets it, so 0 is no refusal)
  };
  const TCase cases[] = {{2, true, true, 5}, {7, false, false, 0}};
  int commercial = 15;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.family);
    SetFamily(emu_, 1, c.family);
    ReadAndCopy();
    ASSERT_EQ(meter_->DevInfo.GetFamily(), c.family);
    // A family-7 identity lists no thresholds: the category is marked not applicable.
    EXPECT_EQ(meter_->HasThresholds != 0, c.thresholds);
    EXPECT_EQ(form_.Rows().Pair(form_.Rows().TopCategories()[1]).Mark == 2, !c.thresholds);
    form_.SetRowValue(QStringLiteral("FCommercialInterval_Cfg"), ++commercial);
    form_.SetRowValue(QStringLiteral("FTechnicalInterval_Cfg"), c.technicalRow);
    form_.SetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg"), 48.5);
    ASSERT_TRUE(Write());
    prompt_.Clear();
    EXPECT_TRUE(Sent(ParamWrite(26)));
    EXPECT_EQ(Param(26)[0], commercial);
    EXPECT_EQ(Sent(ParamWrite(27)), c.technical);
    EXPECT_EQ(Param(27)[0], c.technical ? 5 : 3);
    EXPECT_EQ(Sent(ParamWrite(22)), c.thresholds);
    EXPECT_EQ(FloatOf(Param(22)) == 48.5f, c.thresholds);
    // The re-read shows what the meter holds (a family-7 read has no technical interval).
    if (c.technical) {
      EXPECT_EQ(form_.GetRowValue(QStringLiteral("FTechnicalInterval")).toInt(), 5);
    }
    // Undo the family-2 writes so the next case starts from the same meter.
    emu_.UpdateMeter(1, [](zovemu::TEmuMeterState& s) {
      s.setup.params[22] = zovemu::TEmuSetupState().params[22];
      s.setup.params[27] = {3};
    });
  }
}

TEST_F(TExchange, AddressChangeClosesTheSessionWhereTheFamilyNeedsIt) {
  struct TCase {
    int family;
    bool closesAtOld;  ///< the write's session closes at the address it was opened with
  };
  // The first case moves the meter from 1 to 5, the second back from 5 to 1.
  const TCase cases[] = {{2, false}, {7, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.family);
    SetFamily(emu_, meterAddress_, c.family);
    ReadAndCopy();
    const int from = meterAddress_;
    const int to = from == 1 ? 5 : 1;
    form_.SetRowValue(QStringLiteral("FAddress_Cfg"), to);
    Key(2);  // only the main parameters: one session from the open to the close
    ASSERT_TRUE(Write()) << (prompt_.Boxes().empty() ? QString() : prompt_.Boxes()[0].text).toStdString();
    EXPECT_TRUE(prompt_.Boxes().empty());
    meterAddress_ = static_cast<std::uint8_t>(to);
    EXPECT_EQ(AddressesOf(emu_, ConnWriteKey), std::vector<int>{from});
    const std::vector<int> closes = AddressesOf(emu_, CloseSessionKey);
    ASSERT_FALSE(closes.empty());
    EXPECT_EQ(closes.front(), c.closesAtOld ? from : to);
    EXPECT_TRUE(emu_.Meter(static_cast<std::uint8_t>(to)).has_value());
    EXPECT_EQ(meter_->Address, to);
    // The re-read after the write found the meter at its new address.
    EXPECT_EQ(form_.GetRowValue(QStringLiteral("FAddress")).toInt(), to);
    EXPECT_EQ(emu_.Meter(static_cast<std::uint8_t>(to))->sessionLevel, -1) << "a session was left open";
    Key(0);
  }
}

TEST_F(TExchange, WriteWithSessionOpenOpensNoSession) {
  ReadAndCopy();
  form_.SetRowValue(QStringLiteral("FKoeffU_Cfg"), 2.5);
  form_.SetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg"), 49.5);
  ASSERT_TRUE(list_.OpenChannel(meter_->Driver));
  QString error;
  ASSERT_EQ(meter_->OpenSession(error, true), 0);
  emu_.ClearRequests();
  ASSERT_TRUE(form_.WriteConfigToMeter(nullptr, true));
  prompt_.Clear();
  // Up to the write's close: both blocks went through the caller's session, none opened.
  const auto keys = Keys();
  const auto close = std::find(keys.begin(), keys.end(), CloseSessionKey);
  ASSERT_NE(close, keys.end());
  EXPECT_EQ(std::count(keys.begin(), close, OpenSessionKey), 0);
  EXPECT_EQ(std::count(keys.begin(), close, ParamWrite(25)), 1);
  EXPECT_EQ(std::count(keys.begin(), close, ParamWrite(22)), 1);
  EXPECT_FLOAT_EQ(FloatOf(Param(25)), 2.5f);
  EXPECT_FLOAT_EQ(FloatOf(Param(22)), 49.5f);
  EXPECT_EQ(emu_.Meter(1)->sessionLevel, -1);
}

TEST(TSelectedMeters, OnlyMeterNodesInTreeOrder) {
  TAllChannelsZovSc list;
  TTreeViewMain tree;
  list.TreeView = &tree;
  tree.AddChild(nullptr, QStringLiteral("Каналы связи"), 0, nullptr);
  TChProp props;
  props.ComPort = 5;
  TChannelZovSc* channel = list.AddChannel(props);
  TSchZovSc* a = list.AddMeter(1);
  TSchZovSc* b = list.AddMeter(2);
  tree.SetMultiSelect(true);
  for (int i = 0; QTreeWidgetItem* item = tree.ItemAtAbsoluteIndex(i); ++i) {
    const void* data = TTreeViewMain::ItemData(item);
    // The channel node, both meter nodes and a page node of the second meter are selected.
    const bool page = item->parent() != nullptr && TTreeViewMain::ItemData(item->parent()) == b &&
                      item->parent()->indexOfChild(item) == 0;
    item->setSelected(data == channel || data == a || data == b || page);
  }
  EXPECT_EQ(SelectedMetersOf(tree, list), (std::vector<TSchZovSc*>{a, b}));
  list.Channels.clear();
}

}  // namespace

}  // namespace frmparamsexchangetest
