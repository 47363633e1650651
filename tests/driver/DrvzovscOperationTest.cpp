// The two checks every driver operation shares: the answer code of a write and a 6-byte date and
// time in an answer.

#include <gtest/gtest.h>

#include "driver/Drvzovsc.h"
#include "platform/DateTime.h"
#include "support/TestEnvironment.h"

namespace drvzovscoperationtest {

namespace {

/// An answer frame with the code and data; CRC and length word are not looked at by these checks.
QByteArray Answer(std::uint8_t code, const QByteArray& data) {
  QByteArray frame(9, '\0');
  frame[1] = 1;
  frame[8] = static_cast<char>(code);
  return frame + data + QByteArray(2, '\0');
}

struct TWriteCase {
  const char* name;
  std::uint8_t code;
  int result;
  QString message;
};
void PrintTo(const TWriteCase& c, std::ostream* out) {
  *out << c.name;
}

class WriteResult : public ::testing::TestWithParam<TWriteCase> {
 protected:
  zovtest::TFreshHome home_;
  TDrvZOVSC driver_;
};

TEST_P(WriteResult, AppendsTheOutcome) {
  QString message = QStringLiteral("Установка часового пояса");
  const QByteArray answer = Answer(GetParam().code, {});
  EXPECT_EQ(driver_.CheckWriteResult(message, answer, static_cast<int>(answer.size())), GetParam().result);
  EXPECT_EQ(message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, WriteResult,
    ::testing::Values(
        TWriteCase{"Accepted", 0, 0, QStringLiteral("Установка часового пояса. Операция успешно завершена!")},
        TWriteCase{"Refused", 3, 15,
                   QStringLiteral("Установка часового пояса. Операция завершила\u0063ь кодом ошибки 3")}),
    [](const auto& info) { return std::string(info.param.name); });

struct TTimeCase {
  const char* name;
  QByteArray data;
  int result;
  QString message;
};
void PrintTo(const TTimeCase& c, std::ostream* out) {
  *out << c.name;
}

class Time6Field : public ::testing::TestWithParam<TTimeCase> {
 protected:
  zovtest::TFreshHome home_;
  TDrvZOVSC driver_;
};

TEST_P(Time6Field, DecodesOrRefuses) {
  const TTimeCase& c = GetParam();
  QString message = QStringLiteral("времени");
  TDateTime value = -1;
  const QByteArray answer = Answer(0, c.data);
  EXPECT_EQ(driver_.DecodeTime6Field(message, answer, value, static_cast<int>(answer.size())), c.result);
  EXPECT_EQ(message, c.message);
  if (c.result == 0)
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), value),
              QStringLiteral("09.03.2024 13:45:07"));
  else
    EXPECT_EQ(value, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Time6Field,
    ::testing::Values(
        TTimeCase{"Valid", QByteArray("\x07\x2D\x0D\x09\x03\x18", 6), 0,
                  QStringLiteral("времени Г.М.Д Ч:М:С  24.3.9 13:45:7")},
        TTimeCase{"Month13", QByteArray("\x07\x2D\x0D\x09\x0D\x18", 6), 16,
                  QStringLiteral("Неверно задано дата или время времени Г.М.Д Ч:М:С  24.13.9 13:45:7")},
        TTimeCase{"OneByteTooMany", QByteArray("\x07\x2D\x0D\x09\x03\x18\x00", 7), 19,
                  QStringLiteral("Длина поля времени не равна 6")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace drvzovscoperationtest
