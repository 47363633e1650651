// "nominal(" and "accuracy(": which entries each key writes (and which it leaves), missing values,
// the pulse-test time, and the lines refused or passed over without writing anything.
#include <gtest/gtest.h>

#include <vector>

#include "OmicronPulseKit.h"

namespace omicronlimitstest {

namespace {

constexpr float Untouched = 7.25f;
constexpr std::int32_t UntouchedTime = 777;

class OmicronLimits : public omicronpulsetest::TOmicronForm {
 protected:
  void Preset() {
    Form.NominalValues.fill(Untouched);
    Form.AccuracyValues.Limits.fill(Untouched);
    Form.AccuracyValues.Time = UntouchedTime;
    Form.LogsMemo->clear();
  }
  /// The table as preset with `values` written from entry `first` on.
  template <std::size_t N>
  static std::array<float, N> Written(int first, const std::vector<float>& values) {
    std::array<float, N> table;
    table.fill(Untouched);
    for (std::size_t k = 0; k < values.size(); ++k) table[std::size_t(first) + k] = values[k];
    return table;
  }
};

TEST_F(OmicronLimits, EachNominalKeyWritesItsOwnEntries) {
  struct TCase {
    const char* text;  // behind "nominal("
    int first;         // -1: nothing written
    std::vector<float> values;
  };
  const TCase cases[] = {
      {"nom_u:230,231,232)", 0, {230, 231, 232}},
      {"nom_u:230,231)", 0, {230, 231, 0}},
      {"nom_u:230,,232)", 0, {230, 0, 232}},
      {"nom_u: 57.7 , 57.7,57.7 )", 0, {57.7f, 57.7f, 57.7f}},
      {"nom_i:5,5,5)", 9, {5, 5, 5}},
      {"u1_norm:1,2,3)", 39, {1, 2, 3}},
      {"u1:4,5,6)", 36, {4, 5, 6}},
      // "imp" is tried first: any key holding it is the pulse-test count.
      {"count_imp:1000)", 43, {1000}},
      {"cal_power_summ:1,2)", 47, {1, 2}},
      {"cal_power:1,2,3,4,5,6)", 51, {1, 2, 3, 4, 5, 6}},
      {"S_sum:1,2,3,4)", 21, {1, 2, 3, 4}},
      {"S:1)", 21, {1, 0, 0, 0}},
      {"f:50)", 42, {50}},
      // Values beyond the key's count are not read.
      {"freq:49.5,whatever)", 42, {49.5f}},
      {"unknown:1,2)", -1, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    Preset();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(Form.SetNominalValues(text), 0);
    EXPECT_EQ(Form.NominalValues, Written<58>(c.first < 0 ? 0 : c.first, c.values));
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Запись номинальных значений: ") + text});
    EXPECT_TRUE(RedLines().isEmpty());
  }
  // An empty text writes and logs nothing.
  Preset();
  EXPECT_EQ(Form.SetNominalValues(QString()), 0);
  EXPECT_EQ(Form.NominalValues, Written<58>(0, {}));
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(OmicronLimits, EachAccuracyKeyWritesItsOwnEntries) {
  struct TCase {
    const char* line;
    int first;  // -1: no limit written
    std::vector<float> values;
    std::int32_t time;
  };
  const TCase cases[] = {
      // "acc_imp" before "acc_i", "acc_u1" before "acc_u".
      {"accuracy(acc_imp:1)", 10, {1}, UntouchedTime},
      {"accuracy(acc_i:0.5,0.5,0.5)", 20, {0.5f, 0.5f, 0.5f}, UntouchedTime},
      {"accuracy(acc_u1:1,2,3)", 14, {1, 2, 3}, UntouchedTime},
      {"accuracy(acc_u:1,2)", 11, {1, 2, 0}, UntouchedTime},
      {"accuracy(cal_power_summ:1,2)", 0, {1, 2}, UntouchedTime},
      {"accuracy(cal_power:1,2,3,4,5,6)", 4, {1, 2, 3, 4, 5, 6}, UntouchedTime},
      {"accuracy(acc_f:0.05)", 29, {0.05f}, UntouchedTime},
      // An "acc_f" without a value writes 0, like the other keys.
      {"accuracy(acc_f:)", 29, {0}, UntouchedTime},
      {"accuracy(S_sum:1,2,3,4)", 30, {1, 2, 3, 4}, UntouchedTime},
      // The time is truncated toward zero; without a value it stays.
      {"accuracy(time:1500.9)", -1, {}, 1500},
      {"accuracy(time:-1500.9)", -1, {}, -1500},
      {"accuracy(time:2147483647.5)", -1, {}, 2147483647},
      {"accuracy(time:)", -1, {}, UntouchedTime},
      {"accuracy(time: )  ", -1, {}, UntouchedTime},
      {"accuracy(unknown:5)", -1, {}, UntouchedTime},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    Preset();
    EXPECT_EQ(Form.SetAccuracyLimits(QString::fromUtf8(c.line)), 0);
    EXPECT_EQ(Form.AccuracyValues.Limits, Written<49>(c.first < 0 ? 0 : c.first, c.values));
    EXPECT_EQ(Form.AccuracyValues.Time, c.time);
    EXPECT_TRUE(LogLines().isEmpty()) << LogLines().join(u'\n').toStdString();
  }
}

TEST_F(OmicronLimits, AMalformedLineWritesNothing) {
  struct TCase {
    bool nominal;      // "nominal(" + text, else "accuracy(" + text
    const char* text;  // behind the keyword
    int result;
    const char* reason;
  };
  const TCase cases[] = {
      {true, "nom_u:230,2x0,230)", -5, "значение \"2x0\" не число"},
      {true, "nom_u:230,1e39,230)", -5, "значение \"1e39\" не число"},
      {true, "nom_u:230,230,230", -5, "нет закрывающей скобки в конце строки"},
      {true, "nom_u:230,230,230) x", -5, "нет закрывающей скобки в конце строки"},
      // No value list: nothing written, the script goes on after the red line.
      {true, "nom_u 230)", 0, "нет ':' перед значениями"},
      {false, "acc_u:1,x,3)", -5, "значение \"x\" не число"},
      {false, "acc_u:1,2,3", -5, "нет закрывающей скобки в конце строки"},
      {false, "time:2147483648)", -5, "значение \"2147483648\" вне допустимого диапазона"},
      {false, "time:-2147483649)", -5, "значение \"-2147483649\" вне допустимого диапазона"},
      {false, "time:1e400)", -5, "значение \"1e400\" не число"},
      {false, "acc_f 0.05)", 0, "нет ':' перед значениями"},
  };
  for (const TCase& c : cases) {
    const QString keyword = c.nominal ? QStringLiteral("nominal(") : QStringLiteral("accuracy(");
    const QString line = keyword + QString::fromUtf8(c.text);
    SCOPED_TRACE(line.toStdString());
    Preset();
    const int result =
        c.nominal ? Form.SetNominalValues(QString::fromUtf8(c.text)) : Form.SetAccuracyLimits(line);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Form.NominalValues, Written<58>(0, {}));
    EXPECT_EQ(Form.AccuracyValues.Limits, Written<49>(0, {}));
    EXPECT_EQ(Form.AccuracyValues.Time, UntouchedTime);
    EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Строка скрипта отклонена: ") +
                                      QString::fromUtf8(c.reason) + QStringLiteral(": ") + line});
  }
}

TEST_F(OmicronLimits, TheRunsStartForgetsTheLastRunsValues) {
  Form.SetNominalValues(QStringLiteral("nom_u:230,230,230)"));
  Form.SetAccuracyLimits(QStringLiteral("accuracy(time:1500)"));
  Form.SetAccuracyLimits(QStringLiteral("accuracy(acc_u:1,1,1)"));
  Form.MethodologyId = QStringLiteral("12");
  Form.VerificationDocument = QStringLiteral("МП 1");
  Form.ClearScriptRunData();
  EXPECT_EQ(Form.NominalValues, (std::array<float, 58>{}));
  EXPECT_EQ(Form.AccuracyValues.Limits, (std::array<float, 49>{}));
  EXPECT_EQ(Form.AccuracyValues.Time, 0);
  EXPECT_TRUE(Form.MethodologyId.isEmpty());
  EXPECT_TRUE(Form.VerificationDocument.isEmpty());
}

}  // namespace

}  // namespace omicronlimitstest
