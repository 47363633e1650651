// The number is pasted into "ATD" + number + "\r\n": anything that could end the command or
// start another one must be refused, every character of a real dial string let through.
#include <gtest/gtest.h>

#include "driver/PhoneNumber.h"

namespace phonenumbertest {

namespace {

TEST(PhoneNumber, DialStringCharacters) {
  const struct {
    QString number;
    bool safe;
  } cases[] = {
      {"", true},
      {"1234", true},
      {"+7 (912) 345-67-89", true},
      {"1234;", true},          // voice call, the wake-up call's form
      {"*99#", true},           // service codes
      {"9W,,1234!@", true},     // wait for dial tone, pauses, flash, quiet answer
      {"P1234", true},          // pulse dialling
      {"t1234w5p6", true},      // modifiers in lower case
      {"1234\r", false},        // CR ends the command early
      {"1234\nATZ", false},     // LF
      {"1234\r\nAT&F", false},  // a second command
      {"AT", false},            // letters beyond the modifiers
      {"1234;ATH", false},
      {"12\t34", false},  // tab
      {"12[34]", false},  // only round brackets
      {"12.34", false},
      {QString::fromUtf8("12З4"), false},    // a Cyrillic letter that looks like a digit
      {QString(QChar(0)) + "1", false},      // NUL
      {QString::fromUtf8("１２３"), false},  // full-width digits are not ASCII digits
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafePhoneNumber(c.number), c.safe) << c.number.toStdString();
}

}  // namespace

}  // namespace phonenumbertest
