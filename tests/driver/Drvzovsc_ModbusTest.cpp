// The Modbus RTU TS/TU operations against the emulated meter: the packets as the meter received
// them, outputs, result codes and texts, the packet layer's refusals, the state lists, and one pass
// over each of the pseudo-terminal, loopback TCP and CAN-converter lines.

#include <functional>
#include <string>
#include <vector>

#include "DriverLineKit.h"
#include "driver/ModbusAnswers.h"

namespace drvzovsc_modbustest {

namespace {

constexpr std::uint8_t Address = drvtest::TConfigLineTest::Address;
using drvtest::TLineKind;
using zovemu::TEmuBytes;
using zovemu::TEmuTsModule;
using zovemu::TEmuTuOutput;

const std::string Done = "Команда выполнена";

zov_c::ts_module_config TsModule(std::uint16_t reg, std::uint16_t number, std::uint16_t count,
                                 std::uint8_t address) {
  zov_c::ts_module_config m;
  m.set_register(reg);
  m.set_number(number);
  m.set_count(count);
  m.set_address(address);
  return m;
}

zov_c::tu_module_config TuOutput(std::uint16_t reg, std::uint16_t number, std::uint8_t address) {
  zov_c::tu_module_config o;
  o.set_register(reg);
  o.set_number(number);
  o.set_address(address);
  return o;
}

/// n TS modules with distinct fields.
std::vector<zov_c::ts_module_config> TsModules(std::size_t n) {
  std::vector<zov_c::ts_module_config> list;
  for (std::size_t i = 0; i < n; ++i)
    list.push_back(TsModule(std::uint16_t(0x1000 + i), std::uint16_t(i * 3 + 1), std::uint16_t(i % 17),
                            std::uint8_t(i + 1)));
  return list;
}

std::vector<zov_c::tu_module_config> TuOutputs(std::size_t n) {
  std::vector<zov_c::tu_module_config> list;
  for (std::size_t i = 0; i < n; ++i)
    list.push_back(TuOutput(std::uint16_t(0x2000 + i), std::uint16_t(i + 1), std::uint8_t(i % 247 + 1)));
  return list;
}

/// The list as the meter stores it.
std::vector<TEmuTsModule> AsStored(const std::vector<zov_c::ts_module_config>& list) {
  std::vector<TEmuTsModule> out;
  for (const auto& m : list)
    out.push_back({m.get_register(), m.get_number(), m.get_count(), m.get_address()});
  return out;
}

std::vector<TEmuTuOutput> AsStored(const std::vector<zov_c::tu_module_config>& list) {
  std::vector<TEmuTuOutput> out;
  for (const auto& o : list) out.push_back({o.get_register(), o.get_number(), o.get_address()});
  return out;
}

/// The configured modules of most tests: TS modules numbered 3 and 300 (its low byte is 44), TU
/// outputs numbered 12 and 13.
void StandardModules(zovemu::TEmuMeterState& meter) {
  meter.modbus.tsModules = {{100, 3, 4, 17}, {0x0200, 300, 2, 18}};
  meter.modbus.tuOutputs = {{10, 12, 21}, {11, 13, 21}};
  meter.modbus.tsInputs[3] = 0x0005;
}

class ModbusTest : public drvtest::TConfigLineTest {
 protected:
  ModbusTest() : TConfigLineTest(TLineKind::Pty) { Meter(StandardModules); }

  /// Scripts the meter's next answers to (class, operation, parameter) to carry these codes.
  void NextCodes(std::uint8_t protocolClass, std::uint8_t operation, std::uint8_t parameter,
                 std::deque<std::uint8_t> codes) {
    Meter([&](zovemu::TEmuMeterState& m) {
      m.modbus.nextCodes[{protocolClass, operation, parameter}] = codes;
    });
  }

  std::string text_;
};

// ---- Requests, captions and the success message --------------------------------------------------

struct TRequestCase {
  const char* name;
  std::function<int(TDrvZOVSC&, std::string&)> run;
  std::uint8_t protocolClass, object, operation, parameter;
  TEmuBytes data;
  QString caption;
};

TEST_F(ModbusTest, EveryOperationSendsItsPacketAndLogsItsCaption) {
  TModBusRTU_TSChParam ts;
  ts.Config.set_modules({TsModule(0x0102, 0x0304, 0x0506, 7)});
  TModBusRTU_TUChParam tu;
  tu.Config.set_modules({TuOutput(0x0A0B, 0x0C0D, 9), TuOutput(1, 2, 3)});
  zov_c::ts_external_config tsConfig;
  zov_c::tu_external_config tuConfig;
  zov_c::ts_external_state tsState;
  zov_c::tu_external_state tuState;
  std::uint16_t version = 0;
  const std::vector<TRequestCase> cases = {
      {"test version",
       [&](TDrvZOVSC& d, std::string& m) { return d.ReadDeviceTestVersion(Address, version, m); },
       9,
       73,
       1,
       2,
       {},
       "Запрос тестовой версии ПО устройства"},
      {"TS config read",
       [&](TDrvZOVSC& d, std::string& m) { return d.ReadModbusTsConfig(Address, tsConfig, m); },
       8,
       1,
       1,
       24,
       {},
       "Запрос конфигурации modbus ТС"},
      {"TS config write",
       [&](TDrvZOVSC& d, std::string& m) { return d.WriteModbusTsConfig(Address, ts, m); },
       8,
       1,
       2,
       24,
       {1, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 7},
       "Запись конфигурации ModbusRTU ТС"},
      {"TS read",
       [&](TDrvZOVSC& d, std::string& m) { return d.ReadModbusTs(Address, 3, tsState, m); },
       20,
       1,
       1,
       3,
       {},
       "Чтение ТС3"},
      {"TS read of number 300",
       [&](TDrvZOVSC& d, std::string& m) { return d.ReadModbusTs(Address, 300, tsState, m); },
       20,
       1,
       1,
       44,
       {},
       "Чтение ТС300"},
      {"TU config read",
       [&](TDrvZOVSC& d, std::string& m) { return d.ReadModbusTuConfig(Address, tuConfig, m); },
       8,
       1,
       1,
       25,
       {},
       "Запрос конфигуации modbus ТУ"},
      {"TU config write",
       [&](TDrvZOVSC& d, std::string& m) { return d.WriteModbusTuConfig(Address, tu, m); },
       8,
       1,
       2,
       25,
       {2, 0x0B, 0x0A, 0x0D, 0x0C, 9, 1, 0, 2, 0, 3},
       "Запись конфигурации ModbusRTU ТУ"},
      {"TU read",
       [&](TDrvZOVSC& d, std::string& m) { return d.ReadModbusTu(Address, 12, tuState, m); },
       20,
       1,
       2,
       12,
       {},
       "Чтение ТУ12"},
      {"TU on",
       [&](TDrvZOVSC& d, std::string& m) { return d.SwitchModbusTuOn(Address, 13, tuState, m); },
       20,
       1,
       3,
       13,
       {},
       "Включение ТУ13"},
      {"TU off",
       [&](TDrvZOVSC& d, std::string& m) { return d.SwitchModbusTuOff(Address, 13, tuState, m); },
       20,
       1,
       4,
       13,
       {},
       "Отключение ТУ13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Meter(StandardModules);
    Emu().ClearRequests();
    text_ = "прежний текст";
    EXPECT_EQ(c.run(Drv(), text_), 0);
    EXPECT_EQ(text_, Done);
    ASSERT_EQ(Emu().RequestCount(), 1u);
    const zovemu::TEmuFrame request = LastRequest();
    EXPECT_TRUE(request.crcOk) << request.error;
    EXPECT_EQ(request.raw, zovemu::EmuBuildPacketQuery(Address, c.protocolClass, c.object, c.operation,
                                                       c.parameter, c.data));
    EXPECT_TRUE(LogText().contains(c.caption));
  }
}

TEST_F(ModbusTest, TestVersionQueryIsTheDocumentedElevenBytes) {
  std::uint16_t version = 0;
  ASSERT_EQ(Drv().ReadDeviceTestVersion(Address, version, text_), 0);
  // The meter's version bytes 4 and 77: the first in the low byte.
  EXPECT_EQ(version, 4 + 77 * 256);
  TEmuBytes expected = {0x05, 0x00, 0x07, 0x60, 0x01, 0x09, 0x49, 0x01, 0x02};
  const std::uint16_t crc = zovemu::EmuCrc16(expected.data(), expected.size());
  expected.push_back(std::uint8_t(crc & 0xFF));
  expected.push_back(std::uint8_t(crc >> 8));
  EXPECT_EQ(LastRequest().raw, expected);
}

// ---- Configurations --------------------------------------------------------------------------------

TEST_F(ModbusTest, TsConfigurationsWriteAndReadBack) {
  for (const std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(144)}) {
    SCOPED_TRACE(n);
    TModBusRTU_TSChParam param;
    param.Config.set_modules(TsModules(n));
    ASSERT_EQ(Drv().WriteModbusTsConfig(Address, param, text_), 0);
    EXPECT_EQ(text_, Done);
    EXPECT_EQ(LastRequest().raw.size(), 12 + 7 * n);
    EXPECT_EQ(Meter().modbus.tsModules, AsStored(param.Config.modules()));
    zov_c::ts_external_config read;
    read.set_modules(TsModules(3));  // replaced, not appended to
    ASSERT_EQ(Drv().ReadModbusTsConfig(Address, read, text_), 0);
    EXPECT_EQ(read.modules(), param.Config.modules());
    EXPECT_EQ(read.count(), n);
  }
}

TEST_F(ModbusTest, TuConfigurationsWriteAndReadBack) {
  for (const std::size_t n : {std::size_t(1), std::size_t(202)}) {
    SCOPED_TRACE(n);
    TModBusRTU_TUChParam param;
    param.Config.set_modules(TuOutputs(n));
    ASSERT_EQ(Drv().WriteModbusTuConfig(Address, param, text_), 0);
    EXPECT_EQ(LastRequest().raw.size(), 12 + 5 * n);
    EXPECT_EQ(Meter().modbus.tuOutputs, AsStored(param.Config.modules()));
    zov_c::tu_external_config read;
    ASSERT_EQ(Drv().ReadModbusTuConfig(Address, read, text_), 0);
    EXPECT_EQ(read.modules(), param.Config.modules());
  }
}

TEST_F(ModbusTest, ConfigurationTooLongForOnePacketIsRefusedUnsent) {
  TModBusRTU_TSChParam ts;
  ts.Config.set_modules(TsModules(145));
  EXPECT_EQ(Drv().WriteModbusTsConfig(Address, ts, text_), 19);
  EXPECT_EQ(text_, "Слишком длинный пакет");
  TModBusRTU_TUChParam tu;
  tu.Config.set_modules(TuOutputs(203));
  text_.clear();
  EXPECT_EQ(Drv().WriteModbusTuConfig(Address, tu, text_), 19);
  EXPECT_EQ(text_, "Слишком длинный пакет");
  // More modules than the count byte can say are refused the same way.
  ts.Config.set_modules(TsModules(300));
  EXPECT_EQ(Drv().WriteModbusTsConfig(Address, ts, text_), 19);
  EXPECT_EQ(text_, "Слишком длинный пакет");
  EXPECT_EQ(Emu().RequestCount(), 0u);
  EXPECT_EQ(Meter().modbus.tsModules.size(), 2u);
  EXPECT_TRUE(LogText().contains("Запись конфигурации ModbusRTU ТУ: Слишком длинный пакет"));
}

// ---- States ----------------------------------------------------------------------------------------

TEST_F(ModbusTest, TsStateDecodesTheModulesReport) {
  zov_c::ts_external_state state;
  ASSERT_EQ(Drv().ReadModbusTs(Address, 3, state, text_), 0);
  EXPECT_EQ(state.address, 17);
  EXPECT_EQ(state.first_register, 100);
  EXPECT_EQ(state.first_number, 3);
  EXPECT_EQ(state.count, 4);
  EXPECT_EQ(state.state_bits, 0x0005);
  EXPECT_EQ(state.channel_state, 0);
  // The emulator's clock stands at 9.3.2024 12:00.
  EXPECT_EQ(state.time.Day(), 9);
  EXPECT_EQ(zov_c::ts_external_state_text(state), "ТС3 ТС5 ");
}

TEST_F(ModbusTest, StateListsReadEveryModuleInOrder) {
  TModBusRTU_TSChParam ts;
  ts.Config.set_modules({TsModule(100, 3, 4, 17), TsModule(0x0200, 300, 2, 18)});
  zov_c::ts_external_states tsStates;
  ASSERT_EQ(Drv().ReadModbusTsStates(Address, ts, tsStates, text_), 0);
  ASSERT_EQ(tsStates.size(), 2u);
  EXPECT_EQ(tsStates[0].address, 17);
  EXPECT_EQ(tsStates[1].address, 18);
  EXPECT_TRUE(LogText().contains("Запрос состояния modbus ТС300"));

  TModBusRTU_TUChParam tu;
  tu.Config.set_modules({TuOutput(10, 12, 21), TuOutput(11, 13, 21)});
  Meter([](zovemu::TEmuMeterState& m) { m.modbus.tuOn[13] = true; });
  zov_c::tu_external_states tuStates(5);  // resized to the configuration
  Emu().ClearRequests();
  ASSERT_EQ(Drv().ReadModbusTuStates(Address, tu, tuStates, text_), 0);
  ASSERT_EQ(tuStates.size(), 2u);
  EXPECT_EQ(zov_c::tu_external_state_text(tuStates[0]), "отключено");
  EXPECT_EQ(zov_c::tu_external_state_text(tuStates[1]), "включено");
  const auto requests = Emu().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].frame.parameter, 12);
  EXPECT_EQ(requests[1].frame.parameter, 13);
  EXPECT_TRUE(LogText().contains("Запрос состояния modbus ТУ13"));
}

TEST_F(ModbusTest, StateListStopsAtTheFirstFailureAndKeepsWhatItRead) {
  TModBusRTU_TSChParam ts;
  ts.Config.set_modules({TsModule(100, 3, 4, 17), TsModule(0x0200, 300, 2, 18), TsModule(1, 3, 1, 19)});
  NextCodes(20, 1, 44, {17});
  zov_c::ts_external_states states;
  EXPECT_EQ(Drv().ReadModbusTsStates(Address, ts, states, text_), 17);
  EXPECT_EQ(text_, "Нет ответа от конечного устройства");
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0].address, 17);
  EXPECT_TRUE(states[1].is_empty());
  EXPECT_TRUE(states[2].is_empty());
  EXPECT_EQ(zov_c::ts_external_state_text(states[2]), "неизвестно");
  EXPECT_EQ(Emu().RequestCount(), 2u);
  EXPECT_TRUE(LogText().contains("Результат выполнения команды: Нет ответа от конечного устройства"));
}

TEST_F(ModbusTest, EmptyConfigurationSendsNothingAndKeepsTheStates) {
  zov_c::ts_external_state kept;
  kept.address = 9;
  zov_c::ts_external_states tsStates{kept};
  EXPECT_EQ(Drv().ReadModbusTsStates(Address, TModBusRTU_TSChParam{}, tsStates, text_), 0);
  ASSERT_EQ(tsStates.size(), 1u);
  EXPECT_EQ(tsStates[0].address, 9);
  zov_c::tu_external_states tuStates(2);
  EXPECT_EQ(Drv().ReadModbusTuStates(Address, TModBusRTU_TUChParam{}, tuStates, text_), 0);
  EXPECT_EQ(tuStates.size(), 2u);
  EXPECT_EQ(Emu().RequestCount(), 0u);
}

TEST_F(ModbusTest, OutputsSwitchOnAndOff) {
  zov_c::tu_external_state state;
  ASSERT_EQ(Drv().SwitchModbusTuOn(Address, 12, state, text_), 0);
  EXPECT_NE(state.output_state, 0);
  EXPECT_TRUE(Meter().modbus.tuOn[12]);
  ASSERT_EQ(Drv().ReadModbusTu(Address, 12, state, text_), 0);
  EXPECT_EQ(zov_c::tu_external_state_text(state), "включено");
  ASSERT_EQ(Drv().SwitchModbusTuOff(Address, 12, state, text_), 0);
  EXPECT_EQ(state.output_state, 0);
  EXPECT_EQ(zov_c::tu_external_state_text(state), "отключено");
  EXPECT_FALSE(Meter().modbus.tuOn[12]);
  EXPECT_EQ(Meter().modbus.switchCommands, 2);
}

// ---- Result codes and unusable answers -------------------------------------------------------------

struct TCodeCase {
  const char* name;
  std::uint8_t code;
  int result;
  std::string text;
};

TEST_F(ModbusTest, AnswerResultCodesAreReturnedWithTheirTextsAndTheStateUntouched) {
  const std::vector<TCodeCase> cases = {
      {"TU failure", 13, 13, "Ошибка при выполнении команды ТУ"},
      {"no answer from the module", 17, 17, "Нет ответа от конечного устройства"},
      {"unknown code", 30, 30, "<Неизвестный результат команды>"},
      {"code read as a signed byte", 200, -56, "<Неизвестный результат команды>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NextCodes(20, 3, 12, {c.code});
    zov_c::tu_external_state state;
    state.output_state = 7;
    EXPECT_EQ(Drv().SwitchModbusTuOn(Address, 12, state, text_), c.result);
    EXPECT_EQ(text_, c.text);
    EXPECT_EQ(state.output_state, 7);
    EXPECT_FALSE(Meter().modbus.tuOn[12]);
    EXPECT_TRUE(LogText().contains(QStringLiteral("Результат выполнения команды: ") +
                                   QString::fromStdString(c.text)));
  }
}

TEST_F(ModbusTest, ResultFiveOnEveryAttemptGives19) {
  NextCodes(8, 1, 24, {5, 5});
  zov_c::ts_external_config config;
  config.set_modules(TsModules(1));
  text_ = "прежний текст";
  EXPECT_EQ(Drv().ReadModbusTsConfig(Address, config, text_), 19);
  EXPECT_EQ(Emu().RequestCount(), 2u);  // the raw transaction repeats it on every attempt
  EXPECT_EQ(config.modules(), TsModules(1));
  EXPECT_EQ(text_, "прежний текст");  // every attempt failed: the raw transaction left it as it was
}

TEST_F(ModbusTest, ResultFiveOnceIsRepeatedAndThenSucceeds) {
  NextCodes(8, 1, 24, {5});
  zov_c::ts_external_config config;
  EXPECT_EQ(Drv().ReadModbusTsConfig(Address, config, text_), 0);
  EXPECT_EQ(config.modules().size(), 2u);
  EXPECT_EQ(Emu().RequestCount(), 2u);
}

struct TUnusableCase {
  const char* name;
  zovemu::TEmuReply reply;
  std::string text;
};

TEST_F(ModbusTest, UnusableAnswersGive19WithThePacketLayersText) {
  const std::vector<TUnusableCase> cases = {
      {"answer of another object", zovemu::TEmuReply::Meter().WithFault(zovemu::TEmuFault::WrongEcho, 6),
       "Неожиданные данные"},
      {"answer of another operation", zovemu::TEmuReply::Meter().WithFault(zovemu::TEmuFault::WrongEcho, 7),
       "Неожиданные данные"},
      {"not marked as an answer", zovemu::TEmuReply::Meter().WithFault(zovemu::TEmuFault::AnswerFlagClear),
       "Неверный формат сообщения"},
      {"state too short", zovemu::TEmuReply::Answer(0, {1, 2, 3, 4}), "Неверный формат сообщения"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Emu().ClearRules();
    Emu().ClearRequests();
    Emu().AddRule(zovemu::TEmuMatch::Op(20, 1, 2), {c.reply}, true);
    zov_c::tu_external_state state;
    state.output_state = 7;
    EXPECT_EQ(Drv().ReadModbusTu(Address, 12, state, text_), 19);
    EXPECT_EQ(text_, c.text);
    EXPECT_EQ(state.output_state, 7);
    EXPECT_EQ(Emu().RequestCount(), 1u);  // a refused answer is not asked again
  }
}

TEST_F(ModbusTest, SilentMeterGives19AfterEveryAttempt) {
  Drv().Timeout = 200;
  Emu().AddRule(zovemu::TEmuMatch::Op(8, 1, 1), {zovemu::TEmuReply::Silence()}, true);
  zov_c::ts_external_config config;
  config.set_modules(TsModules(1));
  EXPECT_EQ(Drv().ReadModbusTsConfig(Address, config, text_), 19);
  EXPECT_EQ(config.modules().size(), 1u);
  EXPECT_EQ(Emu().RequestCount(), 2u);
  EXPECT_EQ(drvtest::CountOf(AllLogBytes(), QStringLiteral("Нет ответа.")), 2);
}

// ---- The same requests over each line ----------------------------------------------------------------

class ModbusLines : public drvtest::TConfigLinesTest {};

TEST_P(ModbusLines, ConfigurationStatesAndSwitching) {
  Meter(StandardModules);
  std::string text;
  std::uint16_t version = 0;
  ASSERT_EQ(Drv().ReadDeviceTestVersion(Address, version, text), 0) << text;
  EXPECT_EQ(version, 4 + 77 * 256);

  TModBusRTU_TSChParam ts;
  ts.Config.set_modules({TsModule(100, 3, 4, 17), TsModule(7, 8, 2, 9)});
  ASSERT_EQ(Drv().WriteModbusTsConfig(Address, ts, text), 0) << text;
  zov_c::ts_external_config tsRead;
  ASSERT_EQ(Drv().ReadModbusTsConfig(Address, tsRead, text), 0) << text;
  EXPECT_EQ(tsRead.modules(), ts.Config.modules());
  zov_c::ts_external_states states;
  ASSERT_EQ(Drv().ReadModbusTsStates(Address, ts, states, text), 0) << text;
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].state_bits, 0x0005);

  TModBusRTU_TUChParam tu;
  tu.Config.set_modules(TuOutputs(202));
  ASSERT_EQ(Drv().WriteModbusTuConfig(Address, tu, text), 0) << text;
  zov_c::tu_external_config tuRead;
  ASSERT_EQ(Drv().ReadModbusTuConfig(Address, tuRead, text), 0) << text;
  EXPECT_EQ(tuRead.modules(), tu.Config.modules());
  zov_c::tu_external_state state;
  ASSERT_EQ(Drv().SwitchModbusTuOn(Address, 12, state, text), 0) << text;
  EXPECT_EQ(zov_c::tu_external_state_text(state), "включено");
  for (const zovemu::TEmuRecord& record : Emu().Requests()) {
    EXPECT_TRUE(record.frame.packet);
    EXPECT_EQ(record.frame.flags, 0);  // queries keep flags 0 and their whole-packet CRC on every line
    EXPECT_TRUE(record.frame.crcOk) << record.frame.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ModbusLines, ::testing::Values(TLineKind::Pty, TLineKind::Tcp),
                         drvtest::LineKindName);
// Behind a CAN converter the raw transaction must check a packet answer over the whole packet and
// mark it as an answer (the converter passes flags 2 only); enabled once it does.
INSTANTIATE_TEST_SUITE_P(CanLine, ModbusLines, ::testing::Values(TLineKind::Can),
                         drvtest::LineKindName);

// ---- Decoding without a line ---------------------------------------------------------------------------

TEST(ModbusAnswers, ResultCodesAndVersionWord) {
  EXPECT_EQ(ModbusResultCode(0), 0);
  EXPECT_EQ(ModbusResultCode(17), 17);
  EXPECT_EQ(ModbusResultCode(0xFF), -1);
  EXPECT_EQ(TestVersionWord(zov_c::version{4, 77}), 0x4D04);
  EXPECT_EQ(ModbusCaption("Чтение ТУ", 65535), QStringLiteral("Чтение ТУ65535"));
}

TEST(ModbusAnswers, DecodeSaysWhetherThePacketParsed) {
  zov_c::device_test_version_answer answer;
  std::string message;
  int result = 0;
  EXPECT_FALSE(DecodeModbusAnswer(std::string("\x05\x01", 2), answer, message, result));
  EXPECT_FALSE(message.empty());
  // An answer with result code 6 and no data parses.
  TEmuBytes bytes = zovemu::EmuBuildAnswer(5, 1, 4, 9, 73, 1, 6, {}, false);
  ASSERT_TRUE(DecodeModbusAnswer(std::string(bytes.begin(), bytes.end()), answer, message, result));
  EXPECT_EQ(result, 6);
  EXPECT_EQ(message, "Нет запрашиваемых данных");
}

}  // namespace

}  // namespace drvzovsc_modbustest
