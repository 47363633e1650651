#pragma once
// Texts of the result codes that zov_c packet answers carry.

#include <string>

namespace zov_c {

/// The text of a packet answer's result code 0..17; 14, 15 and 16 have the empty text and any
/// code above 17 gives "<Неизвестный результат команды>".
const std::string& command_result_text(unsigned code);

}  // namespace zov_c
