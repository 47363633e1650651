// The parameter dialog's tab "Настройка МЭК" against the meter emulator on a pseudo-terminal: what
// its write sends (changed values only, pulses and cyclic intervals from 4.77 always), its refusal
// of equal poll-centre addresses, its event masks; and its fill from the meter object.

#include <gtest/gtest.h>

#include <algorithm>

#include "SetPrmKit.h"
#include "platform/CheckComboBox.h"

namespace setprmiectest {

namespace {

using Bytes = std::vector<std::uint8_t>;
using setprmtest::ParamWrite;
constexpr std::uint8_t PollCentres = 16;

class TIecLine : public setprmtest::TDialogLine {
 protected:
  void Prepare(std::uint8_t minor) {
    Open();
    meter_->HasChannelParams = meter_->ChannelParamsAnswered = 1;
    meter_->DeviceTestVersion = {4, minor};
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) {
      s.comm.conn[PollCentres] = {2, 0, 3, 4};
      s.comm.prm[56 + 5 + 2] = {0x02, 0, 0, 0};  // phase current, channel 2: upper limit
      s.comm.prm[74] = {10};
    });
    Press("btGetMEK101Param");
    ASSERT_NE(meter_->Iec101ReadTime, 0);
    emu_.ClearRequests();
    Boxes();
  }
  TCheckComboBox* Mask(const char* name) { return C<TCheckComboBox>(name); }
  Bytes Prm(std::uint8_t object) const { return emu_.Meter(modeltest::Meter)->comm.prm.at(object); }
};

TEST_F(TIecLine, BeforeVersion477NothingChangedWritesNothingAndQueriesAgain) {
  Prepare(76);
  EXPECT_FALSE(C<QWidget>("gbTUmodbus")->isVisibleTo(form_.Pages[TSetPrmForm::pgIec101]));
  EXPECT_EQ(C<QSpinBox>("seAdrPuIEC1")->value(), 3);
  EXPECT_EQ(C<TCheckComboBox>("ccbPhaseICh2")->DisplayText(), "ВПД");
  Press("btSetMEK101Param");
  EXPECT_EQ(Boxes(), QStringList{});
  EXPECT_EQ(Writes(), 0);
  EXPECT_EQ(ConnWrites(PollCentres), 0);
  EXPECT_EQ(CountOf({7, 1, 6}), 2) << "the write's session and the re-query's";
  EXPECT_EQ(CountOf({7, 1, 7}), 2);
}

TEST_F(TIecLine, EqualPollCentresAreRefusedAfterTheSessionOpened) {
  Prepare(77);
  C<QSpinBox>("seAdrPuIEC1")->setValue(7);
  C<QSpinBox>("seAdrPuIEC2")->setValue(7);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("btSetMEK101Param");
  EXPECT_EQ(Boxes(), QStringList{"Проверка данных|Не допускается равное значение адресов центров опроса!"});
  EXPECT_EQ(Writes(), 0);
  EXPECT_EQ(ConnWrites(PollCentres), 0);
  EXPECT_EQ(CountOf({7, 1, 7}), 0) << "no close request";
}

TEST_F(TIecLine, PulsesAreSentInUnitsOf20Ms) {
  Prepare(77);
  EXPECT_EQ(C<QSpinBox>("seShortTUImpulse")->value(), 200);
  const struct {
    int shortMs, longMs;
    std::uint8_t shortUnits, longUnits;
  } cases[] = {{110, 5000, 5, 250}, {100, 139, 5, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortMs);
    C<QSpinBox>("seShortTUImpulse")->setValue(c.shortMs);
    C<QSpinBox>("seLongTUImpulse")->setValue(c.longMs);
    Press("btSetMEK101Param");
    EXPECT_EQ(Boxes(), QStringList{});
    EXPECT_EQ(Prm(74), Bytes{c.shortUnits});
    EXPECT_EQ(Prm(75), Bytes{c.longUnits});
    EXPECT_EQ(CountOf(ParamWrite(76)), 1) << "the cyclic intervals go every time";
    EXPECT_EQ(CountOf(ParamWrite(77)), 1);
    emu_.ClearRequests();
  }
}

TEST_F(TIecLine, ChangedValuesOnlyWithTheirProgressTexts) {
  Prepare(77);
  Mask("ccbPhaseICh2")->SetChecked(0, true);
  Mask("ccbPhaseICh2")->SetChecked(1, false);
  Mask("ccbPhaseICh2")->SetChecked(5, true);
  C<QCheckBox>("cbIECCh1")->setChecked(true);
  C<QSpinBox>("seUpdateTimeCh2")->setValue(15);
  C<QSpinBox>("seAdrPuIEC2")->setValue(9);
  Press("btSetMEK101Param");
  EXPECT_EQ(Boxes(), QStringList{});
  EXPECT_EQ(Prm(63), (Bytes{0x21, 0, 0, 0}));
  EXPECT_EQ(Prm(66), Bytes{1});
  EXPECT_EQ(Prm(69), Bytes{15});
  EXPECT_EQ(Conn(PollCentres), (Bytes{2, 0, 3, 9}));
  for (std::uint8_t object : {56, 57, 58, 59, 60, 61, 62, 64, 65, 67, 68})
    EXPECT_EQ(CountOf(ParamWrite(object)), 0) << int(object);
  const auto& texts = progress_.Texts();
  for (const QString& text : {QStringLiteral("Установка адресов центров опроса МЭК101"),
                             QStringLiteral("Установка разрешения опроса МЭК101 канал№0"),
                             QStringLiteral("Установка периода опроса МЭК101 канал№1"),
                             QStringLiteral("Установка циклического интервала передачи данных общего опроса МЭК канала №1"),
                             QStringLiteral("Установка маски активности формирования события№2 по каналам МЭК канал№1")})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text.toStdString();
  EXPECT_EQ(Mask("ccbPhaseICh2")->DisplayText(), "ВРЕМЯ, МАКС") << "shown after the re-query";
}

TEST_F(TIecLine, RefusedWriteStopsWithTheExchangeError) {
  Prepare(77);
  emu_.AddRule(paneltest::Match(ParamWrite(74)), {zovemu::TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("btSetMEK101Param");
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_EQ(CountOf(ParamWrite(75)), 0);
  EXPECT_EQ(CountOf({7, 1, 7}), 0);
}

class TIecFill : public setprmtest::TDialogAlone {};

TEST_F(TIecFill, StoredSettingsAndTheMaskLists) {
  ReadAs(2);
  meter_->ChannelParamsAnswered = 1;
  meter_->DeviceTestVersion = {4, 77};
  meter_->Iec101ReadTime = 45000;
  meter_->Iec101PollCentres = {2, 0, 0, 0};
  meter_->TuModbusShortPulse = 5;
  meter_->TuModbusLongPulse = 250;
  meter_->Iec101Channels[1].EventMasks[4] = 0x3F;
  meter_->Iec101Channels[0].CyclicInterrogationInterval = 3600;
  form_.FillFromMeter();
  EXPECT_TRUE(TabShown(TSetPrmForm::pgIec101));
  EXPECT_EQ(C<QSpinBox>("seAdrPuIEC1")->value(), 1) << "0 shows as 1";
  EXPECT_EQ(C<QSpinBox>("seAdrPuIEC2")->value(), 2) << "0 shows as 2";
  EXPECT_EQ(C<QSpinBox>("seShortTUImpulse")->value(), 100);
  EXPECT_EQ(C<QSpinBox>("seLongTUImpulse")->value(), 5000);
  EXPECT_EQ(C<QSpinBox>("sePeriodOfTransferCh1")->value(), 3600);
  EXPECT_EQ(C<TCheckComboBox>("ccbReactivePwrCh2")->DisplayText(), "ВРЕМЯ, ВПД, ВНД, ННД, НПД, МАКС");
  EXPECT_EQ(C<TCheckComboBox>("ccbReactivePwrCh1")->DisplayText(), "события не выдаются");

  EXPECT_EQ(form_.GetIecMaskCombo(2, true), C<TCheckComboBox>("ccbPhaseICh2"));
  EXPECT_EQ(form_.GetIecMaskCombo(0, false), C<TCheckComboBox>("ccbPhaseUCh1"));
  EXPECT_EQ(form_.GetIecMaskCombo(5, false), nullptr);
  EXPECT_EQ(form_.GetIecMaskCombo(-1, true), nullptr);

  Press("btnIEC101Ch1SelAll");
  for (int group = 0; group < 5; ++group) {
    EXPECT_EQ(form_.GetIecMaskCombo(group, false)->StatesText(), "111111") << group;
    EXPECT_EQ(form_.GetIecMaskCombo(group, true)->StatesText(), group == 4 ? "111111" : "000000") << group;
  }
  Press("btnIEC101Ch2ClearAll");
  for (int group = 0; group < 5; ++group) {
    EXPECT_EQ(form_.GetIecMaskCombo(group, false)->StatesText(), "111111") << group;
    EXPECT_EQ(form_.GetIecMaskCombo(group, true)->StatesText(), "000000") << group;
  }
}

}  // namespace

}  // namespace setprmiectest
