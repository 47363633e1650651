#pragma once
// What the Modbus TS/TU operations take from a zov_c answer packet beyond the packet layer's own
// parsing: the operation's result for the answer's result code, the test software version as one
// word, and the logged captions. No I/O here, so tests and fuzzing reach it without a line.

#include <QString>
#include <cstdint>
#include <string>

#include "protocol/ZovCommandResult.h"
#include "protocol/ZovPackets.h"

/// The operation's result for a packet's result code: the byte read as a signed 8-bit number, as
/// callers compare it with the driver's codes (0 done, 13 TU failure, 17 no answer from the module).
int ModbusResultCode(std::uint8_t result);

/// The test software version as one word: the first byte low, the second high.
std::uint16_t TestVersionWord(const zov_c::version& version);

/// A logged caption followed directly by the unsigned module number ("Чтение ТУ" and 12 give
/// "Чтение ТУ12").
QString ModbusCaption(const char* text, std::uint16_t number);

/// Parses an answer packet into `answer` and reports what it says: false with the packet layer's
/// text in `message` when it does not parse; true with the result code's text in `message` and
/// the operation's result in `result` when it does.
template <class Answer>
bool DecodeModbusAnswer(const std::string& packet, Answer& answer, std::string& message, int& result) {
  if (!zov_c::try_string_to_packet(packet, answer, message)) return false;
  message = zov_c::command_result_text(answer.answer.result);
  result = ModbusResultCode(answer.answer.result);
  return true;
}
