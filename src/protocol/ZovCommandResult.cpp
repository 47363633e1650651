#include "protocol/ZovCommandResult.h"

#include <array>

namespace zov_c {

namespace {

const std::array<std::string, 18> kResultTexts = {
    "Команда выполнена",
    "Неизвестная команда или параметр",
    "Недостаточный уровень доступа для выполнения команды",
    "Не открыт сеанс связи",
    "Счетчик неисправен",
    "Ошибка в CRC",
    "Нет запрашиваемых данных",
    "Превышен лимит корректировок времени в сутки",
    "Неожидаемый номер сегмента",
    "Команда не поддерживается счетчиком",
    "Ошибка CRC часового среза",
    "Ошибка в формате данных команды",
    "Защищенный диапазон от корректировок времени",
    "Ошибка при выполнении команды ТУ",
    "",
    "",
    "",
    "Нет ответа от конечного устройства",
};

const std::string kUnknownResult = "<Неизвестный результат команды>";

}  // namespace

const std::string& command_result_text(unsigned code) {
  return code < kResultTexts.size() ? kResultTexts[code] : kUnknownResult;
}

}  // namespace zov_c
