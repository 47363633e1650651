// The parameter dialog's tab "Канал ZigBee": its fill from the meter object, its rules and the
// record its write sends to the meter emulator on a pseudo-terminal; the dotted key texts.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>

#include "SetPrmKit.h"
#include "driver/ConnRecords.h"
#include "editors/KeyText.h"
#include "shell/ServiceAccess.h"

namespace setprmzigbeetest {

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t ZigBeeParam = 8;

TEST(KeyText, DottedTextsAndTheirBytes) {
  const struct {
    const char* text;
    int bytes;
    bool ok;
    Bytes key;
  } cases[] = {
      {"0102.0304.0506.0708.090A.0B0C.0D0E.0F10", 16, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"a1b2.C3D4", 4, true, {0xA1, 0xB2, 0xC3, 0xD4}},
      {"A1B2C3D4", 4, true, {0xA1, 0xB2, 0xC3, 0xD4}},  // the points are optional
      {"0102.0304.0506.0708.090A.0B0C.0D0E.0F1", 16, false, {}},   // 31 digits
      {"0102.0304.0506.0708.090A.0B0C.0D0E.0F10.", 16, false, {}},  // 40 characters
      {"", 8, false, {}},
      {"0102.0304.0506.070", 8, false, {}},  // 15 digits
      {"0102.0304.0506.07G8", 8, false, {}},
      {"0102.0304.0506.07 8", 8, false, {}},
      {"0102.0304.0506.-708", 8, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes key(static_cast<std::size_t>(c.bytes), 0xEE);
    EXPECT_EQ(KeyFromText(QString::fromLatin1(c.text), key), c.ok);
    if (c.ok)
      EXPECT_EQ(key, c.key);
    else
      EXPECT_EQ(key, Bytes(static_cast<std::size_t>(c.bytes), 0xEE)) << "a refused text leaves the key";
  }
  const Bytes key{0x5A, 0x3C, 0x91, 0xE7, 0x0F, 0x00, 0xAB, 0x01};
  EXPECT_EQ(KeyToText(key), "5A3C.91E7.0F00.AB01");
  Bytes back(8);
  ASSERT_TRUE(KeyFromText(KeyToText(key), back));
  EXPECT_EQ(back, key);
}

class TZigBeeFill : public setprmtest::TDialogAlone {
 protected:
  void Fill(const TZigBeeSettings& z, bool read) {
    ReadAs(2);
    meter_->HasZigBee = 1;
    meter_->ZigBeeSettings.Value = z;
    meter_->ZigBeeSettings.ReadTime = read ? 45000 : 0;
    form_.FillFromMeter();
  }
  bool Ticked(int item) { return C<QListWidget>("MapChZigBeeCheckListBox")->item(item)->checkState() == Qt::Checked; }
};

TEST_F(TZigBeeFill, NeverReadShowsTheDefaultsReadOnly) {
  TZigBeeSettings z;
  z.Flags = 7;
  z.NetID = 99;
  Fill(z, false);
  EXPECT_TRUE(TabShown(TSetPrmForm::pgZigBee));
  EXPECT_FALSE(C<QCheckBox>("EnabledZigBeeCheckBox")->isEnabled());
  EXPECT_TRUE(C<QCheckBox>("EnabledZigBeeCheckBox")->isChecked());
  EXPECT_FALSE(C<QPushButton>("SaveZigBeeButton")->isEnabled());
  for (const char* name : {"IDZigBeeNetCSEdit", "TaZigBeeCSpinEdit", "MapChZigBeeCheckListBox", "ZigBeeKeySecMaskEdit",
                           "UpdateDefZigBeeButton", "AnyZigBeeNetCheckBox"})
    EXPECT_FALSE(C<QWidget>(name)->isEnabled()) << name;
  EXPECT_EQ(C<QSpinBox>("IDZigBeeNetCSEdit")->value(), 0);
  EXPECT_EQ(C<QSpinBox>("TaZigBeeCSpinEdit")->value(), 1800);
  EXPECT_EQ(C<QComboBox>("TypeDevZigBeeComboBox")->currentIndex(), 1);
  EXPECT_TRUE(C<QCheckBox>("UseGainCheckBox")->isChecked());
  EXPECT_EQ(Edit("ZigBeeKeySecMaskEdit")->text(), "0000.0000.0000.0000.0000.0000.0000.0000");
  EXPECT_TRUE(Ticked(0));
  EXPECT_FALSE(Ticked(1));
}

TEST_F(TZigBeeFill, ReadRecordsShowAsStored) {
  const struct {
    const char* title;
    std::uint16_t netId;
    std::uint8_t flags;
    std::uint32_t map;
    int shownId;
    bool any, idEnabled, crypto;
    QString key;
    std::vector<int> ticked;
  } cases[] = {
      {"any network", 0xFFFF, 1, 1u << 11, 0, true, false, false, ZigBeeSampleKey(), {0}},
      {"fixed network, encrypted", 300, 3, (1u << 26) | (1u << 12), 300, false, true, true,
       "0102.0304.0506.0708.090A.0B0C.0D0E.0F10", {1, 15}},
      {"channel switched off", 300, 0, 1u << 11, 300, false, false, false, ZigBeeSampleKey(), {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TZigBeeSettings z;
    z.NetID = c.netId;
    z.Flags = c.flags;
    z.MaskMapChannels = c.map;
    z.Timeout = 77;
    z.LogicalType = 2;
    for (std::uint8_t i = 0; i < 16; ++i) z.SecKey[i] = static_cast<std::uint8_t>(i + 1);
    Fill(z, true);
    EXPECT_TRUE(C<QCheckBox>("EnabledZigBeeCheckBox")->isEnabled());
    EXPECT_EQ(C<QCheckBox>("EnabledZigBeeCheckBox")->isChecked(), (c.flags & 1) != 0);
    EXPECT_TRUE(C<QPushButton>("SaveZigBeeButton")->isEnabled());
    EXPECT_EQ(C<QSpinBox>("IDZigBeeNetCSEdit")->value(), c.shownId);
    EXPECT_EQ(C<QSpinBox>("IDZigBeeNetCSEdit")->isEnabled(), c.idEnabled);
    EXPECT_EQ(C<QCheckBox>("AnyZigBeeNetCheckBox")->isChecked(), c.any);
    EXPECT_EQ(C<QCheckBox>("UseSecKeyZigBeeCheckBox")->isChecked(), c.crypto);
    EXPECT_EQ(Edit("ZigBeeKeySecMaskEdit")->text(), c.key);
    EXPECT_EQ(C<QSpinBox>("TaZigBeeCSpinEdit")->value(), 77);
    EXPECT_EQ(C<QComboBox>("TypeDevZigBeeComboBox")->currentIndex(), 2);
    std::vector<int> ticked;
    for (int k = 0; k < 16; ++k)
      if (Ticked(k)) ticked.push_back(k);
    EXPECT_EQ(ticked, c.ticked);
  }
}

TEST_F(TZigBeeFill, KeyEditIsMaskedUntilRevealed) {
  TZigBeeSettings z;
  z.Flags = 3;
  Fill(z, true);
  QLineEdit* key = Edit("ZigBeeKeySecMaskEdit");
  EXPECT_EQ(key->echoMode(), QLineEdit::Password);
  auto* reveal = key->findChild<QAction*>("ZigBeeKeySecMaskEditReveal");
  ASSERT_NE(reveal, nullptr);
  reveal->trigger();
  EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
  form_.FillFromMeter();
  reveal->trigger();
  EXPECT_EQ(key->echoMode(), QLineEdit::Password);
}

TEST_F(TZigBeeFill, DefaultsButtonAndChannelMapButtons) {
  TZigBeeSettings z;
  z.Flags = 1;
  z.MaskMapChannels = 0xFFFF0000u;
  Fill(z, true);
  Press("btnZigBeeSelAllChannels");
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(Ticked(k)) << k;
  Press("btnZigBeeClearlAllChannels");
  for (int k = 0; k < 16; ++k) EXPECT_FALSE(Ticked(k)) << k;
  C<QSpinBox>("TaZigBeeCSpinEdit")->setValue(5);
  Press("UpdateDefZigBeeButton");
  EXPECT_EQ(C<QSpinBox>("TaZigBeeCSpinEdit")->value(), 1800);
  EXPECT_TRUE(Ticked(0));
  EXPECT_TRUE(C<QCheckBox>("EnabledZigBeeCheckBox")->isChecked()) << "the defaults leave the channel box";

  // The gain box re-evaluates the key edit from the encryption box.
  Edit("ZigBeeKeySecMaskEdit")->setEnabled(true);
  C<QCheckBox>("UseGainCheckBox")->setChecked(false);
  EXPECT_FALSE(Edit("ZigBeeKeySecMaskEdit")->isEnabled());
  C<QCheckBox>("UseSecKeyZigBeeCheckBox")->setChecked(true);
  EXPECT_TRUE(Edit("ZigBeeKeySecMaskEdit")->isEnabled());
  C<QCheckBox>("AnyZigBeeNetCheckBox")->setChecked(true);
  EXPECT_FALSE(C<QSpinBox>("IDZigBeeNetCSEdit")->isEnabled());
  C<QCheckBox>("EnabledZigBeeCheckBox")->setChecked(false);
  for (const char* name : {"TaZigBeeCSpinEdit", "MapChZigBeeCheckListBox", "ZigBeeKeySecMaskEdit", "UpdateDefZigBeeButton"})
    EXPECT_FALSE(C<QWidget>(name)->isEnabled()) << name;
  C<QCheckBox>("AnyZigBeeNetCheckBox")->setChecked(false);
  EXPECT_FALSE(C<QSpinBox>("IDZigBeeNetCSEdit")->isEnabled()) << "a channel switched off keeps its fields read-only";
}

class TZigBeeLine : public setprmtest::TDialogLine {
 protected:
  void SetUp() override {
    setprmtest::TDialogLine::SetUp();
    // Enabled with the gain, network 5, 600 s, router, channel 11.
    stored_ = Bytes(26, 0);
    stored_[1] = 0x08;
    stored_[4] = 5;
    stored_[6] = 0x58;
    stored_[7] = 0x02;
    stored_[24] = 1;
    stored_[25] = 0x05;
    SetConn(ZigBeeParam, stored_);
    Open();
    meter_->HasZigBee = 1;
    Press("QueryZigBeeButton");
    ASSERT_NE(meter_->ZigBeeSettings.ReadTime, 0);
    ASSERT_TRUE(C<QPushButton>("SaveZigBeeButton")->isEnabled());
    emu_.ClearRequests();
    Boxes();
  }
  void Tick(const char* name, bool ticked) { C<QCheckBox>(name)->setChecked(ticked); }
  void Channel(int item, bool ticked) {
    C<QListWidget>("MapChZigBeeCheckListBox")->item(item)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }

  Bytes stored_;
};

const QString TwoLineAuto = QStringLiteral(
    "Проверка данных|Для типа устройства = Auto недопустимо значение 'любая сеть'\r\n"
    " и допустим только один разрешенный канал в карте каналов!");
const QString KeyError = QStringLiteral("Проверка данных|Ошибка параметров в ключе шифрования!");

TEST_F(TZigBeeLine, WriteRulesAndTheRecordSent) {
  const Bytes key{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const struct {
    const char* title;
    std::function<void()> edit;
    QString refusal;
    std::function<void(const Bytes&)> check;
  } cases[] = {
      {"no channel ticked, even with Auto",
       [&] {
         Press("btnZigBeeClearlAllChannels");
         C<QComboBox>("TypeDevZigBeeComboBox")->setCurrentIndex(2);
       },
       "Проверка данных|Нужно установить хотя бы один канал в карте каналов!", {}},
      {"Auto with any network",
       [&] {
         C<QComboBox>("TypeDevZigBeeComboBox")->setCurrentIndex(2);
         Tick("AnyZigBeeNetCheckBox", true);
       },
       TwoLineAuto, {}},
      {"Auto with two channels",
       [&] {
         C<QComboBox>("TypeDevZigBeeComboBox")->setCurrentIndex(2);
         Channel(1, true);
       },
       TwoLineAuto, {}},
      {"Auto with one channel and a fixed network",
       [&] { C<QComboBox>("TypeDevZigBeeComboBox")->setCurrentIndex(2); }, {},
       [](const Bytes& r) { EXPECT_EQ(r[24], 3) << "the automatic type travels as 3"; }},
      {"key with 31 digits",
       [&] {
         Tick("UseSecKeyZigBeeCheckBox", true);
         Edit("ZigBeeKeySecMaskEdit")->setText("0102.0304.0506.0708.090A.0B0C.0D0E.0F1");
       },
       KeyError, {}},
      {"key bytes in text order",
       [&] {
         Tick("UseSecKeyZigBeeCheckBox", true);
         Edit("ZigBeeKeySecMaskEdit")->setText("0102.0304.0506.0708.090A.0B0C.0D0E.0F10");
       },
       {},
       [&](const Bytes& r) {
         EXPECT_EQ(Bytes(r.begin() + 8, r.begin() + 24), key);
         EXPECT_EQ(r[25], 0x07);
       }},
      {"encryption cleared sends a zero key whatever the edit shows",
       [&] {
         Edit("ZigBeeKeySecMaskEdit")->setText("FFFF.FFFF.FFFF.FFFF.FFFF.FFFF.FFFF.FFF");
         C<QSpinBox>("TaZigBeeCSpinEdit")->setValue(601);
       },
       {},
       [](const Bytes& r) {
         EXPECT_EQ(Bytes(r.begin() + 8, r.begin() + 24), Bytes(16, 0));
         EXPECT_EQ(r[25], 0x05);
       }},
      {"any network",
       [&] {
         C<QSpinBox>("IDZigBeeNetCSEdit")->setValue(77);
         Tick("AnyZigBeeNetCheckBox", true);
       },
       {},
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 0xFF);
         EXPECT_EQ(r[5], 0xFF);
       }},
      {"time-out, gain, network and channels",
       [&] {
         C<QSpinBox>("TaZigBeeCSpinEdit")->setValue(0x1234);
         Tick("UseGainCheckBox", false);
         C<QSpinBox>("IDZigBeeNetCSEdit")->setValue(0x0ABC);
         Channel(0, false);
         Channel(15, true);
       },
       {},
       [](const Bytes& r) {
         EXPECT_EQ(Bytes(r.begin(), r.begin() + 8), (Bytes{0, 0, 0, 0x04, 0xBC, 0x0A, 0x34, 0x12}));
         EXPECT_EQ(r[25], 0x01);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    SetConn(ZigBeeParam, stored_);
    Press("QueryZigBeeButton");
    emu_.ClearRequests();
    c.edit();
    if (!c.refusal.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    Press("SaveZigBeeButton");
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(Boxes(), QStringList{c.refusal});
      EXPECT_TRUE(emu_.Requests().empty()) << "nothing is opened or sent";
      continue;
    }
    EXPECT_EQ(Boxes(), QStringList{});
    ASSERT_EQ(ConnWrites(ZigBeeParam), 1);
    const Bytes sent = Conn(ZigBeeParam);
    ASSERT_EQ(sent.size(), 26u);
    c.check(sent);
    const auto held = meter_->ZigBeeSettings.Value.Encode();
    EXPECT_EQ(Bytes(held.begin(), held.end()), sent) << "the write is queried back";
  }
}

TEST_F(TZigBeeLine, SwitchingTheChannelOffSendsTheStoredRecordWithoutItsEnableBit) {
  Tick("EnabledZigBeeCheckBox", false);
  C<QSpinBox>("TaZigBeeCSpinEdit")->setValue(9);  // not read: the channel is off
  Press("SaveZigBeeButton");
  EXPECT_EQ(Boxes(), QStringList{});
  ASSERT_EQ(ConnWrites(ZigBeeParam), 1);
  Bytes expected = stored_;
  expected[25] = 0x04;
  EXPECT_EQ(Conn(ZigBeeParam), expected);
  EXPECT_FALSE(C<QCheckBox>("EnabledZigBeeCheckBox")->isChecked()) << "refilled after the re-query";

  emu_.ClearRequests();
  Press("SaveZigBeeButton");
  EXPECT_EQ(ConnWrites(ZigBeeParam), 0) << "already off: nothing to send";
  EXPECT_FALSE(emu_.Requests().empty()) << "the session is still opened, closed and queried again";
}

TEST_F(TZigBeeLine, RefusedReadAndWriteShowTheExchangeError) {
  emu_.AddRule(paneltest::Match({8, 1, 1}).Prefix({ZigBeeParam}), {zovemu::TEmuReply::Answer(5)});
  meter_->ZigBeeSettings.ReadTime = 0;
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("QueryZigBeeButton");
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith("Обмен данными|Не удалось считать параметры канала ZigBee: ")) << boxes[0].toStdString();
  EXPECT_EQ(meter_->ZigBeeSettings.ReadTime, 0);
  EXPECT_FALSE(C<QPushButton>("SaveZigBeeButton")->isEnabled());

  Press("QueryZigBeeButton");
  emu_.ClearRequests();
  emu_.AddRule(paneltest::Match({8, 1, 2}).Prefix({ZigBeeParam}), {zovemu::TEmuReply::Answer(5)});
  C<QSpinBox>("TaZigBeeCSpinEdit")->setValue(1);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("SaveZigBeeButton");
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_EQ(CountOf({7, 1, 7}), 0) << "no close request after a refused write";
  EXPECT_EQ(CountOf({8, 1, 1}), 0) << "and no re-query";
}

}  // namespace

}  // namespace setprmzigbeetest
