// "Канал Ethernet" of the parameter dialog against the meter emulator: the fill of both record
// layouts, the address checks that refuse before anything is sent, and the record each accepted
// write leaves in the meter.

#include <gtest/gtest.h>

#include <QLabel>

#include "SetPrmKit.h"
#include "model/ValueTexts.h"

namespace setprmethernettest {

namespace {

using zovemu::TEmuBytes;

const zovemu::TEmuKey EthernetWrite{8, 1, 2};
constexpr std::uint8_t EthernetParam = 7;

/// A 21-byte record: address, mask, gateway, ports, time-out, flags, two protocol codes.
TEmuBytes Record(std::array<std::uint8_t, 4> ip, std::array<std::uint8_t, 4> mask, std::array<std::uint8_t, 4> gate,
                 std::uint16_t port1, std::uint16_t port2, std::uint16_t timeout, std::uint8_t flags,
                 std::uint8_t proto1 = 0, std::uint8_t proto2 = 0) {
  TEmuBytes r(ip.begin(), ip.end());
  r.insert(r.end(), mask.begin(), mask.end());
  r.insert(r.end(), gate.begin(), gate.end());
  for (const std::uint16_t v : {port1, port2, timeout}) {
    r.push_back(static_cast<std::uint8_t>(v));
    r.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  r.push_back(flags);
  r.push_back(proto1);
  r.push_back(proto2);
  return r;
}

class TSetPrmEthernet : public setprmtest::TDialogLine {
 protected:
  /// The dialog opened on a meter with an Ethernet channel holding `stored`, its tab queried.
  void OpenWith(const TEmuBytes& stored) {
    emu_.UpdateMeter(modeltest::Meter, [&](zovemu::TEmuMeterState& s) { s.comm.conn[EthernetParam] = stored; });
    Open();
    meter_->HasEthernet = 1;
    Press("QueryEthernetButton");
    ASSERT_NE(meter_->EthernetSettings.ReadTime, 0);
    emu_.ClearRequests();
  }
  TEmuBytes Stored() const { return emu_.Meter(modeltest::Meter)->comm.conn.at(EthernetParam); }
  void Fields(const char* ip, const char* mask, const char* gate, int port1, int port2) {
    Edit("EthernetIPAdrMaskEdit")->setText(QString::fromLatin1(ip));
    Edit("SubNetIPMaskEdit")->setText(QString::fromLatin1(mask));
    Edit("GateIPMaskEdit")->setText(QString::fromLatin1(gate));
    C<QSpinBox>("EthernetPort1CSEdit")->setValue(port1);
    C<QSpinBox>("EthernetPort2CSEdit")->setValue(port2);
  }
};

TEST_F(TSetPrmEthernet, FillShowsTheRecordAndProtocolCodeThreeIsIec104) {
  OpenWith(Record({10, 1, 2, 3}, {255, 255, 0, 0}, {10, 1, 0, 1}, 7000, 7001, 90, 1, 0, 3));
  EXPECT_TRUE(C<QCheckBox>("EnabledChEthernetCheckBox")->isChecked());
  EXPECT_EQ(Edit("EthernetIPAdrMaskEdit")->text(), QStringLiteral("10.1.2.3"));
  EXPECT_EQ(Edit("SubNetIPMaskEdit")->text(), QStringLiteral("255.255.0.0"));
  EXPECT_EQ(Edit("GateIPMaskEdit")->text(), QStringLiteral("10.1.0.1"));
  EXPECT_EQ(C<QSpinBox>("EthernetPort1CSEdit")->value(), 7000);
  EXPECT_EQ(C<QSpinBox>("TaEthernetCSEdit")->value(), 90);
  EXPECT_EQ(C<QComboBox>("cbProtPort1")->currentText(), QStringLiteral("DLMS/SLIP"));
  EXPECT_EQ(C<QComboBox>("cbProtPort2")->currentText(), QStringLiteral("МЭК104"));
  EXPECT_TRUE(Edit("EthernetIPAdrMaskEdit")->isEnabled());
}

TEST_F(TSetPrmEthernet, NeverReadTabIsLockedWithDefaults) {
  Open();
  meter_->HasEthernet = 1;
  form_.FillFromMeter();
  EXPECT_FALSE(C<QCheckBox>("EnabledChEthernetCheckBox")->isEnabled());
  EXPECT_FALSE(C<QPushButton>("SaveEthernetButton")->isEnabled());
  EXPECT_FALSE(Edit("EthernetIPAdrMaskEdit")->isEnabled());
  EXPECT_EQ(C<QSpinBox>("EthernetPort1CSEdit")->value(), 6060);
  EXPECT_EQ(C<QSpinBox>("EthernetPort2CSEdit")->value(), 6061);
}

TEST_F(TSetPrmEthernet, AddressChecksRefuseBeforeAnythingIsSentOrWriteTheRecord) {
  struct TCase {
    const char* ip;
    const char* mask;
    const char* gate;
    int port1, port2;
    const char* refusal;  ///< nullptr: accepted and written
  };
  const TCase cases[] = {
      {"127.0.0.5", "255.255.255.0", "10.0.0.1", 6060, 6061, "Недопустимое значение 'IP адреса счетчика'!"},
      {"10.0.0.0", "255.255.255.0", "10.0.0.1", 6060, 6061, "Недопустимое значение 'IP адреса счетчика'!"},
      {"10.0.0.255", "255.255.255.0", "10.0.0.1", 6060, 6061, "Недопустимое значение 'IP адреса счетчика'!"},
      {"10.0.0.5", "255.255.255.0", "10.0.0.255", 6060, 6061, "Недопустимое значение 'IP адреса шлюза'!"},
      {"10.0.0.5", "255.255.255.0", "10.0.0.1", 6060, 6060, "Не допускается равное значение портов!"},
      // The format checks come first, so a malformed address is reported before the equal ports.
      {"10.0.0", "255.255.255.0", "10.0.0.1", 6060, 6060, "Ошибка формата в 'IP адресе'!"},
      {"10.0.256.5", "255.255.255.0", "10.0.0.1", 6060, 6061, "Ошибка формата в 'IP адресе'!"},
      {"10.0.0.5", "255.255.255", "10.0.0.1", 6060, 6061, "Ошибка формата в 'Адресе маски подсети'!"},
      {"10.0.0.5", "255.255.255.0", "10.0.0", 6060, 6061, "Ошибка формата в 'IP адресе шлюза'!"},
      {"10.0.0.5", "255.255.255.0", "0.0.0.0", 6060, 6061, nullptr},
      {"10.0.0.6", "255.255.255.0", "10.0.0.1", 5000, 5001, nullptr},
  };
  OpenWith(Record({192, 168, 1, 100}, {255, 255, 255, 0}, {192, 168, 1, 1}, 6060, 6061, 20, 1));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ip + std::string(" ") + c.gate);
    Fields(c.ip, c.mask, c.gate, c.port1, c.port2);
    C<QComboBox>("cbProtPort2")->setCurrentIndex(1);
    const TEmuBytes before = Stored();
    if (c.refusal != nullptr) prompt_.QueueAnswer(TPromptAnswer::Ok);
    emu_.ClearRequests();
    Press("SaveEthernetButton");
    if (c.refusal != nullptr) {
      EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Проверка данных|") + QString::fromUtf8(c.refusal)});
      EXPECT_EQ(emu_.RequestCount(), 0u) << "refused before the session";
      EXPECT_EQ(Stored(), before);
      continue;
    }
    EXPECT_TRUE(Boxes().isEmpty());
    std::array<std::uint8_t, 4> ip{}, gate{};
    ASSERT_TRUE(ParseIPv4(QString::fromLatin1(c.ip), ip));
    ASSERT_TRUE(ParseIPv4(QString::fromLatin1(c.gate), gate));
    EXPECT_EQ(Stored(), Record(ip, {255, 255, 255, 0}, gate, static_cast<std::uint16_t>(c.port1),
                               static_cast<std::uint16_t>(c.port2), 20, 1, 0, 3));
    EXPECT_EQ(Edit("EthernetIPAdrMaskEdit")->text(), QString::fromLatin1(c.ip)) << "shown after the re-query";
  }
}

TEST_F(TSetPrmEthernet, ClearedChannelSendsTheStoredRecordWithOnlyTheEnableBitCleared) {
  const TEmuBytes stored = Record({10, 1, 2, 3}, {255, 0, 0, 0}, {10, 0, 0, 1}, 7000, 7001, 90, 1, 3, 0);
  OpenWith(stored);
  C<QCheckBox>("EnabledChEthernetCheckBox")->setChecked(false);
  // What the disabled fields show is not looked at.
  Edit("EthernetIPAdrMaskEdit")->setText(QStringLiteral("garbage"));
  C<QSpinBox>("EthernetPort1CSEdit")->setValue(1);
  Press("SaveEthernetButton");
  EXPECT_TRUE(Boxes().isEmpty());
  TEmuBytes expected = stored;
  expected[18] = 0;
  EXPECT_EQ(Stored(), expected);
  EXPECT_FALSE(C<QCheckBox>("EnabledChEthernetCheckBox")->isChecked());
}

TEST_F(TSetPrmEthernet, UnchangedWriteSendsNoRecordYetQueriesAgain) {
  OpenWith(Record({10, 1, 2, 3}, {255, 0, 0, 0}, {10, 0, 0, 1}, 7000, 7001, 90, 1));
  Press("SaveEthernetButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(CountOf(EthernetWrite), 0);
  EXPECT_EQ(CountOf({8, 1, 1}), 1) << "the re-query";
}

TEST_F(TSetPrmEthernet, OlderLayoutSendsNineteenBytesWithoutProtocols) {
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) {
    s.comm.generation = 1;
    s.versionLow = 76;
  });
  TEmuBytes stored = Record({10, 1, 2, 3}, {255, 0, 0, 0}, {10, 0, 0, 1}, 7000, 7001, 90, 1);
  stored.resize(19);
  OpenWith(stored);
  EXPECT_FALSE(OnPage("cbProtPort1"));
  C<QSpinBox>("TaEthernetCSEdit")->setValue(120);
  Press("SaveEthernetButton");
  EXPECT_TRUE(Boxes().isEmpty());
  ASSERT_EQ(Stored().size(), 19u);
  EXPECT_EQ(Stored()[16], 120);
}

TEST_F(TSetPrmEthernet, FamilySevenIsNeverAskedNorWritten) {
  SetFamily(7);
  Open();
  meter_->HasEthernet = 1;
  Press("QueryEthernetButton");
  Press("SaveEthernetButton");
  EXPECT_EQ(CountOf({8, 1, 1}) + CountOf(EthernetWrite), 0);
}

}  // namespace

}  // namespace setprmethernettest
