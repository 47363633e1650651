// The parameter dialog against meters that hold values its controls cannot show (beyond a spin
// range, between a list's items, with no item at all): each tab queried and written unchanged leaves
// the emulated meter byte for byte as it was, writes sent every time carry the meter's own bytes, no
// modem restart runs, and the control's tooltip names the meter's value. A change of the user's, or
// the tab's defaults, still goes out.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <algorithm>

#include "SetPrmKit.h"
#include "support/MeterEmulatorCodec.h"
#include "support/NoPauseClock.h"

namespace setprmkepttest {

namespace {

using Bytes = std::vector<std::uint8_t>;
using TState = zovemu::TEmuMeterState;

constexpr std::uint8_t AddressConn = 3, GsmConn = 6, ZigBeeConn = 8, Channel1Conn = 11, GsmChannelConn = 13,
                       PlcConn = 17, TcpServerConn = 26;
constexpr std::uint8_t ConnectionSchemeObject = 53, DebounceExObject = 54, PollCentresConn = 16;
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
/// A type-1 TU descriptor with the switch time and answer delay (units of 10 ms), as the meter lists it.
Bytes Descriptor(std::uint8_t switchTime, std::uint8_t answerDelay) {
  Bytes d{13, 1, 1, 0, 1, 0, 1, 2, 3, switchTime, answerDelay};
  const std::uint16_t crc = zovemu::EmuCrc16(d.data(), d.size());
  d.push_back(std::uint8_t(crc));
  d.push_back(std::uint8_t(crc >> 8));
  return d;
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
    const auto scheme = [](const TState& s) {
      const auto found = s.setup.params.find(ConnectionSchemeObject);
      return found != s.setup.params.end() ? found->second : Bytes{};
    };
    EXPECT_EQ(scheme(now), scheme(before));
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
  }
}

TEST_F(TKeptValues, TheUsersChangeAndTheDefaultsAreWritten) {
  const struct {
    const char* title;
    std::function<void(TState&)> meter;
    const TTab& tab;
    std::function<void()> change;
    std::uint8_t conn;
    Bytes written;
  } cases[] = {
      {"100 typed as the ZigBee id", [](TState& s) { s.comm.conn[ZigBeeConn] = ZigBee(20000, 1); }, zigBee_,
       [this] { C<QSpinBox>("IDZigBeeNetCSEdit")->setValue(100); }, ZigBeeConn, ZigBee(100, 1)},
      {"the PLC defaults on a meter of 5 stations", [](TState& s) { s.comm.conn[PlcConn] = Plc(5); }, plc_,
       [this] { Press("BnPLCPRMStand"); }, PlcConn, Bytes{0, 1, 10, 0, 0xC0, 0xA8, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    OpenTab(c.meter, c.tab);
    c.change();
    Press(c.tab.save);
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(Conn(c.conn), c.written);
    EXPECT_TRUE(C<QWidget>(c.tab.save)->toolTip().isEmpty());
  }
}

}  // namespace

}  // namespace setprmkepttest
