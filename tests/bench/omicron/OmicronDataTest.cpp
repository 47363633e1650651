// The script's protocol data and instrument settings: methodology, document, registration number,
// expected duration (the progress window's maximum) and the clock-test relay board of Q92 meters.
#include <gtest/gtest.h>

#include <limits>

#include "OmicronPulseKit.h"

namespace omicrondatatest {

namespace {

class OmicronData : public omicronpulsetest::TOmicronForm {};

const QString Incomplete = QStringLiteral("Неполные данные.");

TEST_F(OmicronData, TextsAreKeptAsWrittenUpToTheirComma) {
  using Setter = void (TCntTestNSetupForm::*)(const QString&);
  struct TCase {
    Setter set;
    QString TCntTestNSetupForm::*field;  // none: only logged
    const char* line;
    QStringList log;
    const char* value;  // the field after the line (before: "old")
  };
  const QString id = QStringLiteral("Заполнение id методологии");
  const QString doc = QStringLiteral("Заполнение документа на поверку");
  const QString reg = QStringLiteral("Заполнение регистрационного номера СИ");
  const TCase cases[] = {
      {&TCntTestNSetupForm::SetMethodologyId,
       &TCntTestNSetupForm::MethodologyId,
       "idMetodology(1234)",
       {id, QStringLiteral("id методологии = 1234")},
       "1234"},
      // A leading blank stays: whether the report can read it as a number is decided there.
      {&TCntTestNSetupForm::SetMethodologyId,
       &TCntTestNSetupForm::MethodologyId,
       "idMetodology( 1234)",
       {id, QStringLiteral("id методологии =  1234")},
       " 1234"},
      {&TCntTestNSetupForm::SetMethodologyId,
       &TCntTestNSetupForm::MethodologyId,
       "idMetodology(12,34)",
       {id, QStringLiteral("id методологии = 12")},
       "12"},
      {&TCntTestNSetupForm::SetMethodologyId,
       &TCntTestNSetupForm::MethodologyId,
       "idMetodology()",
       {id, Incomplete},
       "old"},
      {&TCntTestNSetupForm::SetVerificationDocument,
       &TCntTestNSetupForm::VerificationDocument,
       "verificationProcedure(МП 206.1-123-2020)",
       {doc, QStringLiteral("Документ на поверку = МП 206.1-123-2020")},
       "МП 206.1-123-2020"},
      {&TCntTestNSetupForm::SetVerificationDocument,
       &TCntTestNSetupForm::VerificationDocument,
       "verificationProcedure(",
       {doc, Incomplete},
       "old"},
      {&TCntTestNSetupForm::LogInstrumentRegistrationNumber,
       nullptr,
       "numberStateRegister(12345-67)",
       {reg, QStringLiteral("Регистрационный номер СИ = 12345-67")},
       nullptr},
      {&TCntTestNSetupForm::LogInstrumentRegistrationNumber,
       nullptr,
       "numberStateRegister()",
       {reg, Incomplete},
       nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    Form.MethodologyId = Form.VerificationDocument = QStringLiteral("old");
    Form.LogsMemo->clear();
    (Form.*c.set)(QString::fromUtf8(c.line));
    EXPECT_EQ(LogLines(), c.log);
    if (c.field) {
      EXPECT_EQ(Form.*c.field, QString::fromUtf8(c.value));
    }
  }
}

TEST_F(OmicronData, TheVerificationTimeStartsTheProgressWithItsMaximum) {
  constexpr int Max = std::numeric_limits<std::int32_t>::max();
  struct TCase {
    const char* line;
    int maximum;
    std::int32_t minutesAfter;  // before: 20
    bool incomplete;
  };
  const TCase cases[] = {
      {"set_verification_time(30)", 30 * 60000 + 15000, 30, false},
      {"set_verification_time(0)", 15000, 0, false},
      {"set_verification_time(abc)", 15000, 0, false},
      // Without minutes those of the line before count.
      {"set_verification_time()", 20 * 60000 + 15000, 20, true},
      // The last number of minutes whose milliseconds fit, and beyond it the int32 maximum.
      {"set_verification_time(35791)", 35791 * 60000 + 15000, 35791, false},
      {"set_verification_time(35792)", Max, 35792, false},
      {"set_verification_time(40000)", Max, 40000, false},
  };
  Form.ProgressText = QStringLiteral("Идет процесс поверки, пожалуйста, ожидайте!");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    Channels.EndProgress();
    Form.VerificationTimeMinutes = 20;
    Form.ProgressMaximum = 1;
    Form.LogsMemo->clear();
    Form.SetVerificationTime(QString::fromUtf8(c.line));
    EXPECT_EQ(Form.ProgressMaximum, c.maximum);
    EXPECT_EQ(Form.VerificationTimeMinutes, c.minutesAfter);
    EXPECT_TRUE(Progress.Visible());
    EXPECT_EQ(Progress.Caption(), QStringLiteral("Процесс поверки"));
    EXPECT_EQ(Progress.Text(), Form.ProgressText);
    EXPECT_EQ(Progress.Maximum(), double(c.maximum));
    EXPECT_EQ(LogLines(), c.incomplete ? QStringList{Incomplete} : QStringList{});
  }
  Channels.EndProgress();
}

TEST_F(OmicronData, TheQ92RelayLineSetsTheBoardAndAlwaysThePreset) {
  struct TCase {
    const char* line;
    const char* host;  // before: "old", 1
    std::int32_t port;
    bool incomplete;
  };
  const TCase cases[] = {
      {"set_q92_verification_time(192.168.0.5,502)", "192.168.0.5", 502, false},
      {"set_q92_verification_time(10.0.0.1)", "10.0.0.1", 1, true},
      {"set_q92_verification_time()", "old", 1, true},
      {"set_q92_verification_time(h,x)", "h", 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    Form.Q92RelayHost = QStringLiteral("old");
    Form.Q92RelayPort = 1;
    Form.Q92RelayPattern = {};
    Form.LogsMemo->clear();
    Form.SetQ92ClockRelay(QString::fromUtf8(c.line));
    EXPECT_EQ(Form.Q92RelayHost, QString::fromUtf8(c.host));
    EXPECT_EQ(Form.Q92RelayPort, c.port);
    EXPECT_EQ(Form.Q92RelayPattern, TCntTestNSetupForm::Q92RelayPreset);
    EXPECT_EQ(LogLines(), c.incomplete ? QStringList{Incomplete} : QStringList{});
  }
}

}  // namespace

}  // namespace omicrondatatest
