// The configuration editor's write of a loaded profile against the meter emulator on a
// pseudo-terminal: a value of any category that the meter cannot take stops the write before the
// meter is asked anything, though the blocks before that category had something to write.

#include <gtest/gtest.h>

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
  const char* box;  ///< how the one box starts, "caption|text"
};

const TRefusalCase RefusalCases[] = {
    {"MainGroupAddressIsTheNewAddress",
     {{"FUsingGroupAddress_Cfg", true}, {"FGroupAddress_Cfg", 9}, {"FAddress_Cfg", 9}},
     "Проверка данных|Групповой адрес счетчика совпадает с индивидуальным!"},
    {"ThresholdPastAFloat", {{"FLowThreshold_Freq_Cfg", 1e39}}, "Проверка данных|Недопустимое значение: "},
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
};

class TProfileRefusal : public editortest::TCategoryLine, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(TProfileRefusal, ARefusedValueOfAnyCategoryWritesNothingToTheMeter) {
  const TRefusalCase& c = GetParam();
  // A meter with every module a category needs, each holding values the profile takes as they are.
  Emulate(Identity(2, 4, OptEthernet | OptZigBee | OptGsm));
  UpdateMeter([](zovemu::TEmuMeterState& s) {
    s.setup.params[2][25] |= (1 << 3) | (1 << 4) | (1 << 5);  // losses, telemetry, power quality
    s.versionLow = 102;                                        // the initiative output's newer layouts
    s.setup.params[54] = {0x8A, 0x06, 0x0A, 0x0A};
    s.comm.conn[16] = {2, 0, 1, 2};
    // The GSM modem on, so that its own settings would be written.
    s.comm.conn[13] = {20, 0, 0, 0, 0, 0, 0, 6, 4};
    s.comm.gsm[{1, 1}] = {3};
    s.comm.gsm[{1, 4}] = {2};
    s.comm.conn[21] = {10, 0, 0, 5, 0x2F, 0x01, 0};  // the initiative output's Ethernet target, off
  });
  Key(0);
  ASSERT_TRUE(Read()) << Box().toStdString();
  form_.actCopyConfigToFileExecute(nullptr);
  // The meter's ZigBee map holds no channel, which no write takes; the main block, the first one,
  // has a name to write.
  form_.SetCheckItem(form_.Row(QStringLiteral("FMapChZigBee_Cfg")), 0, true);
  Type(QStringLiteral("FNamePoint_Cfg"), QStringLiteral("Changed"));
  for (const auto& [row, value] : c.loaded) form_.Rows().SetValue(form_.Row(QString::fromLatin1(row)), value);
  emu_.ClearRequests();
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Write());
  const QString box = Box();
  EXPECT_TRUE(box.startsWith(QString::fromUtf8(c.box))) << box.toStdString();
  EXPECT_EQ(emu_.Requests().size(), 0u) << "the meter was asked before the refusal";
  prompt_.CheckAllUsed();
}

INSTANTIATE_TEST_SUITE_P(Cases, TProfileRefusal, ::testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace frmparamsrefusaltest
