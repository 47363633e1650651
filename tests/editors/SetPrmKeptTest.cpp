// The parameter dialog against meters that hold values its controls cannot show (beyond a spin
// range, between a list's items, with no item at all): each tab queried and written unchanged leaves
// the emulated meter byte for byte as it was, writes sent every time carry the meter's own bytes, no
// modem restart runs, and the control's tooltip names the meter's value. A change of the user's, or
// the tab's defaults, still goes out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <bit>
#include <set>

#include "SetPrmKit.h"
#include "platform/FloatSpinEdit.h"
#include "support/MeterEmulatorCodec.h"
#include "support/NoPauseClock.h"
#include "support/WindowInput.h"

namespace setprmkepttest {

namespace {

using Bytes = std::vector<std::uint8_t>;
using TState = zovemu::TEmuMeterState;
using setprmtest::ParamWrite;

constexpr std::uint8_t AddressConn = 3, GsmConn = 6, EthernetConn = 7, ZigBeeConn = 8, Channel1Conn = 11,
                       GsmChannelConn = 13, PlcConn = 17, InitiativeServerConn = 21, TcpServerConn = 26;
constexpr std::uint8_t ConnectionSchemeObject = 53, DebounceExObject = 54, PollCentresConn = 16;
constexpr std::uint8_t EnergyLimitObject = 30, SmsEnergyPeriodObject = 78;
constexpr std::uint8_t ShortPulse = 74, LongPulse = 75, CyclicInterval0 = 76, CyclicInterval1 = 77;
const std::pair<std::uint8_t, std::uint8_t> ResetTimeoutValue{5, 1};

/// A store as the meter answers it: a record never written reads as zeros, like one written with zeros.
template <class TKey>
std::map<TKey, Bytes> AsRead(std::map<TKey, Bytes> stored) {
  std::erase_if(stored, [](const auto& entry) {
    return std::all_of(entry.second.begin(), entry.second.end(), [](std::uint8_t b) { return b == 0; });
  });
  return stored;
}

Bytes Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
/// The PLC record: base station, on, the stations, 12 h, key 01..08.
Bytes Plc(std::uint16_t stations) {
  return {1, 1, std::uint8_t(stations), std::uint8_t(stations >> 8), 0xC0, 0xA8, 1, 2, 3, 4, 5, 6, 7, 8};
}
/// The ZigBee record: channel 11 allowed, network id, 600 s, no key, the device type, enabled.
Bytes ZigBee(std::uint16_t id, std::uint8_t type) {
  Bytes r{0x00, 0x08, 0x00, 0x00, std::uint8_t(id), std::uint8_t(id >> 8), 0x58, 0x02};
  r.resize(24);
  r.push_back(type);
  r.push_back(1);
  return r;
}
/// The GSM channel record: time-out (min), delay, protocol, speed code, format.
Bytes GsmChannel(std::uint32_t minutes, std::uint8_t protocol, std::uint8_t speed = 6,
                 std::uint8_t format = 3) {
  Bytes r = Le32(minutes);
  r.insert(r.end(), {0, 0, protocol, speed, format});
  return r;
}
/// The Ethernet record of a meter from test version 4.77 (21 bytes): on, with the ports' protocol codes.
Bytes EthernetRecord(std::uint8_t port1, std::uint8_t port2) {
  return {10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1, 0xAC, 0x17, 0xAD, 0x17, 30, 0, 1, port1, port2};
}
/// A meter from test version 4.77 with its GSM modem on.
void Newer(TState& s) {
  s.versionLow = 77;
  s.comm.generation = 2;
}
void GsmOn(TState& s) {
  s.comm.conn[GsmConn] = {20, 0, 0, 0, 1};
  s.comm.conn[GsmChannelConn] = GsmChannel(20, 0);
}
/// An energy limit of 0 pulses, and debounce times the tab accepts (100 ms each).
void ZeroPulses(TState& s) {
  s.setup.params[EnergyLimitObject] = Le32(0);
  s.setup.params[DebounceExObject] = {0x8A, 0x0A};
}
/// A type-1 TU descriptor with the switch time and answer delay (units of 10 ms), as the meter lists it.
Bytes Descriptor(std::uint8_t switchTime, std::uint8_t answerDelay) {
  Bytes d{13, 1, 1, 0, 1, 0, 1, 2, 3, switchTime, answerDelay};
  const std::uint16_t crc = zovemu::EmuCrc16(d.data(), d.size());
  d.push_back(std::uint8_t(crc));
  d.push_back(std::uint8_t(crc >> 8));
  return d;
}

/// What the meter keeps of a CONN parameter.
std::function<Bytes(const TState&)> ConnOf(std::uint8_t parameter) {
  return [parameter](const TState& s) {
    const auto found = s.comm.conn.find(parameter);
    return found != s.comm.conn.end() ? found->second : Bytes{};
  };
}

class TKeptValues : public setprmtest::TDialogLine {
 protected:
  struct TTab {
    const char* query;
    const char* save;
    std::function<void(TSchZovSc&)> flags;
  };
  /// The meter changed, the dialog opened and the tab queried, the request record cleared.
  void OpenTab(const std::function<void(TState&)>& meter, const TTab& tab) {
    emu_.UpdateMeter(modeltest::Meter, [&](TState& s) {
      s.comm.prm[80] = {1};                             // Cyrillic SMS: no question about Latin texts
      s.comm.conn[TcpServerConn] = {0x88, 0x13, 2, 1};  // port 5000, transparent, on: written every time
      s.comm.conn[PollCentresConn] = {2, 0, 3, 4};
      meter(s);
    });
    Open();
    tab.flags(*meter_);
    Press(tab.query);
    ASSERT_TRUE(Boxes().isEmpty());
    emu_.ClearRequests();
    texts_ = progress_.Texts().size();
  }
  /// What the emulated meter keeps of the settings these tabs write.
  TState Held() const { return *emu_.Meter(modeltest::Meter); }
  static void ExpectSame(const TState& now, const TState& before) {
    EXPECT_EQ(AsRead(now.comm.conn), AsRead(before.comm.conn));
    EXPECT_EQ(AsRead(now.comm.prm), AsRead(before.comm.prm));
    EXPECT_EQ(AsRead(now.comm.gsm), AsRead(before.comm.gsm));
    EXPECT_EQ(now.setup.tuDescriptors, before.setup.tuDescriptors);
    for (const std::uint8_t object : {ConnectionSchemeObject, EnergyLimitObject}) {
      const auto param = [object](const TState& s) {
        const auto found = s.setup.params.find(object);
        return found != s.setup.params.end() ? found->second : Bytes{};
      };
      EXPECT_EQ(param(now), param(before)) << "object " << int(object);
    }
  }
  /// The data of the writes of the key sent since the tab was queried.
  std::vector<Bytes> SentData(const zovemu::TEmuKey& key) const {
    std::vector<Bytes> sent;
    for (const auto& r : emu_.Requests())
      if (zovemu::TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key)
        sent.emplace_back(r.frame.data.begin(), r.frame.data.end());
    return sent;
  }
  bool CountdownRan() const {
    const std::vector<QString>& all = progress_.Texts();
    for (std::size_t i = texts_; i < all.size(); ++i)
      if (all[i].startsWith(QStringLiteral("Инициализация модема GSM осталось"))) return true;
    return false;
  }

  const TTab plc_{"Button2", "ButtWritePLC", [](TSchZovSc& m) { m.HasPlc = 1; }};
  const TTab zigBee_{"QueryZigBeeButton", "SaveZigBeeButton", [](TSchZovSc& m) { m.HasZigBee = 1; }};
  const TTab gsm_{"QueryGSMButton", "SaveGSMButton", [](TSchZovSc& m) {
                    m.HasGsm = 1;
                    m.HasChannelParams = 1;
                  }};
  const TTab gsmAlone_{"QueryGSMButton", "SaveGSMButton", [](TSchZovSc& m) {
                         m.HasGsm = 1;
                         m.HasChannelParams = 0;
                       }};
  const TTab iec_{"btGetMEK101Param", "btSetMEK101Param", [](TSchZovSc& m) {
                    m.HasChannelParams = m.ChannelParamsAnswered = 1;
                    m.DeviceTestVersion = {4, 77};
                  }};
  const TTab tsTu_{"QueryTSTUButton", "SaveTSTUButton", [](TSchZovSc&) {}};
  const TTab main_{"QueryMainParamButton", "SaveMainParamButton", [](TSchZovSc&) {}};
  const TTab ethernet_{"QueryEthernetButton", "SaveEthernetButton", [](TSchZovSc& m) { m.HasEthernet = 1; }};
  const TTab smsInitiative_{"Button1", "Button3", [](TSchZovSc& m) {
                              m.HasJournalInitiative = 1;
                              m.HasGsmInitiative = 1;
                            }};
  const TTab serverInitiative_{"Button5", "Button4", [](TSchZovSc& m) {
                                 m.HasJournalInitiative = 1;
                                 m.HasEthernet = 1;
                               }};

  std::size_t texts_ = 0;
  zovtest::TNoPauseClock clock_;
  TClockScope clockScope_{clock_};
};

TEST_F(TKeptValues, AnUnchangedWriteLeavesWhatTheMeterHolds) {
  const struct {
    const char* title;
    std::function<void(TState&)> meter;
    const TTab& tab;
    const char* control;  ///< the control that cannot show the meter's value
    const char* held;     ///< the meter's value in the control's unit
    std::vector<std::pair<zovemu::TEmuKey, Bytes>> always{};  ///< writes sent every time, as sent
  } cases[] = {
      {"PLC 40000 stations", [](TState& s) { s.comm.conn[PlcConn] = Plc(40000); }, plc_, nullptr, nullptr},
      {"PLC 5 stations", [](TState& s) { s.comm.conn[PlcConn] = Plc(5); }, plc_, "EdPLCStai", "5"},
      {"ZigBee id 20000, type 4", [](TState& s) { s.comm.conn[ZigBeeConn] = ZigBee(20000, 4); }, zigBee_,
       "IDZigBeeNetCSEdit", "20000"},
      {"GSM 2000 min with a channel record",
       [](TState& s) {
         s.comm.conn[GsmConn] = {0xD0, 0x07, 0, 0, 1};
         s.comm.conn[GsmChannelConn] = GsmChannel(2000, 0);
       },
       gsm_, "seTimeOutDataGSM", "2000"},
      {"GSM 2000 min without a channel record",
       [](TState& s) {
         s.comm.conn[GsmConn] = {0xD0, 0x07, 0, 0, 1};
       },
       gsmAlone_, "seTimeOutDataGSM", "2000"},
      {"GSM protocol 3",
       [](TState& s) {
         s.comm.conn[GsmConn] = {20, 0, 0, 0, 1};
         s.comm.conn[GsmChannelConn] = GsmChannel(20, 3);
       },
       gsm_, "cbProtoGSM", "3"},
      {"GSM reset time-out of 60 s",
       [](TState& s) {
         s.comm.conn[GsmConn] = {20, 0, 0, 0, 1};
         s.comm.conn[GsmChannelConn] = GsmChannel(20, 0);
         s.comm.gsm[ResetTimeoutValue] = {0, '-', 0, '-', 0, '-', 60};
       },
       gsm_, "SecCSEdit", "60"},
      {"IEC pulses 40 ms and 5100 ms, interval 7200 s",
       [](TState& s) {
         s.comm.prm[ShortPulse] = {2};
         s.comm.prm[LongPulse] = {255};
         s.comm.prm[CyclicInterval0] = {0x20, 0x1C};
         s.comm.prm[CyclicInterval1] = {0x10, 0x0E};
       },
       iec_, "sePeriodOfTransferCh1", "7200"},
      {"TU switch time 2500 ms, answer delay 150 ms",
       [](TState& s) {
         s.setup.tuDescriptors = Descriptor(250, 15);
         s.setup.params[DebounceExObject] = {0x8A, 0x0A};  // 100 ms each: below the switching times
       },
       tsTu_, "N1DelayAnswCSE", "150"},
      {"RS-485 receive-to-transmit 1.5 ms",
       [](TState& s) { s.comm.conn[Channel1Conn] = {0, 0, 0, 5, 3, 150, 0}; }, main_, "DelayAnswerRS485_1",
       "1.5"},
      {"address byte 0", [](TState& s) { s.comm.conn[AddressConn] = {0}; }, main_, "AdrSchCSpinEdit", "0"},
      // The lists of a channel record: a code without an item goes back as it came.
      {"RS-485 parity code 6", [](TState& s) { s.comm.conn[Channel1Conn] = {0, 0, 2, 6, 6 << 3 | 3, 0, 0}; },
       main_, "cbEvenCh1", "6"},
      {"RS-485 speed code 12", [](TState& s) { s.comm.conn[Channel1Conn] = {0, 0, 2, 12, 3, 0, 0}; }, main_,
       "cbSpeedCh1", "12"},
      {"RS-485 protocol code 5", [](TState& s) { s.comm.conn[Channel1Conn] = {0, 0, 5, 6, 3, 0, 0}; }, main_,
       "cbProtoCh1", "5"},
      {"RS-485 5 data bits, 1.5 stop bits, odd parity under the DLMS preset",
       [](TState& s) { s.comm.conn[Channel1Conn] = {0, 0, 0, 6, 1 << 3 | 1 << 2 | 0, 0, 0}; }, main_, nullptr,
       nullptr},
      {"connection scheme 5",
       [](TState& s) {
         s.setup.params[ConnectionSchemeObject] = {5, 0};
       },
       main_, "TypeShemaComboBox", "5"},
      {"GSM speed code 11",
       [](TState& s) {
         s.comm.conn[GsmConn] = {20, 0, 0, 0, 1};
         s.comm.conn[GsmChannelConn] = GsmChannel(20, 2, 11, 3);
       },
       gsm_, "cbSpeedGSM", "11"},
      {"GSM parity code 7",
       [](TState& s) {
         s.comm.conn[GsmConn] = {20, 0, 0, 0, 1};
         s.comm.conn[GsmChannelConn] = GsmChannel(20, 2, 6, 7 << 3 | 3);
       },
       gsm_, "cbEvenGSM", "7"},
      // A port protocol code without an item: 1 showed as "МЭК104" and went back as 3.
      {"Ethernet port 1 protocol code 1",
       [](TState& s) {
         Newer(s);
         s.comm.conn[EthernetConn] = EthernetRecord(1, 0);
       },
       ethernet_, "cbProtPort1", "1"},
      {"Ethernet port 2 protocol code 2",
       [](TState& s) {
         Newer(s);
         s.comm.conn[EthernetConn] = EthernetRecord(0, 2);
       },
       ethernet_, "cbProtPort2", "2"},
      // Beyond the box's 1440 min; the period goes out with every write of the group.
      {"SMS energy period 2000 min",
       [](TState& s) {
         Newer(s);
         GsmOn(s);
         s.comm.prm[SmsEnergyPeriodObject] = {0xD0, 0x07};
       },
       smsInitiative_,
       "cxPeriodSendSMS",
       "2000",
       {{ParamWrite(SmsEnergyPeriodObject), {2, 0xD0, 0x07}}}},
      {"initiative server port 0",
       [](TState& s) { s.comm.conn[InitiativeServerConn] = {10, 0, 0, 9, 0, 0, 1}; }, serverInitiative_,
       "cxIPPort", "0"},
      // A limit of 0 pulses shows as a cleared box, as "no limit" does.
      {"energy limit of 0 pulses", ZeroPulses, tsTu_, "LimitEdit", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    OpenTab(c.meter, c.tab);
    if (c.control != nullptr) {
      EXPECT_TRUE(C<QWidget>(c.control)->toolTip().endsWith(QStringLiteral("В счетчике: ") + c.held))
          << C<QWidget>(c.control)->toolTip().toStdString();
    }
    const TState before = Held();
    Press(c.tab.save);
    EXPECT_EQ(Boxes(), QStringList{});
    ExpectSame(Held(), before);
    EXPECT_FALSE(CountdownRan());
    for (const auto& [key, data] : c.always) {
      EXPECT_EQ(SentData(key), std::vector<Bytes>{data});
    }
  }
}

TEST_F(TKeptValues, TheUsersChangeAndTheDefaultsAreWritten) {
  const struct {
    const char* title;
    std::function<void(TState&)> meter;
    const TTab& tab;
    std::function<void()> change;
    std::function<Bytes(const TState&)> stored;
    Bytes written;
  } cases[] = {
      {"100 typed as the ZigBee id", [](TState& s) { s.comm.conn[ZigBeeConn] = ZigBee(20000, 1); }, zigBee_,
       [this] { C<QSpinBox>("IDZigBeeNetCSEdit")->setValue(100); }, ConnOf(ZigBeeConn), ZigBee(100, 1)},
      {"the PLC defaults on a meter of 5 stations", [](TState& s) { s.comm.conn[PlcConn] = Plc(5); }, plc_,
       [this] { Press("BnPLCPRMStand"); }, ConnOf(PlcConn),
       Bytes{0, 1, 10, 0, 0xC0, 0xA8, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"\"DLMS/SLIP\" picked for protocol code 1",
       [](TState& s) {
         Newer(s);
         s.comm.conn[EthernetConn] = EthernetRecord(1, 2);
       },
       ethernet_, [this] { C<QComboBox>("cbProtPort1")->setCurrentIndex(0); }, ConnOf(EthernetConn),
       EthernetRecord(0, 2)},
      {"the Ethernet defaults on protocol codes 1 and 2",
       [](TState& s) {
         Newer(s);
         s.comm.conn[EthernetConn] = EthernetRecord(1, 2);
       },
       ethernet_, [this] { Press("UpdateDefEthernetButton"); }, ConnOf(EthernetConn),
       Bytes{192, 168, 1, 100, 255, 255, 255, 0, 192, 168, 1, 1, 0xAC, 0x17, 0xAD, 0x17, 20, 0, 1, 0, 0}},
      {"30 typed as the SMS energy period of 2000 min",
       [](TState& s) {
         Newer(s);
         GsmOn(s);
         s.comm.prm[SmsEnergyPeriodObject] = {0xD0, 0x07};
       },
       smsInitiative_, [this] { C<QSpinBox>("cxPeriodSendSMS")->setValue(30); },
       [](const TState& s) { return s.comm.prm.at(SmsEnergyPeriodObject); }, Bytes{30, 0}},
      {"the server port 0 typed as 5000",
       [](TState& s) { s.comm.conn[InitiativeServerConn] = {10, 0, 0, 9, 0, 0, 1}; }, serverInitiative_,
       [this] { C<QSpinBox>("cxIPPort")->setValue(5000); }, ConnOf(InitiativeServerConn),
       Bytes{10, 0, 0, 9, 0x88, 0x13, 1}},
      // 2 kWh at KI 40, KU 1 and 5000 pulses per kWh: 250 pulses.
      {"a limit of 2 kWh ticked on a meter of 0 pulses", ZeroPulses, tsTu_,
       [this] {
         C<QCheckBox>("LimitCheckBox")->click();
         Type("LimitEdit", QStringLiteral("2"));
       },
       [](const TState& s) { return s.setup.params.at(EnergyLimitObject); }, Le32(250)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    OpenTab(c.meter, c.tab);
    c.change();
    Press(c.tab.save);
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(c.stored(Held()), c.written);
    EXPECT_TRUE(C<QWidget>(c.tab.save)->toolTip().isEmpty());
  }
}

// A number typed past a spin box's range loses no key: the box shows the range's end when the
// entry ends, and the meter gets that.
TEST_F(TKeptValues, ANumberTypedPastTheRangeEndsAtTheRangesEnd) {
  const struct {
    const char* title;
    std::function<void(TState&)> meter;
    const TTab& tab;
    TSetPrmForm::TPage page;
    const char* box;
    const char* typed;
    const char* shown;
    std::function<Bytes(const TState&)> stored;
    Bytes written;
  } cases[] = {
      {"SMS energy period 0..1440 min",
       [](TState& s) {
         Newer(s);
         GsmOn(s);
         s.comm.conn[22] = Bytes(76);  // the SMS initiative: no phones, on
         s.comm.conn[22].back() = 1;
         s.comm.prm[SmsEnergyPeriodObject] = {20, 0};
       },
       smsInitiative_, TSetPrmForm::pgTransferInitiative, "cxPeriodSendSMS", "2000", "1440",
       [](const TState& s) { return s.comm.prm.at(SmsEnergyPeriodObject); }, Bytes{0xA0, 0x05}},
      {"RS-485 receive-to-transmit 0..655 ms", [](TState& s) { s.comm.conn[Channel1Conn] = {0, 0, 0, 5, 3, 0, 0}; },
       main_, TSetPrmForm::pgMainParam, "DelayAnswerRS485_1", "700", "655", ConnOf(Channel1Conn),
       Bytes{0, 0, 0, 5, 3, 0xDC, 0xFF}},
  };
  form_.resize(1400, 1000);  // every control inside the window, where a click can reach it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    OpenTab(c.meter, c.tab);
    form_.FillFromMeter();  // the tabs the tab's flags open, as a dialog opened on such a meter shows them
    form_.show();
    QApplication::setActiveWindow(&form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    form_.PageControl1->setCurrentIndex(c.page);
    QApplication::processEvents();
    auto* spin = C<QSpinBox>(c.box);
    ASSERT_TRUE(spin->isVisible() && spin->isEnabled());
    zovtest::ClickThroughWindow(*spin);
    zovtest::KeyThroughWindow(form_, Qt::Key_A, Qt::ControlModifier);
    zovtest::TypeThroughWindow(form_, QString::fromLatin1(c.typed));
    zovtest::KeyThroughWindow(form_, Qt::Key_Tab);
    EXPECT_EQ(spin->text(), QString::fromLatin1(c.shown));
    Press(c.tab.save);
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(c.stored(Held()), c.written);
    form_.hide();
  }
}

// ---- Edits the user only moves through. ----

Bytes Float(float value) {
  return Le32(std::bit_cast<std::uint32_t>(value));
}

/// A 220 V meter (family 2) with its thresholds inside the edits' ranges and digits (voltage,
/// current, power, frequency), KI 40, KU 1, loss thresholds 1.5 and 1.
void PlainThresholds(TState& s) {
  if (s.setup.params[2].at(0) == 2) s.setup.params[2].at(23) |= 0x02;
  for (std::uint8_t object = 6; object <= 23; ++object) {
    const int k = object - 6;
    s.setup.params[object] = Float(k < 6 ? 230.5f : k < 12 ? 5.25f : k < 16 ? 1.5f : 50.5f);
  }
  for (auto& group : s.reading.lossProfile.thresholds)
    group = {std::bit_cast<std::uint32_t>(1.5f), std::bit_cast<std::uint32_t>(1.0f)};
}

class TEditsVisited : public setprmtest::TDialogLine {
 protected:
  /// The number edits of a tab the user can reach.
  std::vector<TFloatSpinEdit*> Edits(TSetPrmForm::TPage page) {
    std::vector<TFloatSpinEdit*> edits;
    for (QLineEdit* line : form_.Pages[page]->findChildren<QLineEdit*>())
      if (auto* edit = dynamic_cast<TFloatSpinEdit*>(line);
          edit != nullptr && edit->isVisibleTo(form_.Pages[page]) && edit->isEnabled())
        edits.push_back(edit);
    return edits;
  }
  static QStringList Texts(const std::vector<TFloatSpinEdit*>& edits) {
    QStringList texts;
    for (const TFloatSpinEdit* edit : edits) texts << edit->text();
    return texts;
  }
  /// Shows the tab, clicks into its first edit and tabs through the window until every edit has
  /// had the focus and lost it again, typing nothing.
  void TabThrough(TSetPrmForm::TPage page) {
    form_.PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    const std::vector<TFloatSpinEdit*> edits = Edits(page);
    ASSERT_FALSE(edits.empty());
    zovtest::ClickThroughWindow(*edits.front());
    ASSERT_EQ(QApplication::focusWidget(), edits.front());
    std::set<QWidget*> visited;
    for (int key = 0; key < 100 && visited.size() < edits.size() + 1; ++key) {
      if (QWidget* focus = QApplication::focusWidget(); dynamic_cast<TFloatSpinEdit*>(focus) != nullptr)
        visited.insert(focus);
      zovtest::KeyThroughWindow(form_, Qt::Key_Tab);
    }
    for (TFloatSpinEdit* edit : edits)
      EXPECT_TRUE(visited.contains(edit)) << edit->objectName().toStdString();
  }
  /// The dialog on the screen and the active window (again after the progress windows of a run).
  void Show() {
    form_.resize(1400, 1000);  // every control inside the window, where a click can reach it
    form_.show();
    QApplication::setActiveWindow(&form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }
  /// Clicks the tab's "Записать" through the window.
  void Save(TSetPrmForm::TPage page, const char* button) {
    form_.PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    zovtest::ClickThroughWindow(*C<QPushButton>(button));
  }

  zovtest::TNoPauseClock clock_;
  TClockScope clockScope_{clock_};
};

// Qt reports a finished entry at the first focus-out after a text set from code: tabbing through
// the edits, or a click into one and then on "Записать", used to cut 230.1235 V to 230.12, clamp 25 A
// to 20 and 45 Hz to 47.5, lift a session time-out of 0 to 1, and send KI and the loss thresholds
// back with seven digits.
TEST_F(TEditsVisited, MovingThroughTheEditsChangesNothingInTheMeter) {
  constexpr std::uint8_t Ku = 25;
  const zovemu::TEmuKey SessionTimeoutWrite{6, 1, 2};
  const struct {
    const char* title;
    int family;
    std::function<void(TState&)> meter;
  } cases[] = {
      {"KI 1234.5677", 2, [](TState& s) { s.setup.params[24] = Float(1234.5677f); }},
      {"threshold 230.123459 V", 2, [](TState& s) { s.setup.params[6] = Float(230.123459f); }},
      {"25 A in a box of 0..20", 2, [](TState& s) { s.setup.params[12] = Float(25.0f); }},
      {"45 Hz in a box of 47.5..52.5", 2, [](TState& s) { s.setup.params[22] = Float(45.0f); }},
      {"loss thresholds of eight digits", 2,
       [](TState& s) {
         s.reading.lossProfile.thresholds[1] = {std::bit_cast<std::uint32_t>(1234.5678f),
                                                std::bit_cast<std::uint32_t>(12.345678f)};
       }},
      {"session time-out 0 in a box of 1..255", 7, [](TState& s) { s.reading.session.sessionTimeout = 0; }},
      {"KI 40", 2, [](TState&) {}},
      {"threshold 100/3 V", 2, [](TState& s) { s.setup.params[7] = Float(100.0f / 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    SetFamily(c.family);
    emu_.UpdateMeter(modeltest::Meter, [&](TState& s) {
      PlainThresholds(s);
      s.reading.session.sessionTimeout = 60;
      c.meter(s);
    });
    Open();
    Press("QueryLimitsButton");
    ASSERT_EQ(Boxes(), QStringList{});
    Show();
    const QStringList mainTexts = Texts(Edits(TSetPrmForm::pgMainParam));
    const QStringList limitTexts = Texts(Edits(TSetPrmForm::pgLimits));
    TabThrough(TSetPrmForm::pgMainParam);
    TabThrough(TSetPrmForm::pgLimits);
    EXPECT_EQ(Texts(Edits(TSetPrmForm::pgMainParam)), mainTexts);
    EXPECT_EQ(Texts(Edits(TSetPrmForm::pgLimits)), limitTexts);
    const TState before = *emu_.Meter(modeltest::Meter);
    emu_.ClearRequests();
    Save(TSetPrmForm::pgMainParam, "SaveMainParamButton");
    Save(TSetPrmForm::pgLimits, "SaveLimitsButton");
    EXPECT_EQ(Boxes(), QStringList{});
    for (std::uint8_t object = 6; object <= Ku; ++object)
      EXPECT_FALSE(Sent(ParamWrite(object))) << int(object);
    EXPECT_FALSE(Sent(SessionTimeoutWrite));
    const TState after = *emu_.Meter(modeltest::Meter);
    EXPECT_EQ(after.reading.session.sessionTimeout, before.reading.session.sessionTimeout);
    for (std::uint8_t object = 6; object <= Ku; ++object)
      EXPECT_EQ(after.setup.params.at(object), before.setup.params.at(object)) << int(object);
    // The loss thresholds go out with every write of the tab, with the meter's own bits.
    EXPECT_EQ(after.reading.lossProfile.thresholds, before.reading.lossProfile.thresholds);
  }
  form_.hide();
}

// What the user types is still brought into range and to the edit's decimals when the entry ends.
TEST_F(TEditsVisited, TypedEntriesAreStillBroughtIntoRangeAndToTheirDecimals) {
  emu_.UpdateMeter(modeltest::Meter, PlainThresholds);
  Open();
  Press("QueryLimitsButton");
  Show();
  form_.PageControl1->setCurrentIndex(TSetPrmForm::pgLimits);
  QApplication::processEvents();
  const struct {
    std::uint8_t object;
    const char* typed;
    const char* shown;
    float written;
  } cases[] = {{6, "230.1299", "230.13", 230.13f}, {12, "25", "20", 20.0f}};
  for (const auto& c : cases) {
    TFloatSpinEdit* edit = form_.ThresholdEdits[c.object - 6];
    zovtest::ClickThroughWindow(*edit);
    zovtest::KeyThroughWindow(form_, Qt::Key_A, Qt::ControlModifier);
    zovtest::TypeThroughWindow(form_, QString::fromLatin1(c.typed));
    zovtest::KeyThroughWindow(form_, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  emu_.ClearRequests();
  Save(TSetPrmForm::pgLimits, "SaveLimitsButton");
  EXPECT_EQ(Boxes(), QStringList{});
  for (const auto& c : cases) EXPECT_EQ(Param(c.object), Float(c.written)) << c.typed;
  form_.hide();
}

}  // namespace

}  // namespace setprmkepttest
