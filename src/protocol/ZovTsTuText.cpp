#include "protocol/ZovTsTuText.h"

#include <array>
#include <sstream>

namespace zov_c {

namespace {

const std::array<const char*, 7> kChannelNames = {"Оптопорт", "RS-485-1", "RS-485-2", "CAN",
                                                  "Ethernet", "Zigbee",   "GSM"};

void write_number(std::ostream& os, unsigned value) {
  os << std::to_string(value);
}

// "ТСn " for every input that is on, in input order. Only the inputs up to the 8-bit wrap are
// listed: past it the numbers would restart below the first one.
void write_inputs_on(std::ostream& os, const ts_external_state& state) {
  for (unsigned i = 0; i < state.count; ++i) {
    const auto number = static_cast<std::uint8_t>(state.first_number + i);
    if (number < state.first_number) break;
    if (state.is_on(number)) {
      os << "ТС";
      write_number(os, number);
      os << ' ';
    }
  }
}

}  // namespace

void write_channel_code(std::ostream& os, std::uint8_t code) {
  if (code < kChannelNames.size()) {
    os << kChannelNames[code];
  } else {
    os << "Неизвестный код канала = ";
    write_number(os, code);
  }
}

void write_channel_state(std::ostream& os, std::uint8_t state) {
  switch (state) {
    case 0:
      os << "норма";
      break;
    case 1:
      os << "нет ответа";
      break;
    default:
      os << "неизвестное состояние = ";
      write_number(os, state);
  }
}

void write_version_text(std::ostream& os, const version& v) {
  write_number(os, v.first);
  os << '.';
  write_number(os, v.second);
}

std::string ts_external_state_text(const ts_external_state& state) {
  if (state.is_empty()) return "неизвестно";
  std::ostringstream os;
  if (state.channel_state != 0)
    write_channel_state(os, state.channel_state);
  else if (state.state_bits != 0)
    write_inputs_on(os, state);
  else
    os << "все ТС отключены";
  return os.str();
}

std::string tu_external_state_text(const tu_external_state& state) {
  if (state.is_empty()) return "неизвестно";
  if (state.channel_state == 0) return state.output_state != 0 ? "включено" : "отключено";
  std::ostringstream os;
  write_channel_state(os, state.channel_state);
  return os.str();
}

void write_ts_external_state(std::ostream& os, const ts_external_state& state) {
  os << "Метка времени: ";
  IecTimeToStream(os, state.time);
  os << ", адрес модуля ТС: ";
  write_number(os, state.address);
  os << ", первый регистр: ";
  write_number(os, state.first_register);
  os << ", ";
  if (state.channel_state != 0) {
    os << "состояние канала: ";
  } else {
    if (state.state_bits != 0)
      write_inputs_on(os, state);
    else
      os << "все ТС отключены";
    os << ", состояние канала: ";
  }
  write_channel_state(os, state.channel_state);
}

void write_tu_external_event(std::ostream& os, const tu_external_event& event) {
  os << "Метка времени: ";
  IecTimeToStream(os, event.time);
  os << ", адрес модуля ТУ: ";
  write_number(os, event.address);
  os << ", регистр: ";
  write_number(os, event.register_number);
  os << ", ТУ";
  write_number(os, event.tu_number);
  os << '=' << (event.output_state != 0 ? '1' : '0');
  os << ", источник команды: ";
  write_channel_code(os, event.source);
  os << ", состояние канала: ";
  write_channel_state(os, event.channel_state);
}

}  // namespace zov_c
