// The parameter dialog's tab "Канал PLC": the time-out list and seconds, the fill, the record its
// write sends to the meter emulator on a pseudo-terminal; and that neither network key written by
// the dialog reaches a log.

#include <gtest/gtest.h>

#include "SetPrmKit.h"
#include "driver/ConnRecords.h"
#include "driver/Drvzovsc.h"
#include "platform/ProgramFolder.h"
#include "support/LogSecrets.h"

namespace setprmplctest {

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t PlcParam = 17, ZigBeeParam = 8;

TEST(PlcTimeouts, ListIndexAndSeconds) {
  const std::pair<int, std::uint16_t> toSeconds[] = {{0, 0},      {1, 43200}, {2, 46800}, {7, 64800},
                                                     {-1, 43200}, {8, 43200}};
  for (const auto& [index, seconds] : toSeconds) EXPECT_EQ(TSetPrmForm::PlcIndexToTimeout(index), seconds) << index;
  const std::pair<std::uint32_t, int> toIndex[] = {{0, 0},     {43199, 0}, {43200, 1}, {46799, 1}, {46800, 2},
                                                   {53999, 3}, {54000, 4}, {64799, 6}, {64800, 7}, {65535, 7}};
  for (const auto& [seconds, index] : toIndex) EXPECT_EQ(TSetPrmForm::PlcTimeoutToIndex(seconds), index) << seconds;
}

class TPlcFill : public setprmtest::TDialogAlone {};

TEST_F(TPlcFill, NeverReadAndReadRecords) {
  ReadAs(2);
  meter_->HasPlc = 1;
  form_.FillFromMeter();
  EXPECT_TRUE(TabShown(TSetPrmForm::pgPlc));
  EXPECT_TRUE(TabShown(TSetPrmForm::pgRoutPlc));
  for (const char* name : {"ButtWritePLC", "gbPLC", "EdPLCStai", "TaPLCCSpinCB", "EdPLCTU", "EdPLCNetKey",
                           "BnPLCPRMStand", "CbPLCEne"})
    EXPECT_FALSE(C<QWidget>(name)->isEnabled()) << name;
  EXPECT_EQ(C<QSpinBox>("EdPLCStai")->value(), 10);
  EXPECT_EQ(C<QComboBox>("TaPLCCSpinCB")->currentText(), "12");
  EXPECT_EQ(Edit("EdPLCNetKey")->text(), "0000.0000.0000.0000");
  EXPECT_EQ(Edit("EdPLCNetKey")->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(C<QCheckBox>("CbPLCEne")->isChecked());

  const struct {
    std::uint16_t timeout;
    const char* shown;
    std::uint8_t mode;
    int type;
  } cases[] = {{43199, "Отключён", 0, 0}, {43200, "12", 1, 1}, {46800, "13", 7, 1}, {64800, "18", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeout);
    meter_->PlcSettings.ReadTime = 45000;
    meter_->PlcSettings.Value = {};
    meter_->PlcSettings.Value.Timeout = c.timeout;
    meter_->PlcSettings.Value.OperationMode = c.mode;
    meter_->PlcSettings.Value.NetworkSize = 300;
    meter_->PlcSettings.Value.NodeKey = {0xC7, 0xE2, 0x19, 0x4B, 0xA6, 0x3D, 0xF0, 0x5E};
    form_.FillFromMeter();
    EXPECT_TRUE(C<QWidget>("ButtWritePLC")->isEnabled());
    EXPECT_EQ(C<QComboBox>("TaPLCCSpinCB")->currentText(), c.shown);
    EXPECT_EQ(C<QComboBox>("EdPLCTU")->currentIndex(), c.type);
    EXPECT_EQ(C<QSpinBox>("EdPLCStai")->value(), 300);
    EXPECT_EQ(Edit("EdPLCNetKey")->text(), "C7E2.194B.A63D.F05E");
    EXPECT_FALSE(C<QCheckBox>("CbPLCEne")->isChecked());
  }
  C<QSpinBox>("EdPLCStai")->setValue(500);
  Press("BnPLCPRMStand");
  EXPECT_EQ(C<QSpinBox>("EdPLCStai")->value(), 10);
  EXPECT_TRUE(C<QCheckBox>("CbPLCEne")->isChecked());
  EXPECT_EQ(Edit("EdPLCNetKey")->text(), "0000.0000.0000.0000");
}

class TPlcLine : public setprmtest::TDialogLine {
 protected:
  void SetUp() override {
    setprmtest::TDialogLine::SetUp();
    // On, base station, 20 stations, 12 h, key 11 22 .. 88.
    stored_ = {1, 1, 20, 0, 0xC0, 0xA8, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    SetConn(PlcParam, stored_);
    Open();
    meter_->HasPlc = 1;
    Press("Button2");
    ASSERT_NE(meter_->PlcSettings.ReadTime, 0);
    emu_.ClearRequests();
    Boxes();
  }
  Bytes stored_;
};

TEST_F(TPlcLine, WriteRulesAndTheRecordSent) {
  const struct {
    const char* title;
    std::function<void()> edit;
    QString refusal;
    Bytes sent;  ///< empty: nothing written
  } cases[] = {
      {"unchanged", [] {}, {}, {}},
      {"key with 15 digits",
       [&] { Edit("EdPLCNetKey")->setText("0102.0304.0506.070"); },
       "Проверка данных|Ошибка параметров в ключе шифрования!", {}},
      {"key, time-out 18 h, remote station, 65535 stations",
       [&] {
         Edit("EdPLCNetKey")->setText("0102.0304.0506.0708");
         C<QComboBox>("TaPLCCSpinCB")->setCurrentIndex(7);
         C<QComboBox>("EdPLCTU")->setCurrentIndex(0);
         C<QSpinBox>("EdPLCStai")->setValue(65535);
       },
       {},
       {0, 1, 0xFF, 0xFF, 0x20, 0xFD, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"off: zero key whatever the edit, the rest from the tab",
       [&] {
         C<QCheckBox>("CbPLCEne")->setChecked(false);
         Edit("EdPLCNetKey")->setText("FF");
         C<QComboBox>("TaPLCCSpinCB")->setCurrentIndex(0);
       },
       {},
       {1, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no time-out selected writes 12 h",
       [&] {
         C<QComboBox>("TaPLCCSpinCB")->setCurrentIndex(-1);
         C<QSpinBox>("EdPLCStai")->setValue(21);
       },
       {},
       {1, 1, 21, 0, 0xC0, 0xA8, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    SetConn(PlcParam, stored_);
    Press("Button2");
    emu_.ClearRequests();
    c.edit();
    if (!c.refusal.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    Press("ButtWritePLC");
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(Boxes(), QStringList{c.refusal});
      EXPECT_TRUE(emu_.Requests().empty());
      continue;
    }
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(ConnWrites(PlcParam), c.sent.empty() ? 0 : 1);
    EXPECT_EQ(Conn(PlcParam), c.sent.empty() ? stored_ : c.sent);
    EXPECT_EQ(CountOf({7, 1, 6}), 2) << "the write's session and the read-back's";
    const auto held = meter_->PlcSettings.Value.Encode();
    EXPECT_EQ(Bytes(held.begin(), held.end()), Conn(PlcParam)) << "read back into the meter object";
  }
}

TEST_F(TPlcLine, ParameterReadErrorStopsTheWrite) {
  meter_->ParamsReadError = 1;
  C<QSpinBox>("EdPLCStai")->setValue(99);
  Press("ButtWritePLC");
  EXPECT_TRUE(emu_.Requests().empty());
}

TEST_F(TPlcLine, NetworkKeysWrittenByTheDialogNeverReachALog) {
  const QByteArray zigbeeKey = QByteArray::fromHex("5AC319E7B2046DF18E3C72A9D40B65F1");
  const QByteArray plcKey = QByteArray::fromHex("C7E2194BA63DF05E");
  const auto dotted = [](const QByteArray& key) {
    QString text;
    for (int i = 0; i < key.size(); ++i) {
      if (i > 0 && i % 2 == 0) text += QLatin1Char('.');
      text += QString::fromLatin1(key.mid(i, 1).toHex().toUpper());
    }
    return text;
  };
  meter_->Driver->SetLogLevel(2);
  meter_->HasZigBee = 1;
  SetConn(ZigBeeParam, Bytes{0, 0x08, 0, 0, 5, 0, 0x58, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5});
  Press("QueryZigBeeButton");
  C<QCheckBox>("UseSecKeyZigBeeCheckBox")->setChecked(true);
  Edit("ZigBeeKeySecMaskEdit")->setText(dotted(zigbeeKey));
  Press("SaveZigBeeButton");
  Edit("EdPLCNetKey")->setText(dotted(plcKey));
  Press("ButtWritePLC");
  EXPECT_EQ(Boxes(), QStringList{});
  const Bytes zigbee = Conn(ZigBeeParam), plc = Conn(PlcParam);
  ASSERT_EQ(zigbee.size(), 26u);
  ASSERT_EQ(plc.size(), 14u);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(zigbee.data()) + 8, 16), zigbeeKey);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(plc.data()) + 6, 8), plcKey);
  list_.CloseAllChannels();
  QList<QByteArray> secrets{zigbeeKey, plcKey};
  for (const QByteArray& key : {zigbeeKey, plcKey})
    secrets << key.toHex() << key.toHex().toUpper() << key.toHex(' ').toUpper() << dotted(key).toLatin1();
  zovtest::ExpectLineLogsKeepSecrets(ProgramFolder(), secrets);
}

}  // namespace

}  // namespace setprmplctest
