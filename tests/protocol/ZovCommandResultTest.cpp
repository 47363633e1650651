#include <gtest/gtest.h>

#include "protocol/ZovCommandResult.h"

namespace zovcommandresulttest {

namespace {

TEST(ZovCommandResult, TextsAtTheEdgesOfTheTable) {
  const struct {
    unsigned code;
    const char* text;
  } cases[] = {
      {0, "Команда выполнена"},
      {3, "Не открыт сеанс связи"},
      {13, "Ошибка при выполнении команды ТУ"},
      {14, ""},
      {16, ""},
      {17, "Нет ответа от конечного устройства"},
      {18, "<Неизвестный результат команды>"},
      {200, "<Неизвестный результат команды>"},
  };
  for (const auto& c : cases) EXPECT_EQ(zov_c::command_result_text(c.code), c.text) << c.code;
}

}  // namespace

}  // namespace zovcommandresulttest
