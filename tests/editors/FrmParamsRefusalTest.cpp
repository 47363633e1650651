// The configuration editor's write of a loaded profile against the meter emulator on a
// pseudo-terminal: a value of any category that the meter cannot take stops the write before the
// meter is asked anything, though the blocks before that category had something to write, and
// leaves the profile as it was. The dry pass judges each block with what the blocks before it will
// have written (the meter's address, its GSM module switched on), so it refuses exactly what the
// write would: a profile it lets through is written whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "FrmParamsCategoryKit.h"

namespace frmparamsrefusaltest {

namespace {

using editortest::Identity;
using editortest::OptEthernet;
using editortest::OptGsm;
using editortest::OptZigBee;

struct TRefusalCase {
  const char* name;
  /// The profile rows changed after the copy, each with its value as a profile file holds it.
  std::vector<std::pair<const char*, QVariant>> loaded;
  /// How the one box starts, "caption|text"; none: the profile is written whole, without a box.
  const char* box;
  /// What the meter holds otherwise than the table's common meter.
  std::function<void(zovemu::TEmuMeterState&)> meter{};
  /// The top categories the user's filter shows after the read; none: every category.
  std::vector<int> tops{};
};

/// The relay time-out past the extended record's three bytes, with the item of `address` ticked in
/// the RS-485 relay map (a check list as its states text: item i stands for address i + 1).
std::vector<std::pair<const char*, QVariant>> RelayPastItsTimeout(int address) {
  return {{"FRouteMapRS485_Cfg", QString(address - 1, QLatin1Char('0')) + QLatin1Char('1')},
          {"FTimeOutAnswerRouteRS485_Cfg", 1 << 24}};
}

/// The same with the profile giving the meter (at address 1) the address 5.
std::vector<std::pair<const char*, QVariant>> NewAddressRelayPastItsTimeout(int address) {
  auto rows = RelayPastItsTimeout(address);
  rows.emplace_back("FAddress_Cfg", 5);
  return rows;
}

constexpr int TopThresholds = 1;

const char* const RelayTimeoutBox = "Проверка данных|Недопустимое значение: Тайм-аут ожидания ответа (мс)";

const TRefusalCase RefusalCases[] = {
    {"MainGroupAddressIsTheNewAddress",
     {{"FUsingGroupAddress_Cfg", true}, {"FGroupAddress_Cfg", 9}, {"FAddress_Cfg", 9}},
     "Проверка данных|Групповой адрес счетчика совпадает с индивидуальным!"},
    {"ThresholdPastAFloat", {{"FLowThreshold_Freq_Cfg", 1e39}}, "Проверка данных|Недопустимое значение: "},
    // The dry pass marks the categories applicable as the write does: the ones the filter hides
    // stay hidden after a refusal.
    {"ThresholdPastAFloatWithTheFilterNarrowed",
     {{"FLowThreshold_Freq_Cfg", 1e39}},
     "Проверка данных|Недопустимое значение: ",
     {},
     {editortest::TopMain, TopThresholds}},
    {"TsDebounceOffItsStep", {{"FChatterTS2_Cfg", 30}}, "Редактирование параметра|Параметр дребезг ТС2 не кратен 20."},
    {"Rs485SpeedWithoutACode", {{"FSpeedRS485_1_Cfg", QStringLiteral("fast")}},
     "Проверка данных|Недопустимое значение: Скорость (бит/с) \"fast\""},
    {"EthernetPortPastTwoBytes", {{"FActiveEthernet_Cfg", true}, {"FPort1Ethernet_Cfg", 70000}},
     "Проверка данных|Недопустимое значение: "},
    {"ZigBeeTimeoutPastTwoBytes", {{"FTimeOutDataZigBee_Cfg", 70000}}, "Проверка данных|Недопустимое значение: "},
    {"IecEqualPollCentres", {{"FAdrPuIEC101Ch2_Cfg", 1}},
     "Проверка данных|Не допускается равное значение адресов центров опроса!"},
    {"IndicatorBacklightPastAByte", {{"FBackliteTime_Indicator_Cfg", 300}}, "Проверка данных|Недопустимое значение: "},
    {"TimeZonePastSixteenBitsOfMinutes", {{"FTimeGMT_Cfg", 600}},
     "Проверка данных|Недопустимое значение: Часовой пояс (GMT)"},
    {"TuModeWithoutAnItem", {{"FTypeObjTU_Cfg", QStringLiteral("switch")}},
     "Проверка данных|Недопустимое значение: Режим работы ТУ \"switch\""},
    {"GsmChannelTypeWithoutACode", {{"FTypeChGSM_Cfg", QStringLiteral("GPRS")}},
     "Проверка данных|Недопустимое значение: Тип канала \"GPRS\""},
    {"GsmDialModeWithoutACode", {{"FModeDialGSM_Cfg", QStringLiteral("auto")}},
     "Проверка данных|Недопустимое значение: Режим дозвона \"auto\""},
    {"GsmProtocolWithoutACode", {{"FProtoGSM_Cfg", QStringLiteral("SLIP")}},
     "Проверка данных|Недопустимое значение: Протокол \"SLIP\""},
    {"RetransmissionTimeoutPastThreeBytes",
     {{"FBroadcastingRouteRS485_Cfg", true}, {"FTimeOutAnswerRouteRS485_Cfg", 1 << 24}},
     "Проверка данных|Недопустимое значение: Тайм-аут ожидания ответа (мс)"},
    {"PkeAveragingPastAByte", {{"FAveragingIntervalU_PKE_Cfg", 300}},
     "Проверка данных|Недопустимое значение: Интервал усреднения напряжения (с)"},
    {"TitDeviationPastAByte", {{"FRelativeDeviation_TIT_PhaseU_Cfg", 256}},
     "Проверка данных|Недопустимое значение: Значение отклонения (%)"},
    {"TitIntervalWithoutSeconds", {{"FEventTimeInterval_TIT_PhaseU_Cfg", QStringLiteral("minute")}},
     "Проверка данных|Недопустимое значение: Временной интервал \"minute\""},
    {"LossThresholdPastAFloat", {{"FZnachPorogToka_Cfg", 1e39}},
     "Проверка данных|Недопустимое значение: Верхнее значение порога"},
    {"InitiativeEthernetPortPastTwoBytes",
     {{"FTransferInitiativeEthernetEnlb_Cfg", true}, {"FTransferInitiativeEthernetPort_Cfg", 70000}},
     "Проверка данных|Недопустимое значение: IP - Порт:"},
    // The meter never relays its own address: the map is judged with the address the meter answers
    // at once the main block has written it. The meter is at 1; keeping its address the old and the
    // new address are one.
    {"RelayOwnAddressTicked", RelayPastItsTimeout(1), nullptr},
    {"RelayForeignAddressTicked", RelayPastItsTimeout(9), RelayTimeoutBox},
    {"NewAddressRelayOldAddressTicked", NewAddressRelayPastItsTimeout(1), RelayTimeoutBox},
    {"NewAddressRelayNewAddressTicked", NewAddressRelayPastItsTimeout(5), nullptr},
    {"NewAddressRelayForeignAddressTicked", NewAddressRelayPastItsTimeout(9), RelayTimeoutBox},
    // The GSM target of the initiative output is judged only while the module is on: here the write
    // switches it on (and restarts it) before that block.
    {"GsmSwitchedOnInitiativePhonePastItsField",
     {{"FActiveGSM_Cfg", true}, {"FTransferInitiativeGSMPhone1_Cfg", QStringLiteral("7900123456789012")}},
     "Проверка данных|Недопустимое значение: Телефон 1: 7900123456789012",
     [](zovemu::TEmuMeterState& s) { s.comm.conn[13] = {20, 0, 0, 0, 0, 0, 0, 0, 4}; }},
    // The meter averages over 0.2 to 200 s: a time past that in a profile file is refused, before the
    // time zone the meter cannot take either.
    {"TitAveragingPastItsRangeBeforeARefusedTimeZone",
     {{"FTimeAverage_TIT_PhaseU_Cfg", 250}, {"FTimeGMT_Cfg", 600}},
     "Проверка данных|Недопустимое значение: Время усреднения (с)"},
    {"TitAveragingBelowItsRange", {{"FTimeAverage_TIT_PhaseU_Cfg", 0.1}},
     "Проверка данных|Недопустимое значение: Время усреднения (с)"},
};

/// Every row of both grids: its values, its mark, whether it is shown and whether it is as filled.
std::vector<std::string> Snapshot(const TFrmParams& form) {
  const TCfgRowModel& rows = form.Rows();
  std::vector<std::string> states;
  for (int p = 0; p < rows.PairCount(); ++p) {
    const TCfgPair& pair = rows.Pair(p);
    states.push_back((pair.Name[cfgProfile] + QLatin1Char('=') + pair.Value[cfgProfile].toString() +
                      QStringLiteral(" meter ") + pair.Value[cfgMeter].toString() +
                      QStringLiteral(" mark %1 shown %2 held %3").arg(pair.Mark).arg(pair.Visible).arg(pair.Held))
                         .toStdString());
  }
  return states;
}

class TProfileRefusal : public editortest::TCategoryLine, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(TProfileRefusal, TheDryPassRefusesWhatTheWriteWouldAndARefusalChangesNothing) {
  const TRefusalCase& c = GetParam();
  // A meter with every module a category needs, each holding values the profile takes as they are.
  Emulate(Identity(2, 4, OptEthernet | OptZigBee | OptGsm));
  UpdateMeter([&c](zovemu::TEmuMeterState& s) {
    s.setup.params[2][25] |= (1 << 3) | (1 << 4) | (1 << 5);  // losses, telemetry, power quality
    s.versionLow = 102;                                        // the initiative output's newer layouts
    s.setup.params[54] = {0x8A, 0x06, 0x0A, 0x0A};
    s.comm.conn[16] = {2, 0, 1, 2};
    // The GSM modem on, so that its own settings would be written.
    s.comm.conn[13] = {20, 0, 0, 0, 0, 0, 0, 6, 4};
    s.comm.gsm[{1, 1}] = {3};
    s.comm.gsm[{1, 4}] = {2};
    s.comm.conn[21] = {10, 0, 0, 5, 0x2F, 0x01, 0};  // the initiative output's Ethernet target, off
    if (c.meter) c.meter(s);
  });
  Key(0);
  ASSERT_TRUE(Read()) << Box().toStdString();
  form_.actCopyConfigToFileExecute(nullptr);
  // The meter's ZigBee map holds no channel, which no write takes; the main block, the first one,
  // has a name to write.
  form_.SetCheckItem(form_.Row(QStringLiteral("FMapChZigBee_Cfg")), 0, true);
  Type(QStringLiteral("FNamePoint_Cfg"), QStringLiteral("Changed"));
  if (!c.tops.empty()) {
    for (int i = 0; i < form_.FilterParams->ItemCount(); ++i) form_.FilterParams->SetChecked(i, false);
    for (int top : c.tops) form_.FilterParams->SetChecked(top + 1, true);
    form_.FilterParamsPropertiesEditValueChanged(nullptr);
  }
  for (const auto& [row, value] : c.loaded) form_.Rows().SetValue(form_.Row(QString::fromLatin1(row)), value);
  const std::vector<std::string> before = Snapshot(form_);
  emu_.ClearRequests();
  if (c.box == nullptr) {
    EXPECT_TRUE(Write());
    EXPECT_EQ(Box(), QStringLiteral("0"));
    const std::vector<int> params = ParamWrites();
    EXPECT_NE(std::find(params.begin(), params.end(), 4), params.end()) << "the name went out";
    const bool movesMeter = std::any_of(c.loaded.begin(), c.loaded.end(),
                                        [](const auto& row) { return std::string(row.first) == "FAddress_Cfg"; });
    EXPECT_EQ(ConnRecords(3), movesMeter ? std::vector<zovemu::TEmuBytes>{{5}} : std::vector<zovemu::TEmuBytes>{});
    return;
  }
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  const QString box = Box();
  EXPECT_TRUE(box.startsWith(QString::fromUtf8(c.box))) << box.toStdString();
  EXPECT_EQ(emu_.Requests().size(), 0u) << "the meter was asked before the refusal";
  prompt_.CheckAllUsed();
  EXPECT_EQ(Snapshot(form_), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, TProfileRefusal, ::testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace frmparamsrefusaltest
