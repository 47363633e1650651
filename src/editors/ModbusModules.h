#pragma once
// The Modbus RTU module lists as the parameter dialog's tables show them, and the comparison that
// tells whether the table's rows differ from the meter's stored list.

#include <optional>
#include <vector>

#include "editors/ModbusModuleGrid.h"
#include "protocol/ZovTsTuConfig.h"
#include "protocol/ZovTsTuState.h"

using TTsModuleList = std::vector<zov_c::ts_module_config>;
using TTuModuleList = std::vector<zov_c::tu_module_config>;

/// True when both lists have as many entries and each pair has the same register and number; the
/// Modbus address and the TS count are not compared.
bool SameTsModules(const zov_c::ts_external_config& config, const TTsModuleList& modules);
bool SameTuModules(const zov_c::tu_external_config& config, const TTuModuleList& modules);

/// The table rows of a list, each with the state text of the record at its position ("неизвестно"
/// where the list of states is shorter).
std::vector<TModbusRow> TsRows(const zov_c::ts_external_config& config, const zov_c::ts_external_states& states);
std::vector<TModbusRow> TuRows(const zov_c::tu_external_config& config, const zov_c::tu_external_states& states);

/// The first `limit` rows as entries; an empty cell gives 0, the address keeps its low byte.
TTsModuleList TsModulesOf(const std::vector<TModbusRow>& rows, std::size_t limit);
TTuModuleList TuModulesOf(const std::vector<TModbusRow>& rows, std::size_t limit);

/// The states for a new module list: a module unchanged at its position keeps its state, every
/// other gets an empty record (read as "неизвестно"), one per module.
template <class Module, class State>
std::vector<State> StatesForNewList(const std::vector<Module>& old, const std::vector<State>& states,
                                    const std::vector<Module>& modules) {
  std::vector<State> result(modules.size());
  for (std::size_t i = 0; i < modules.size() && i < old.size() && i < states.size(); ++i)
    if (old[i].get_register() == modules[i].get_register() && old[i].get_number() == modules[i].get_number())
      result[i] = states[i];
  return result;
}
