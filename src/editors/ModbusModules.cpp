#include "editors/ModbusModules.h"

#include <algorithm>

#include "protocol/ZovTsTuText.h"

namespace {

template <class Module>
bool SameModules(const std::vector<Module>& stored, const std::vector<Module>& modules) {
  return std::equal(stored.begin(), stored.end(), modules.begin(), modules.end(), [](const Module& a, const Module& b) {
    return a.get_register() == b.get_register() && a.get_number() == b.get_number();
  });
}

/// The state text at `i`, or the text of an empty record where no state was kept.
template <class State>
QString StateText(const std::vector<State>& states, std::size_t i, std::string (*text)(const State&)) {
  return QString::fromStdString(text(i < states.size() ? states[i] : State{}));
}

std::uint16_t Cell16(const TModbusRow& row, TModbusModuleModel::TField field) {
  const std::optional<int>& cell = row.Cells[static_cast<std::size_t>(field)];
  return cell ? static_cast<std::uint16_t>(*cell) : 0;
}

}  // namespace

bool SameTsModules(const zov_c::ts_external_config& config, const TTsModuleList& modules) {
  return SameModules(config.modules(), modules);
}

bool SameTuModules(const zov_c::tu_external_config& config, const TTuModuleList& modules) {
  return SameModules(config.modules(), modules);
}

std::vector<TModbusRow> TsRows(const zov_c::ts_external_config& config, const zov_c::ts_external_states& states) {
  std::vector<TModbusRow> rows;
  for (std::size_t i = 0; i < config.modules().size(); ++i) {
    const zov_c::ts_module_config& m = config.modules()[i];
    rows.push_back({{m.get_address(), m.get_register(), m.get_count(), m.get_number()},
                    StateText(states, i, &zov_c::ts_external_state_text)});
  }
  return rows;
}

std::vector<TModbusRow> TuRows(const zov_c::tu_external_config& config, const zov_c::tu_external_states& states) {
  std::vector<TModbusRow> rows;
  for (std::size_t i = 0; i < config.modules().size(); ++i) {
    const zov_c::tu_module_config& m = config.modules()[i];
    rows.push_back({{m.get_address(), m.get_register(), std::nullopt, m.get_number()},
                    StateText(states, i, &zov_c::tu_external_state_text)});
  }
  return rows;
}

TTsModuleList TsModulesOf(const std::vector<TModbusRow>& rows, std::size_t limit) {
  using F = TModbusModuleModel::TField;
  TTsModuleList modules;
  for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
    zov_c::ts_module_config m;
    m.set_address(static_cast<std::uint8_t>(Cell16(rows[i], F::fdAddress)));
    m.set_register(Cell16(rows[i], F::fdRegister));
    m.set_count(Cell16(rows[i], F::fdCount));
    m.set_number(Cell16(rows[i], F::fdNumber));
    modules.push_back(m);
  }
  return modules;
}

TTuModuleList TuModulesOf(const std::vector<TModbusRow>& rows, std::size_t limit) {
  using F = TModbusModuleModel::TField;
  TTuModuleList modules;
  for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
    zov_c::tu_module_config m;
    m.set_address(static_cast<std::uint8_t>(Cell16(rows[i], F::fdAddress)));
    m.set_register(Cell16(rows[i], F::fdRegister));
    m.set_number(Cell16(rows[i], F::fdNumber));
    modules.push_back(m);
  }
  return modules;
}
