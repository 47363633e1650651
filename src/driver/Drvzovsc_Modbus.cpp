// Modbus RTU TS/TU modules and the test software version: typed zov_c packets carried by the raw
// transaction, which adds the line's framing and returns the unwrapped answer packet.

#include "driver/Drvzovsc.h"
#include "driver/ModbusAnswers.h"
#include "protocol/MeterFrame.h"

namespace {

QString Caption(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace

bool TDrvZOVSC::CheckZovResult(const zov_c::TAnswerHead& head, std::string& message) {
  message = zov_c::command_result_text(head.result);
  if (head.result == 0) return true;
  log_.WriteEntry(QStringLiteral("Результат выполнения команды: ") + QString::fromStdString(message));
  return false;
}

template <class Query, class Answer>
int TDrvZOVSC::ModbusExchange(std::uint8_t address, const std::function<void(Query&)>& fill,
                              const QString& caption, Answer& answer, std::string& message) {
  std::string packet;
  try {
    Query query(address);
    if (fill) fill(query);
    packet = zov_c::packet_to_string(query);
  } catch (const zov_c::EZOVProto& e) {
    // A module list longer than one packet can carry: sending part of it would leave the meter
    // polling another configuration than the one the user sees.
    message = e.what();
    log_.WriteError(caption + QStringLiteral(": ") + QString::fromStdString(message));
    return drv_result::Failure;
  }
  // A meter behind a GPRS server port is found by its address; only address 0 is meant for the
  // newest connection alone.
  const std::string reply = TransactRaw(address != 0, packet, caption, message);
  if (reply.empty()) return drv_result::Failure;
  int result = 0;
  if (!DecodeModbusAnswer(reply, answer, message, result)) {
    log_.WriteError(QString::fromStdString(message));
    return drv_result::Failure;
  }
  return CheckZovResult(answer.answer, message) ? 0 : result;
}

template <class Query, class Answer, class State>
int TDrvZOVSC::ModbusModuleRequest(std::uint8_t address, std::uint16_t number, const QString& caption,
                                   State& state, std::string& message) {
  Answer answer;
  const std::function<void(Query&)> fill = [number](Query& query) {
    // The state records number modules with one byte, so the meter knows them by the low byte.
    query.command.parameter = static_cast<std::uint8_t>(number & 0xFF);
  };
  const int result = ModbusExchange<Query>(address, fill, caption, answer, message);
  if (result == 0) state = answer.data;
  return result;
}

template <class Query, class Answer, class Config, class States>
int TDrvZOVSC::ReadModbusStates(std::uint8_t address, const Config& config, const char* caption,
                                States& states, std::string& message) {
  const auto& modules = config.modules();
  if (modules.empty()) return drv_result::Ok;
  states.assign(modules.size(), typename States::value_type{});
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const std::uint16_t number = modules[i].get_number();
    const int result = ModbusModuleRequest<Query, Answer>(address, number, ModbusCaption(caption, number),
                                                          states[i], message);
    if (result != 0) return result;
  }
  return drv_result::Ok;
}

int TDrvZOVSC::ReadDeviceTestVersion(std::uint8_t address, std::uint16_t& version, std::string& message) {
  zov_c::device_test_version_answer answer;
  const int result = ModbusExchange<zov_c::device_test_version_query>(
      address, {}, Caption("Запрос тестовой версии ПО устройства"), answer, message);
  if (result == 0) version = TestVersionWord(answer.data);
  return result;
}

int TDrvZOVSC::ReadModbusTsConfig(std::uint8_t address, zov_c::ts_external_config& config,
                                  std::string& message) {
  zov_c::external_ts_config_answer answer;
  const int result = ModbusExchange<zov_c::external_ts_config_query>(
      address, {}, Caption("Запрос конфигурации modbus ТС"), answer, message);
  if (result == 0) config.set_modules(answer.data.modules());
  return result;
}

int TDrvZOVSC::WriteModbusTsConfig(std::uint8_t address, const TModBusRTU_TSChParam& param,
                                   std::string& message) {
  zov_c::set_external_config_answer answer;
  const std::function<void(zov_c::set_external_ts_config_query&)> fill = [&param](auto& query) {
    query.command.data.set_modules(param.Config.modules());
  };
  return ModbusExchange(address, fill, Caption("Запись конфигурации ModbusRTU ТС"), answer, message);
}

int TDrvZOVSC::ReadModbusTsStates(std::uint8_t address, const TModBusRTU_TSChParam& param,
                                  zov_c::ts_external_states& states, std::string& message) {
  return ReadModbusStates<zov_c::external_ts_state_query, zov_c::external_ts_state_answer>(
      address, param.Config, "Запрос состояния modbus ТС", states, message);
}

int TDrvZOVSC::ReadModbusTs(std::uint8_t address, std::uint16_t number, zov_c::ts_external_state& state,
                            std::string& message) {
  return ModbusModuleRequest<zov_c::external_ts_state_query, zov_c::external_ts_state_answer>(
      address, number, ModbusCaption("Чтение ТС", number), state, message);
}

int TDrvZOVSC::ReadModbusTuConfig(std::uint8_t address, zov_c::tu_external_config& config,
                                  std::string& message) {
  zov_c::external_tu_config_answer answer;
  const int result = ModbusExchange<zov_c::external_tu_config_query>(
      address, {}, Caption("Запрос конфигуации modbus ТУ"), answer, message);
  if (result == 0) config.set_modules(answer.data.modules());
  return result;
}

int TDrvZOVSC::WriteModbusTuConfig(std::uint8_t address, const TModBusRTU_TUChParam& param,
                                   std::string& message) {
  zov_c::set_external_config_answer answer;
  const std::function<void(zov_c::set_external_tu_config_query&)> fill = [&param](auto& query) {
    query.command.data.set_modules(param.Config.modules());
  };
  return ModbusExchange(address, fill, Caption("Запись конфигурации ModbusRTU ТУ"), answer, message);
}

int TDrvZOVSC::ReadModbusTuStates(std::uint8_t address, const TModBusRTU_TUChParam& param,
                                  zov_c::tu_external_states& states, std::string& message) {
  return ReadModbusStates<zov_c::external_tu_state_query, zov_c::external_tu_state_answer>(
      address, param.Config, "Запрос состояния modbus ТУ", states, message);
}

int TDrvZOVSC::ReadModbusTu(std::uint8_t address, std::uint16_t number, zov_c::tu_external_state& state,
                            std::string& message) {
  return ModbusModuleRequest<zov_c::external_tu_state_query, zov_c::external_tu_state_answer>(
      address, number, ModbusCaption("Чтение ТУ", number), state, message);
}

int TDrvZOVSC::SwitchModbusTuOn(std::uint8_t address, std::uint16_t number, zov_c::tu_external_state& state,
                                std::string& message) {
  return ModbusModuleRequest<zov_c::switch_tu_on_query, zov_c::switch_tu_on_answer>(
      address, number, ModbusCaption("Включение ТУ", number), state, message);
}

int TDrvZOVSC::SwitchModbusTuOff(std::uint8_t address, std::uint16_t number, zov_c::tu_external_state& state,
                                 std::string& message) {
  return ModbusModuleRequest<zov_c::switch_tu_off_query, zov_c::switch_tu_off_answer>(
      address, number, ModbusCaption("Отключение ТУ", number), state, message);
}
