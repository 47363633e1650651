#pragma once
// Runs a test once with "." and once with "," as the program-wide decimal separator and puts the
// separator back afterwards, so no test leaks its choice into the next one.

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "platform/NumberText.h"

class TDecimalSeparatorTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    saved_ = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(GetParam()));
  }
  void TearDown() override { SetDecimalSeparator(saved_); }

  /// A reference text written with "." as decimal and "," as thousands separator, in the separators in force.
  static QString Localized(const char* dotText) {
    QString text = QString::fromUtf8(dotText);
    for (QChar& c : text) {
      if (c == QLatin1Char('.'))
        c = DecimalSeparator();
      else if (c == QLatin1Char(','))
        c = ThousandSeparator();
    }
    return text;
  }

 private:
  QChar saved_;
};

/// Readable failure output for texts.
inline std::string Str(const QString& text) {
  return text.toStdString();
}

/// Instantiates a suite derived from TDecimalSeparatorTest for both separators.
#define ZOV_ON_BOTH_SEPARATORS(Suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(BothSeparators, Suite, ::testing::Values('.', ','),          \
                           [](const ::testing::TestParamInfo<char>& info) {             \
                             return std::string(info.param == '.' ? "Point" : "Comma"); \
                           })
