// The script line "set(" against the simulated test set: the commands it sends (the simulator's
// record), what it logs, the output state it leaves, the failures of single commands and the lines
// it refuses before sending anything.
#include <gtest/gtest.h>

#include <array>

#include "OmicronPulseKit.h"
#include "platform/NumberText.h"

namespace omicronoutputstest {

namespace {

using Phases = std::array<double, 3>;

class OmicronOutputs : public omicronpulsetest::TOmicronForm {
 protected:
  /// The commands since the last clear without the status queries of the status check.
  QStringList Sent() {
    QStringList sent;
    for (const QString& command : Commands())
      if (!IsStatusQuery(command)) sent << command;
    return sent;
  }
  /// True when the status was queried after "out:on" (the status check ran).
  bool StatusCheckedAfterOn() {
    const QStringList all = Commands();
    const qsizetype on = all.lastIndexOf(QStringLiteral("out:on"));
    return on >= 0 && on + 1 < all.size() && IsStatusQuery(all[on + 1]);
  }
  static bool IsStatusQuery(const QString& command) {
    return command.startsWith(QStringLiteral("sys:status?")) ||
           command.startsWith(QStringLiteral("seq:status?"));
  }
  /// Output state to a known, recognisable value before a line.
  void PresetOutputState() {
    Form.OutVoltage = {-1, -1, -1};
    Form.OutVoltageAngle = {-2, -2, -2};
    Form.OutCurrent = {-3, -3, -3};
    Form.OutCurrentAngle = {-4, -4, -4};
  }
  void Clear() {
    Sim("record-clear");
    Form.LogsMemo->clear();
  }
};

QString V(int k, const char* a, const char* p, const char* f = "50") {
  return QStringLiteral("out:v(1:%1):a(%2);f(%3);p(%4);wav(sin)").arg(k).arg(a, f, p);
}
QString I(int k, const char* a, const char* p, const char* f = "50") {
  return QStringLiteral("out:i(1:%1):a(%2);f(%3);p(%4);wav(sin)").arg(k).arg(a, f, p);
}

const QString BufClr = QStringLiteral("inp:buf:clr");
const QString On = QStringLiteral("out:on");

TEST_F(OmicronOutputs, EachFormSendsItsCommandsAndKeepsWhatWasSet) {
  struct TCase {
    const char* line;
    QStringList sent;
    bool statusChecked;           // "out:on" and the status check close the line
    Phases u, uAngle, i, iAngle;  // the output state after the line (from -1, -2, -3, -4)
  };
  const Phases keepU{-1, -1, -1}, keepUA{-2, -2, -2}, keepI{-3, -3, -3}, keepIA{-4, -4, -4};
  const TCase cases[] = {
      // The run's own set-up line: eight commands.
      {"set(100, 1, 0, 3)",
       {BufClr, V(1, "100", "0"), I(1, "1", "0"), V(2, "100", "-120"), I(2, "1", "-120"), V(3, "100", "120"),
        I(3, "1", "120"), On},
       true,
       {100, 100, 100},
       {0, -120, 120},
       {1, 1, 1},
       {0, -120, 120}},
      // A blank after the parenthesis is harmless.
      {"set(100, 1, 0, 3)  ",
       {BufClr, V(1, "100", "0"), I(1, "1", "0"), V(2, "100", "-120"), I(2, "1", "-120"), V(3, "100", "120"),
        I(3, "1", "120"), On},
       true,
       {100, 100, 100},
       {0, -120, 120},
       {1, 1, 1},
       {0, -120, 120}},
      // More than three phases are three; 2.5 phases are three too (k - 1 = 0, 1, 2 below 2.5).
      {"set(57.7,5,30,5)",
       {BufClr, V(1, "57.7", "0"), I(1, "5", "30"), V(2, "57.7", "-120"), I(2, "5", "-90"),
        V(3, "57.7", "120"), I(3, "5", "150"), On},
       true,
       {57.7, 57.7, 57.7},
       {0, -120, 120},
       {5, 5, 5},
       {30, -90, 150}},
      {"set(57.7,0,0,2.5)",
       {BufClr, V(1, "57.7", "0"), I(1, "0", "0"), V(2, "57.7", "-120"), I(2, "0", "-120"),
        V(3, "57.7", "120"), I(3, "0", "120"), On},
       true,
       {57.7, 57.7, 57.7},
       {0, -120, 120},
       {0, 0, 0},
       {0, -120, 120}},
      {"set(230,5,0,1)",
       {BufClr, V(1, "230", "0"), I(1, "5", "0"), On},
       true,
       {230, -1, -1},
       {0, -2, -2},
       {5, -3, -3},
       {0, -4, -4}},
      // No phases, or fewer than four values: only the buffer and "out:on".
      {"set(230,5,0,0)", {BufClr, On}, true, keepU, keepUA, keepI, keepIA},
      {"set(230,5)", {BufClr, On}, true, keepU, keepUA, keepI, keepIA},
      {"set()", {BufClr, On}, true, keepU, keepUA, keepI, keepIA},
      // A voltage part with amplitudes only: angle 0 and the lowest frequency 42.5.
      {"set(u:230,230,230)",
       {BufClr, V(1, "230", "0", "42.5"), V(2, "230", "0", "42.5"), V(3, "230", "0", "42.5"), On},
       true,
       {230, 230, 230},
       {0, 0, 0},
       keepI,
       keepIA},
      // Frequencies above 57.5 and below 42.5 are limited.
      {"set(i:5, 5, 0.25, 0, -120, 120.5, 61, 45, 30)",
       {BufClr, I(1, "5", "0", "57.5"), I(2, "5", "-120", "45"), I(3, "0.25", "120.5", "42.5"), On},
       true,
       keepU,
       keepUA,
       {5, 5, 0.25},
       {0, -120, 120.5}},
      // Harmonic parts: order below 2 sent as 2, level above 60 as 0; the current's form has no blank.
      {"set(u_harm_f:57.7,57.7,57.7,0,-120,120,50,50,50,70,1,75,30)",
       {BufClr, QStringLiteral("out:v(1:1):wav(sumcorr,57.5, 1,2,0,30);a(57.7);f(50);p(0)"),
        QStringLiteral("out:v(1:2):wav(sumcorr,57.5, 1,2,0,30);a(57.7);f(50);p(-120)"),
        QStringLiteral("out:v(1:3):wav(sumcorr,57.5, 1,2,0,30);a(57.7);f(50);p(120)"), On},
       true,
       {57.7, 57.7, 57.7},
       {0, -120, 120},
       keepI,
       keepIA},
      {"set(i_harm_f:1,2,3,10,20,30,50,50,50,50,5,60,-45)",
       {BufClr, QStringLiteral("out:i(1:1):wav(sumcorr,50,1,5,60,-45);a(1);f(50);p(10)"),
        QStringLiteral("out:i(1:2):wav(sumcorr,50,1,5,60,-45);a(2);f(50);p(20)"),
        QStringLiteral("out:i(1:3):wav(sumcorr,50,1,5,60,-45);a(3);f(50);p(30)"), On},
       true,
       keepU,
       keepUA,
       {1, 2, 3},
       {10, 20, 30}},
      // The auxiliary output alone: no "out:on", no status check.
      {"set(aux:110)", {QStringLiteral("out:aux:def(110)")}, false, keepU, keepUA, keepI, keepIA},
      // The amplifier number takes the plain form's place: no phase command follows.
      {"set(i_mode:3)",
       {QStringLiteral("amp:cfg?(3)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)"), QStringLiteral("amp:def(2,clr)"),
        QStringLiteral("amp:route(i(1),11)"), QStringLiteral("amp:route(i(2),11)"), BufClr, On},
       true,
       keepU,
       keepUA,
       keepI,
       keepIA},
      {"set(i_mode:)",
       {QStringLiteral("amp:cfg?(1)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)"), QStringLiteral("amp:def(2,clr)"),
        QStringLiteral("amp:route(i(1),9)"), QStringLiteral("amp:route(i(2),9)"), BufClr, On},
       true,
       keepU,
       keepUA,
       keepI,
       keepIA},
      {"set(i_mode:-4)",
       {QStringLiteral("amp:cfg?(1)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)"), QStringLiteral("amp:def(2,clr)"),
        QStringLiteral("amp:route(i(1),9)"), QStringLiteral("amp:route(i(2),9)"), BufClr, On},
       true,
       keepU,
       keepUA,
       keepI,
       keepIA},
      // The largest amplifier number whose route still fits an int32.
      {"set(i_mode:2147483639)",
       {QStringLiteral("amp:cfg?(2147483639)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)"), QStringLiteral("amp:def(2,clr)"),
        QStringLiteral("amp:route(i(1),2147483647)"), QStringLiteral("amp:route(i(2),2147483647)"), BufClr,
        On},
       true,
       keepU,
       keepUA,
       keepI,
       keepIA},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    PresetOutputState();
    Clear();
    EXPECT_EQ(Form.SetOmicronOutputs(QString::fromUtf8(c.line)), 0);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(StatusCheckedAfterOn(), c.statusChecked);
    EXPECT_EQ(Form.OutVoltage, c.u);
    EXPECT_EQ(Form.OutVoltageAngle, c.uAngle);
    EXPECT_EQ(Form.OutCurrent, c.i);
    EXPECT_EQ(Form.OutCurrentAngle, c.iAngle);
    EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(u'\n').toStdString();
  }
}

TEST_F(OmicronOutputs, PhaseCommandsAndOutOnAreLoggedTheOthersNot) {
  Clear();
  ASSERT_EQ(Form.SetOmicronOutputs(QStringLiteral("set(100, 1, 0, 2)")), 0);
  EXPECT_EQ(LogLines(),
            (QStringList{V(1, "100", "0"), I(1, "1", "0"), V(2, "100", "-120"), I(2, "1", "-120"), On}));
  Clear();
  ASSERT_EQ(Form.SetOmicronOutputs(QStringLiteral("set(i_mode:2)")), 0);
  EXPECT_EQ(LogLines(), QStringList{On});
  Clear();
  ASSERT_EQ(Form.SetOmicronOutputs(QStringLiteral("set(aux:12.5)")), 0);
  EXPECT_EQ(Sent(), QStringList{QStringLiteral("out:aux:def(12.5)")});
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(OmicronOutputs, AnglesGoOutWithThePointWhateverTheSeparator) {
  const QChar previous = DecimalSeparator();
  SetDecimalSeparator(u',');
  Clear();
  const int result = Form.SetOmicronOutputs(QStringLiteral("set(57.7, 2.5, 30.5, 3)"));
  SetDecimalSeparator(previous);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Sent(), (QStringList{BufClr, V(1, "57.7", "0"), I(1, "2.5", "30.5"), V(2, "57.7", "-120"),
                                 I(2, "2.5", "-89.5"), V(3, "57.7", "120"), I(3, "2.5", "150.5"), On}));
  EXPECT_EQ(Form.OutCurrentAngle, (Phases{30.5, -89.5, 150.5}));
}

TEST_F(OmicronOutputs, AFailedCommandEndsTheLineAsItsKindSays) {
  struct TCase {
    const char* failing;  // prefix of the commands the test set refuses
    const char* line;
    int result;
    QStringList sent;
    Phases u, i;  // after the line, from -1 and -3
    bool redLine;
  };
  const TCase cases[] = {
      // The second phase fails: phase 1 holds the new values, 2 and 3 the old; no "out:on"; stop.
      {"out:v(1:2)",
       "set(100, 1, 0, 3)",
       -5,
       {BufClr, V(1, "100", "0"), I(1, "1", "0"), V(2, "100", "-120")},
       {100, -1, -1},
       {1, -3, -3},
       true},
      {"out:i(1:2)",
       "set(i:5,5,5)",
       -5,
       {BufClr, I(1, "5", "0", "42.5"), I(2, "5", "0", "42.5")},
       {-1, -1, -1},
       {5, -3, -3},
       true},
      {"out:on",
       "set(100, 1, 0, 1)",
       -5,
       {BufClr, V(1, "100", "0"), I(1, "1", "0"), On},
       {100, -1, -1},
       {1, -3, -3},
       true},
      // The buffer and the optional amplifier commands may fail.
      {"inp:buf:clr",
       "set(100, 1, 0, 1)",
       0,
       {BufClr, V(1, "100", "0"), I(1, "1", "0"), On},
       {100, -1, -1},
       {1, -3, -3},
       false},
      {"amp:cfg?",
       "set(i_mode:1)",
       0,
       {QStringLiteral("amp:cfg?(1)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)"), QStringLiteral("amp:def(2,clr)"),
        QStringLiteral("amp:route(i(1),9)"), QStringLiteral("amp:route(i(2),9)"), BufClr, On},
       {-1, -1, -1},
       {-3, -3, -3},
       false},
      {"amp:route(i(2),9",
       "set(i_mode:1)",
       0,
       {QStringLiteral("amp:cfg?(1)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)"), QStringLiteral("amp:def(2,clr)"),
        QStringLiteral("amp:route(i(1),9)"), QStringLiteral("amp:route(i(2),9)"), BufClr, On},
       {-1, -1, -1},
       {-3, -3, -3},
       false},
      // The other amplifier commands and the auxiliary output: -1, the script goes on.
      {"amp:route(i(2),clr",
       "set(i_mode:1)",
       -1,
       {QStringLiteral("amp:cfg?(1)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)")},
       {-1, -1, -1},
       {-3, -3, -3},
       false},
      {"amp:def(",
       "set(i_mode:1)",
       -1,
       {QStringLiteral("amp:cfg?(1)"), QStringLiteral("amp:route(i(1),clr)"),
        QStringLiteral("amp:route(i(2),clr)"), QStringLiteral("amp:def(2,clr)")},
       {-1, -1, -1},
       {-3, -3, -3},
       false},
      {"out:aux",
       "set(aux:110)",
       -1,
       {QStringLiteral("out:aux:def(110)")},
       {-1, -1, -1},
       {-3, -3, -3},
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + " / " + c.line);
    Sim("fail");
    Sim(std::string("fail ") + c.failing);
    PresetOutputState();
    Clear();
    EXPECT_EQ(Form.SetOmicronOutputs(QString::fromUtf8(c.line)), c.result);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Form.OutVoltage, c.u);
    EXPECT_EQ(Form.OutCurrent, c.i);
    EXPECT_EQ(RedLines().size(), c.redLine ? 1 : 0) << RedLines().join(u'\n').toStdString();
  }
  Sim("fail");
}

TEST_F(OmicronOutputs, AStatusCheckThatSaysStopEndsTheLine) {
  // Two checks in a row have already gone without the first status word; this one is the third.
  Sim("fail sys:status?(2)");
  Form.StatusFirstQueryFailures = 2;
  Clear();
  EXPECT_EQ(Form.SetOmicronOutputs(QStringLiteral("set(100, 1, 0, 1)")), -5)
      << Commands().join(u'\n').toStdString() << LogLines().join(u'\n').toStdString();
  EXPECT_EQ(Sent(), (QStringList{BufClr, V(1, "100", "0"), I(1, "1", "0"), On}));
  Sim("fail");
}

TEST_F(OmicronOutputs, AMalformedLineIsRefusedBeforeAnythingIsSent) {
  struct TCase {
    const char* line;
    const char* reason;
  };
  const TCase cases[] = {
      {"set(100, 1, 0, 3", "нет закрывающей скобки в конце строки"},
      {"set(100, 1, 0, 3) x", "нет закрывающей скобки в конце строки"},
      {"set(", "нет закрывающей скобки в конце строки"},
      {" set(100, 1, 0, 3)", "команда \"set(\" не в начале строки"},
      {"set(u:230,230,230;i:5,5,5)", "больше одной части в команде"},
      {"set(aux:1 u:2)", "больше одной части в команде"},
      {"set( u:230,230,230)", "часть \"u:\" не сразу за \"set(\""},
      {"set(100, 1x, 0, 3)", "значение \" 1x\" не число"},
      {"set(100, 1, 0, 3))", "значение \" 3)\" не число"},
      {"set(100 200, 1, 0, 3)", "значение \"100 200\" не число"},
      {"set(100, 1, 0, 1e999)", "значение \" 1e999\" не число"},
      {"set(u:230,nan,230)", "значение \"nan\" не число"},
      {"set(i:5,5,5,0,0,0,50,50,inf)", "значение \"inf\" не число"},
      {"set(aux:)1)", "значение \")1\" не число"},
      {"set(i_mode:2.5)", "номер усилителя \"2.5\" не целое число допустимого диапазона"},
      {"set(i_mode:2147483640)", "номер усилителя \"2147483640\" не целое число допустимого диапазона"},
      {"set(i_mode:-2147483649)", "номер усилителя \"-2147483649\" не целое число допустимого диапазона"},
      {"set(i_mode:3:4)", "номер усилителя \"3:4\" не число"},
      {"set(i_mode:3,4)", "номер усилителя \"3,4\" не целое число допустимого диапазона"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    PresetOutputState();
    Clear();
    EXPECT_EQ(Form.SetOmicronOutputs(QString::fromUtf8(c.line)), -5);
    EXPECT_TRUE(Commands().isEmpty()) << Commands().join(u'\n').toStdString();
    EXPECT_EQ(RedLines(),
              QStringList{QStringLiteral("Строка скрипта отклонена: ") + QString::fromUtf8(c.reason) +
                          QStringLiteral(": ") + QString::fromUtf8(c.line)});
    EXPECT_EQ(Form.OutVoltage, (Phases{-1, -1, -1}));
    EXPECT_EQ(Form.OutCurrent, (Phases{-3, -3, -3}));
  }
}

}  // namespace

}  // namespace omicronoutputstest
