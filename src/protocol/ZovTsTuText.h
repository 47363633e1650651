#pragma once
// Texts of the Modbus RTU module records: the "Состояние" cells of the module grids, the journal
// lines of TS states and TU events, the channel code and channel state texts, the version text.
// All texts are UTF-8 and every number is written in decimal whatever the stream's flags say.
//
// TS numbers in a state are 8 bits wide. For a module whose numbering runs past 255 the input
// list stops at the wrap, because the wrapped numbers would fall below the module's first number.

#include <cstdint>
#include <ostream>
#include <string>

#include "protocol/ZovTsTuState.h"

namespace zov_c {

/// The grid text of a TS module: "неизвестно", the channel state text, "ТСn " per input that is on,
/// or "все ТС отключены".
std::string ts_external_state_text(const ts_external_state& state);
/// The grid text of a TU output: "неизвестно", "включено"/"отключено", or the channel state text.
std::string tu_external_state_text(const tu_external_state& state);

/// The journal line of a TS module state.
void write_ts_external_state(std::ostream& os, const ts_external_state& state);
/// The journal line of a TU command event.
void write_tu_external_event(std::ostream& os, const tu_external_event& event);

/// The interface a TU command came from ("Оптопорт" .. "GSM", or "Неизвестный код канала = N").
void write_channel_code(std::ostream& os, std::uint8_t code);
/// "норма", "нет ответа" or "неизвестное состояние = N".
void write_channel_state(std::ostream& os, std::uint8_t state);
/// "first.second", both bytes in decimal.
void write_version_text(std::ostream& os, const version& v);

}  // namespace zov_c
