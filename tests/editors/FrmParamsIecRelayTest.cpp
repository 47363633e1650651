// The configuration editor's IEC 101 and retransmission categories against the meter emulator on a
// pseudo-terminal: what the read fills in, what the write sends (only what differs, in the meter's
// layout) and what it refuses, and when the PLC relay is shown at all.

#include <gtest/gtest.h>

#include "FrmParamsKit.h"
#include "platform/Clock.h"
#include "support/EmuRequestKeys.h"

namespace frmparamsiecrelaytest {

namespace {

using editortest::ParamWrite;
using editortest::TEditorLine;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;

constexpr int TopComm = 3, TopRetrans = 4;
using zovemu::ConnWriteKey;
constexpr std::uint8_t PollCentres = 16, RelayRs485 = 9, RelayZigBee = 10, RelayRs485Ex = 14, RelayZigBeeEx = 15,
                       RelayPlc = 18;
constexpr std::uint8_t MaskObject0 = 56, MaskObject1 = 61, ShortPulse = 74, LongPulse = 75, Cyclic0 = 76;

TEmuBytes Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

/// A relay record: time-out (2 or 3 bytes), in the extended layout the flag byte, in the basic PLC
/// layout two zero bytes, then the map with the given bits.
TEmuBytes Relay(bool extended, bool plc, std::uint32_t timeout, std::uint8_t flags, std::initializer_list<int> bits) {
  TEmuBytes r;
  r.push_back(std::uint8_t(timeout));
  r.push_back(std::uint8_t(timeout >> 8));
  if (extended) {
    r.push_back(std::uint8_t(timeout >> 16));
    r.push_back(flags);
  } else if (plc) {
    r.push_back(0);
    r.push_back(0);
  }
  TEmuBytes map(32, 0);
  for (int b : bits) map[std::size_t(b / 8)] |= std::uint8_t(1 << (b % 8));
  r.insert(r.end(), map.begin(), map.end());
  return r;
}

class TIecRelay : public TEditorLine {
 protected:
  void SetUp() override {
    TEditorLine::SetUp();
    // Serial channels at 9600 bit/s, so that the channels' own write before IEC 101 has nothing to do.
    Update([](zovemu::TEmuMeterState& s) {
      s.comm.conn[11] = s.comm.conn[12] = {0, 0, 0, 6, 4, 0, 0};
      s.comm.conn[1] = s.comm.conn[2] = {6};
      s.comm.conn[16] = {2, 0, 1, 2};  // IEC poll centres 1 and 2: equal ones stop every write
    });
  }
  /// The identity lists ZigBee (relay tests only: the interfaces' own ZigBee write is not under test).
  void WithZigBee() {
    Update([](zovemu::TEmuMeterState& s) { s.setup.params[2][23] |= 1 << 2; });
  }
  void Update(const std::function<void(zovemu::TEmuMeterState&)>& change) { emu_.UpdateMeter(meterAddress_, change); }
  /// The older meter: basic relay layout, no pulse lengths or cyclic intervals.
  void Older() {
    Update([](zovemu::TEmuMeterState& s) {
      s.comm.generation = 1;
      s.comm.channelParams = false;
      s.versionHigh = 4;
      s.versionLow = 76;
    });
  }
  void ReadAndCopy(int top) {
    Key(0);
    ASSERT_TRUE(Read()) << Box().toStdString();
    form_.actCopyConfigToFileExecute(nullptr);
    for (int i = 0; i < form_.FilterParams->ItemCount(); ++i) form_.FilterParams->SetChecked(i, false);
    form_.FilterParams->SetChecked(top + 1, true);
    form_.FilterParamsPropertiesEditValueChanged(nullptr);
    emu_.ClearRequests();
  }
  bool Write() { return form_.WriteConfigToMeter(nullptr, false); }
  void Set(const char* name, const QVariant& value) { form_.SetRowValue(QString::fromLatin1(name), value); }
  QVariant Get(const char* name) const { return form_.GetRowValue(QString::fromLatin1(name)); }
  TCfgRow R(const char* name) const { return form_.Row(QString::fromLatin1(name)); }
  void Tick(const char* name, std::initializer_list<int> items) {
    const TCfgRow row = R(name);
    form_.SetRowValue(row, QString());
    for (int i : items) form_.SetCheckItem(row, i, true);
  }
  std::vector<int> Ticked(const char* name) const {
    std::vector<int> items;
    const TCfgRow row = R(name);
    for (int i = 0; i < form_.GetCheckItemCount(row); ++i)
      if (form_.GetCheckItem(row, i)) items.push_back(i);
    return items;
  }
  bool Shown(const char* name) const { return form_.Rows().Pair(R(name).Pair).Visible; }
  /// The values written to a class 9 object, without the selector byte.
  std::vector<TEmuBytes> PrmWrites(std::uint8_t object) const {
    std::vector<TEmuBytes> sent;
    for (const auto& r : emu_.Requests())
      if (TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == ParamWrite(object))
        sent.emplace_back(r.frame.data.begin() + 1, r.frame.data.end());
    return sent;
  }
};

// ---- IEC 101 ----

TEST_F(TIecRelay, IecFillShowsBothChannelsAndThePulsesInMilliseconds) {
  Update([](zovemu::TEmuMeterState& s) {
    s.comm.conn[PollCentres] = {2, 0, 4, 9};
    s.comm.prm[66] = {1};
    s.comm.prm[67] = {15};
    s.comm.prm[69] = {30};
    s.comm.prm[MaskObject0 + 3] = Le32(0x21);
    s.comm.prm[MaskObject1 + 4] = Le32(0x3F);
    s.comm.prm[ShortPulse] = {10};
    s.comm.prm[LongPulse] = {50};
    s.comm.prm[Cyclic0] = {0x2C, 0x01};
  });
  Key(0);
  ASSERT_TRUE(Read()) << Box().toStdString();
  EXPECT_TRUE(Shown("vgcIEC101_Cfg"));
  EXPECT_EQ(Get("FAdrPuIEC101Ch1").toInt(), 4);
  EXPECT_EQ(Get("FAdrPuIEC101Ch2").toInt(), 9);
  EXPECT_TRUE(Get("FCurrEnergyCh1").toBool());
  EXPECT_FALSE(Get("FCurrEnergyCh2").toBool());
  EXPECT_EQ(Get("FUpdateTimeIEC101Ch1").toInt(), 15);
  EXPECT_EQ(Get("FUpdateTimeIEC101Ch2").toInt(), 30);
  EXPECT_EQ(Ticked("FActivePwr_IEC101Ch1"), (std::vector<int>{0, 5}));
  EXPECT_EQ(Ticked("FReactivePwr_IEC101Ch2"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Ticked("FPhaseU_IEC101Ch1"), std::vector<int>{});
  EXPECT_EQ(Get("FShortTUImpulse").toInt(), 200);
  EXPECT_EQ(Get("FLongTUImpulse").toInt(), 1000);
  EXPECT_EQ(Get("FPeriodofTransferCh1").toInt(), 300);
}

TEST_F(TIecRelay, EqualPollCentresStopBeforeAnyIecWrite) {
  ReadAndCopy(TopComm);
  Set("FAdrPuIEC101Ch1_Cfg", 5);
  Set("FAdrPuIEC101Ch2_Cfg", 5);
  Set("FUpdateTimeIEC101Ch1_Cfg", 10);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  EXPECT_EQ(Box(), QStringLiteral("Проверка данных|Не допускается равное значение адресов центров опроса!"));
  EXPECT_TRUE(ConnRecords(PollCentres).empty());
  EXPECT_EQ(Writes(), 0);
}

TEST_F(TIecRelay, IecWritesWhatDiffersWithTheStoredCountAndReservedBytes) {
  Update([](zovemu::TEmuMeterState& s) { s.comm.conn[PollCentres] = {2, 0, 1, 2}; });
  ReadAndCopy(TopComm);
  Set("FAdrPuIEC101Ch2_Cfg", 7);
  Set("FUpdateTimeIEC101Ch2_Cfg", 45);
  Set("FCurrEnergyCh1_Cfg", true);
  Set("FPeriodofTransferCh2_Cfg", 600);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(ConnRecords(PollCentres), std::vector<TEmuBytes>{(TEmuBytes{2, 0, 1, 7})});
  EXPECT_EQ(PrmWrites(69), std::vector<TEmuBytes>{{45}});
  EXPECT_TRUE(PrmWrites(67).empty());
  EXPECT_EQ(PrmWrites(66), std::vector<TEmuBytes>{{1}});
  EXPECT_TRUE(PrmWrites(68).empty());
  EXPECT_EQ(PrmWrites(77), std::vector<TEmuBytes>{(TEmuBytes{0x58, 0x02})});
  EXPECT_TRUE(PrmWrites(Cyclic0).empty());
  // The re-read shows the new values.
  EXPECT_EQ(Get("FAdrPuIEC101Ch2").toInt(), 7);
  EXPECT_EQ(Get("FPeriodofTransferCh2").toInt(), 600);
}

TEST_F(TIecRelay, EventMasksAreComparedWithWhatWasRead) {
  struct TCase {
    std::uint32_t stored;
    std::vector<int> profile;  ///< ticked items
    std::vector<TEmuBytes> sent;
  };
  const TCase cases[] = {
      {0x21, {0, 5}, {}},
      {0x00, {0, 5}, {Le32(0x21)}},
      {0x21, {0}, {Le32(0x01)}},
      {0x61, {0, 5}, {Le32(0x21)}},  // a bit without an item: the masks differ
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.stored);
    Update([&c](zovemu::TEmuMeterState& s) { s.comm.prm[MaskObject1 + 2] = Le32(c.stored); });
    ReadAndCopy(TopComm);
    const TCfgRow row = R("FPhaseI_IEC101Ch2_Cfg");
    form_.SetRowValue(row, QString());
    for (int i : c.profile) form_.SetCheckItem(row, i, true);
    Tick("FPhaseI_IEC101Ch2", {1, 2});  // the meter grid edited by hand is not what counts
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(PrmWrites(MaskObject1 + 2), c.sent);
    for (int object = MaskObject0; object < MaskObject1 + 5; ++object)
      if (object != MaskObject1 + 2) {
        EXPECT_TRUE(PrmWrites(std::uint8_t(object)).empty()) << object;
      }
  }
}

TEST_F(TIecRelay, PulseLengthsGoInUnitsOfTwentyMillisecondsAndNeverCut) {
  struct TCase {
    int profile;
    std::vector<TEmuBytes> sent;
    bool refused;
  };
  const TCase cases[] = {{200, {}, false}, {210, {{10}}, false}, {199, {{9}}, false}, {5119, {{255}}, false},
                         {5120, {}, true}};
  Update([](zovemu::TEmuMeterState& s) { s.comm.prm[ShortPulse] = {10}; });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.profile);
    ReadAndCopy(TopComm);
    Set("FShortTUImpulse_Cfg", c.profile);
    if (c.refused) prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(Write(), !c.refused);
    EXPECT_EQ(PrmWrites(ShortPulse), c.sent);
    if (c.refused) {
      EXPECT_EQ(Box(), QStringLiteral("Проверка данных|Недопустимое значение: Длительность короткого импульса ТУ (мс)"));
    }
    Update([](zovemu::TEmuMeterState& s) { s.comm.prm[ShortPulse] = {10}; });
  }
}

TEST_F(TIecRelay, BelowVersion477NoPulsesOrIntervalsAreFilledOrWritten) {
  Update([](zovemu::TEmuMeterState& s) {
    s.versionHigh = 4;
    s.versionLow = 76;
  });
  ReadAndCopy(TopComm);
  ASSERT_TRUE(Shown("vgcIEC101_Cfg"));
  EXPECT_EQ(Get("FShortTUImpulse").toString(), QString());
  EXPECT_EQ(Get("FPeriodofTransferCh1").toString(), QString());
  Set("FShortTUImpulse_Cfg", 400);
  Set("FPeriodofTransferCh1_Cfg", 20);
  Set("FUpdateTimeIEC101Ch1_Cfg", 5);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(PrmWrites(67), std::vector<TEmuBytes>{{5}});
  for (int object = ShortPulse; object <= 77; ++object) EXPECT_TRUE(PrmWrites(std::uint8_t(object)).empty());
}

// ---- Retransmission ----

TEST_F(TIecRelay, RelayFillShowsTheMapOfTheMetersLayout) {
  Update([](zovemu::TEmuMeterState& s) {
    s.comm.conn[RelayRs485Ex] = Relay(true, false, 70000, 1, {0, 3, 255});
    s.comm.conn[RelayZigBeeEx] = Relay(true, false, 500, 0, {254});
  });
  WithZigBee();
  Key(0);
  ASSERT_TRUE(Read()) << Box().toStdString();
  EXPECT_TRUE(Shown("vgcRetransmissionRS485_Cfg"));
  EXPECT_TRUE(Shown("vgcRetransmissionZigBee_Cfg"));
  EXPECT_EQ(Ticked("FRouteMapRS485"), std::vector<int>{2});
  EXPECT_TRUE(Get("FTransDataRS485").toBool());
  EXPECT_TRUE(Get("FBroadcastingRouteRS485").toBool());
  EXPECT_TRUE(Get("FCollisionRouteRS485").toBool());
  EXPECT_EQ(Get("FTimeOutAnswerRouteRS485").toLongLong(), 70000);
  EXPECT_EQ(Ticked("FRouteMapZigBee"), std::vector<int>{253});
  EXPECT_EQ(Get("FTimeOutAnswerRouteZigBee").toLongLong(), 500);
  // No PLC relay record was read: its rows are not offered.
  EXPECT_FALSE(Shown("vgsPlcRout_CFG"));
}

TEST_F(TIecRelay, RelayWriteBuildsTheRecordsOfTheLayout) {
  struct TCase {
    const char* name;
    bool older;
    std::vector<int> items;  ///< ticked RS-485-1 items (item i = address i + 1)
    bool collisions;
    int timeout;
    std::vector<TEmuBytes> rs485;  ///< records sent to RS-485-1
    int timeoutAfter;              ///< the profile row afterwards
  };
  // The meter sits at address 1: item 0 is its own and is never relayed.
  const TCase cases[] = {
      {"extended, collisions, 24-bit time-out", false, {2, 9}, true, 70000,
       {Relay(true, false, 70000, 1, {3, 10})}, 70000},
      {"own address unticked", false, {0, 4}, false, 300, {Relay(true, false, 300, 0, {5})}, 300},
      {"only the own address: nothing in use, time-out 0", false, {0}, false, 300, {}, 0},
      {"items and time-out 0: 100 ms", false, {4}, false, 0, {Relay(true, false, 100, 0, {5})}, 100},
      {"basic layout, no flag byte", true, {4}, true, 300, {Relay(false, false, 300, 0, {5})}, 300},
      {"basic layout, nothing ticked, time-out 300: 0", true, {}, false, 300, {}, 0},
  };
  WithZigBee();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.older) Older();
    Update([](zovemu::TEmuMeterState& s) {
      s.comm.conn.erase(RelayRs485Ex);
      s.comm.conn.erase(RelayRs485);
    });
    ReadAndCopy(TopRetrans);
    Tick("FRouteMapRS485_Cfg", std::initializer_list<int>());
    for (int i : c.items) form_.SetCheckItem(R("FRouteMapRS485_Cfg"), i, true);
    Set("FCollisionRouteRS485_Cfg", c.collisions);
    Set("FTimeOutAnswerRouteRS485_Cfg", c.timeout);
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(ConnRecords(c.older ? RelayRs485 : RelayRs485Ex), c.rs485);
    // The ZigBee record did not change: it is not sent.
    EXPECT_TRUE(ConnRecords(c.older ? RelayZigBee : RelayZigBeeEx).empty());
    EXPECT_EQ(Get("FTimeOutAnswerRouteRS485_Cfg").toLongLong(), c.timeoutAfter);
    EXPECT_FALSE(form_.GetCheckItem(R("FRouteMapRS485_Cfg"), 0));
  }
}

TEST_F(TIecRelay, ZigBeeRecordNeverCarriesTheCollisionFlag) {
  WithZigBee();
  ReadAndCopy(TopRetrans);
  Tick("FRouteMapZigBee_Cfg", {6});
  Set("FBroadcastingRouteZigBee_Cfg", true);
  Set("FTimeOutAnswerRouteZigBee_Cfg", 250);
  Set("FCollisionRouteRS485_Cfg", true);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(ConnRecords(RelayZigBeeEx), std::vector<TEmuBytes>{Relay(true, false, 250, 0, {7, 255})});
  // Nothing ticked for RS-485-1: time-out 0, yet its flag byte carries the ticked collision row.
  EXPECT_EQ(ConnRecords(RelayRs485Ex), std::vector<TEmuBytes>{Relay(true, false, 0, 1, {})});
}

TEST_F(TIecRelay, BasicLayoutRefusesATimeOutBeyondSixteenBits) {
  WithZigBee();
  Older();
  ReadAndCopy(TopRetrans);
  Tick("FRouteMapRS485_Cfg", {4});
  Set("FTimeOutAnswerRouteRS485_Cfg", 70000);
  Tick("FRouteMapZigBee_Cfg", {5});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  EXPECT_EQ(Box(), QStringLiteral("Проверка данных|Недопустимое значение: Тайм-аут ожидания ответа (мс)"));
  EXPECT_EQ(CountOf(ConnWriteKey), 0);
}

TEST_F(TIecRelay, PlcRelayIsOfferedOnlyWhenItsRecordWasRead) {
  ReadAndCopy(TopRetrans);
  // A meter with PLC whose relay record the editor never read.
  meter_->HasPlc = 1;
  form_.FillRelayRows();
  EXPECT_FALSE(Shown("vgsPlcRout_CFG"));
  EXPECT_FALSE(Shown("vgsPlcRout"));
  // Read elsewhere (the parameter dialog): shown, filled and written like the others.
  TRelayToPlcSettingsEx plc;
  plc.Timeout = 400;
  plc.RouteMap[1] = 0x01;  // address 8
  meter_->RelayPlcEx.Value = plc;
  meter_->RelayPlcEx.ReadTime = Clock().Now();
  form_.FillRelayRows();
  ASSERT_TRUE(Shown("vgsPlcRout_CFG"));
  EXPECT_EQ(Ticked("FRouteMapPLC"), std::vector<int>{7});
  EXPECT_EQ(Get("FTimeOutAnswerRoutePLC").toLongLong(), 400);
  Tick("FRouteMapPLC_Cfg", {7, 8});
  Set("FTimeOutAnswerRoutePLC_Cfg", 400);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(ConnRecords(RelayPlc), std::vector<TEmuBytes>{Relay(true, false, 400, 0, {8, 9})});
}

}  // namespace

}  // namespace frmparamsiecrelaytest
