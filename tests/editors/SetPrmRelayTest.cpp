// The parameter dialog's retransmission tabs against the meter emulator on a pseudo-terminal, in
// both record layouts: the address map, broadcast and transparent bits, the time-out rules, and
// which record is read and written; and their fill from the meter object.

#include <gtest/gtest.h>

#include <QListWidget>

#include "SetPrmKit.h"
#include "driver/RelayRecords.h"

namespace setprmrelaytest {

namespace {

using Bytes = std::vector<std::uint8_t>;

struct TTab {
  const char* list;
  const char* timeout;
  const char* broadcast;
  const char* trans;
  const char* query;
  const char* save;
  std::uint8_t basicParam, extendedParam;
};
const TTab Rs485{"RoutRS485CheckListBox", "TaRoutRs485CSEdit", "cbRetrRS485Broadcasting", "cbRetrRS485TransData",
                 "QueryRoutRS485Button", "SaveRoutRS485Button", 9, 14};
const TTab ZigBee{"RoutZigBeeCheckListBox", "TaRoutZigBeeCSEdit", "cbRetrZigBeeBroadcasting", "cbRetrZigBeeTransData",
                  "QueryRoutZigBeeButton", "SaveRoutZigBeeButton", 10, 15};
const TTab Plc{"RoutPLCCheckListBox", "TaRoutPLCCSEdit", "cbRetrPLCBroadcasting", "cbRetrPLCTransData",
               "QueryRoutPLCButton", "SaveRoutPLCButton", 18, 18};

class TRelayLine : public setprmtest::TDialogLine {
 protected:
  void Prepare(bool extended) {
    Open();
    emu_.UpdateMeter(modeltest::Meter, [extended](zovemu::TEmuMeterState& s) { s.comm.generation = extended ? 2 : 1; });
    extended_ = extended;
    meter_->HasChannelParams = extended ? 1 : 0;
    meter_->HasRs485NotFamily0 = meter_->HasZigBee = meter_->HasPlc = 1;
    // Something the tests change: 500 ms and address 200 relayed.
    for (const TTab* tab : {&Rs485, &ZigBee, &Plc}) {
      Bytes record(Size(*tab), 0);
      record[0] = 0xF4;
      record[1] = 0x01;
      record[MapAt(*tab) + 25] = 0x01;
      SetConn(Param(*tab), record);
    }
    form_.FillFromMeter();
  }
  std::uint8_t Param(const TTab& tab) const { return extended_ ? tab.extendedParam : tab.basicParam; }
  std::size_t Size(const TTab& tab) const { return extended_ || &tab == &Plc ? 36 : 34; }
  std::size_t MapAt(const TTab& tab) const { return extended_ || &tab == &Plc ? 4 : 2; }
  void Item(const TTab& tab, int item, bool ticked) {
    C<QListWidget>(tab.list)->item(item)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  bool ItemTicked(const TTab& tab, int item) {
    return C<QListWidget>(tab.list)->item(item)->checkState() == Qt::Checked;
  }
  int Reads(std::uint8_t parameter) const {
    int n = 0;
    for (const auto& r : emu_.Requests())
      n += r.frame.classId == 8 && r.frame.operation == 1 && !r.frame.data.empty() && r.frame.data[0] == parameter;
    return n;
  }

  bool extended_ = false;
};

TEST_F(TRelayLine, MapBitsTimeOutsAndRefusalsInBothLayouts) {
  const struct {
    const char* title;
    bool extended;
    const TTab* tab;
    std::uint8_t ownAddress;
    std::vector<int> items;
    bool broadcast, trans, collision;
    int timeout;
    QString refusal;
    Bytes head;                                   ///< the record's bytes before its map
    std::vector<std::pair<int, std::uint8_t>> map;  ///< map byte, value (others 0)
  } cases[] = {
      {"extended: first and last address, broadcast, transparent", true, &Rs485, 0, {0, 253}, true, true, false, 70000,
       {}, {0x70, 0x11, 0x01, 0x00}, {{0, 0x03}, {31, 0xC0}}},
      {"basic: the same map", false, &Rs485, 0, {0, 253}, true, true, false, 1000, {}, {0xE8, 0x03},
       {{0, 0x03}, {31, 0xC0}}},
      {"extended: collisions", true, &Rs485, 0, {2}, false, false, true, 100, {}, {100, 0, 0, 0x01}, {{0, 0x08}}},
      {"basic: collisions have no place", false, &Rs485, 0, {2}, false, false, true, 100, {}, {100, 0}, {{0, 0x08}}},
      {"extended ZigBee never has flags", true, &ZigBee, 0, {7}, false, false, false, 300, {}, {0x2C, 0x01, 0, 0},
       {{1, 0x01}}},
      {"basic ZigBee", false, &ZigBee, 0, {7}, false, false, false, 300, {}, {0x2C, 0x01}, {{1, 0x01}}},
      {"extended PLC", true, &Plc, 0, {}, true, false, false, 0x12345, {}, {0x45, 0x23, 0x01, 0}, {{31, 0x80}}},
      {"basic PLC: 16-bit time-out, two zero bytes", false, &Plc, 0, {}, true, false, false, 0x1234, {},
       {0x34, 0x12, 0, 0}, {{31, 0x80}}},
      {"nothing ticked: time-out 0 whatever the editor shows", true, &Rs485, 0, {}, false, false, false, 900, {},
       {0, 0, 0, 0}, {}},
      {"own address ticked", true, &Rs485, 5, {4}, false, false, false, 100,
       "Проверка данных|Адрес ретрансляции совпадает с индивидуальным!", {}, {}},
      {"own address 0 is no address", true, &Rs485, 0, {4}, false, false, false, 100, {}, {100, 0, 0, 0}, {{0, 0x20}}},
      {"a bit with a zero time-out", true, &ZigBee, 0, {}, false, true, false, 0,
       "Проверка данных|Ошибка в параметрах нулевой таймаут!", {}, {}},
      {"basic layout: above 65535 ms", false, &Rs485, 0, {1}, false, false, false, 65536,
       "Проверка данных|Тайм-аут ожидания ответа для этого счетчика не может превышать 65535 мс!", {}, {}},
  };
  for (const bool layout : {true, false}) {
  Prepare(layout);
  for (const auto& c : cases) {
    if (c.extended != layout) continue;
    SCOPED_TRACE(c.title);
    const TTab& tab = *c.tab;
    Bytes stored(Size(tab), 0);
    stored[0] = 0xF4;
    stored[1] = 0x01;
    SetConn(Param(tab), stored);
    Press(tab.query);
    meter_->MeterAddressRead = c.ownAddress;
    Press(tab.list == Rs485.list ? "btnRetrRS485ClearAllSch" : tab.list == ZigBee.list ? "btnRetrZigBeeClearAllSch" : "ZigBee");
    for (int item : c.items) Item(tab, item, true);
    C<QCheckBox>(tab.broadcast)->setChecked(c.broadcast);
    C<QCheckBox>(tab.trans)->setChecked(c.trans);
    C<QCheckBox>("cbRoutRS485Collision")->setChecked(c.collision);
    C<QSpinBox>(tab.timeout)->setValue(c.timeout);
    Boxes();
    emu_.ClearRequests();
    if (!c.refusal.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    Press(tab.save);
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(Boxes(), QStringList{c.refusal});
      EXPECT_EQ(ConnWrites(Param(tab)), 0);
      // The extended layout's write reads the meter first (its basic record is never read).
      EXPECT_EQ(CountOf({7, 1, 6}), c.extended ? 1 : 0) << "refused before the write's session";
      continue;
    }
    EXPECT_EQ(Boxes(), QStringList{});
    ASSERT_EQ(ConnWrites(Param(tab)), 1);
    Bytes expected(Size(tab), 0);
    std::copy(c.head.begin(), c.head.end(), expected.begin());
    for (const auto& [at, value] : c.map) expected[MapAt(tab) + static_cast<std::size_t>(at)] = value;
    EXPECT_EQ(Conn(Param(tab)), expected);
    for (int item : c.items) EXPECT_TRUE(ItemTicked(tab, item)) << "shown after the re-query";
  }
  }
}

TEST_F(TRelayLine, UnchangedWriteSendsNothingButOpensClosesAndQueries) {
  for (const bool extended : {true, false}) {
    SCOPED_TRACE(extended ? "extended" : "basic");
    Prepare(extended);
    Press(Rs485.query);
    ASSERT_TRUE(ItemTicked(Rs485, 199));
    ASSERT_EQ(C<QSpinBox>(Rs485.timeout)->value(), 500);
    emu_.ClearRequests();
    Press(Rs485.save);
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(ConnWrites(Param(Rs485)), 0);
    EXPECT_EQ(CountOf({7, 1, 6}), extended ? 3 : 2) << "the extended write reads the meter first";
    EXPECT_GE(CountOf({7, 1, 7}), 1);
    EXPECT_GE(Reads(Param(Rs485)), 1) << "queried again";
  }
}

TEST_F(TRelayLine, ExtendedRs485WriteQueriesFirstAndPlcDoesNot) {
  Prepare(true);
  Press(Rs485.query);
  Press(Plc.query);
  emu_.ClearRequests();
  C<QSpinBox>(Rs485.timeout)->setValue(600);
  Press(Rs485.save);
  const auto requests = emu_.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[1].frame.classId, 8);
  EXPECT_EQ(requests[1].frame.operation, 1) << "the basic record was never read: the meter is queried first";

  emu_.ClearRequests();
  C<QSpinBox>(Plc.timeout)->setValue(600);
  Press(Plc.save);
  ASSERT_EQ(ConnWrites(18), 1);
  EXPECT_EQ(emu_.Requests()[1].frame.operation, 2) << "the PLC query marked both records read";
}

TEST_F(TRelayLine, ParameterReadErrorStopsThePlcAndZigBeeWrites) {
  Prepare(true);
  Press(ZigBee.query);
  Press(Plc.query);
  meter_->ParamsReadError = 1;
  emu_.ClearRequests();
  C<QSpinBox>(ZigBee.timeout)->setValue(700);
  C<QSpinBox>(Plc.timeout)->setValue(700);
  Press(ZigBee.save);
  Press(Plc.save);
  EXPECT_TRUE(emu_.Requests().empty());
}

class TRelayFill : public setprmtest::TDialogAlone {};

TEST_F(TRelayFill, RecordsShowByTheMetersLayout) {
  ReadAs(2);
  meter_->HasRs485NotFamily0 = meter_->HasZigBee = meter_->HasPlc = 1;
  meter_->HasChannelParams = 1;
  form_.FillFromMeter();
  EXPECT_FALSE(C<QPushButton>("SaveRoutRS485Button")->isEnabled()) << "never read";
  EXPECT_EQ(C<QSpinBox>("TaRoutRs485CSEdit")->value(), 0);

  TRelaySettingsEx ex;
  ex.Timeout = 0xFF123456u;
  ex.Flags = 1;
  ex.RouteMap[0] = 0x02;   // address 1
  ex.RouteMap[31] = 0x80;  // broadcast only
  meter_->RelayRs485Ex.Value = TRelayToRs485SettingsEx(ex);
  meter_->RelayRs485Ex.ReadTime = 45000;
  meter_->RelayPlcEx.Value = TRelayToPlcSettingsEx(ex);
  meter_->RelayPlcEx.ReadTime = 45000;  // the PLC tab tests the basic record's time
  form_.FillFromMeter();
  EXPECT_TRUE(C<QPushButton>("SaveRoutRS485Button")->isEnabled());
  EXPECT_EQ(C<QSpinBox>("TaRoutRs485CSEdit")->value(), 0x123456);
  auto* list = C<QListWidget>("RoutRS485CheckListBox");
  ASSERT_EQ(list->count(), 254);
  EXPECT_EQ(list->item(0)->text(), "Счетчик 001");
  EXPECT_EQ(list->item(253)->text(), "Счетчик 254");
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  for (int i = 1; i < 254; ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << i;
  EXPECT_TRUE(C<QCheckBox>("cbRetrRS485Broadcasting")->isChecked());
  EXPECT_FALSE(C<QCheckBox>("cbRetrRS485TransData")->isChecked());
  EXPECT_TRUE(C<QCheckBox>("cbRoutRS485Collision")->isChecked());
  EXPECT_FALSE(C<QPushButton>("SaveRoutPLCButton")->isEnabled());

  meter_->HasChannelParams = 0;
  meter_->RelayRs485.ReadTime = 45000;
  meter_->RelayRs485.Value.Timeout = 65535;
  form_.FillFromMeter();
  EXPECT_EQ(C<QSpinBox>("TaRoutRs485CSEdit")->value(), 65535);
  EXPECT_FALSE(C<QCheckBox>("cbRoutRS485Collision")->isChecked()) << "the basic record has no flags";
  Press("btnRetrRS485SelAllSch");
  for (int i = 0; i < 254; ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
  EXPECT_FALSE(C<QCheckBox>("cbRetrRS485TransData")->isChecked()) << "the list buttons leave the boxes";
}

}  // namespace

}  // namespace setprmrelaytest
