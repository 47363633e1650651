// One data line of a verification test table: the field split, the numbers in either separator,
// the whole numbers, the slash cells, the phase mask and the words of load and energy.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "bench/verification/PovRecord.h"

namespace testtablelinetest {

namespace {

const QString Columns = QStringLiteral("Ошибка в формате Файла! (число столбцов)");

/// A line from nine or ten fields, the ones a case does not name taken from a valid line.
struct TFields {
  QString u = QStringLiteral("230/1%");
  QString i = QStringLiteral("5/2%");
  QString pf = QStringLiteral("0.5");
  QString load = QStringLiteral("L");
  QString mask = QStringLiteral("111111");
  QString time = QStringLiteral("10");
  QString points = QStringLiteral("3");
  QString energy = QStringLiteral("Active");
  QString limit = QStringLiteral("1");
  QString tail;  // appended after the ninth field as is (";0", ";x;y", ...)
  QString Line() const {
    QStringList fields;
    fields << u << i << pf << load << mask << time << points << energy << limit;
    return fields.join(u';') + tail;
  }
};

TEST(TestTableLine, ValidLineFillsEveryFieldInColumnOrder) {
  TpovRecord row;
  QString error;
  ASSERT_TRUE(ParseTestTableLine(QStringLiteral("57,7/2%;0.05/1%;0,8;C;101010;7;12;Reactive;1,5;1"), row, error))
      << error.toStdString();
  EXPECT_DOUBLE_EQ(row.U, 57.7);
  EXPECT_DOUBLE_EQ(row.dU, 2);
  EXPECT_DOUBLE_EQ(row.I, 0.05);
  EXPECT_DOUBLE_EQ(row.dI, 1);
  EXPECT_DOUBLE_EQ(row.PowerFactor, 0.8);
  EXPECT_EQ(row.LoadKind, 2);
  EXPECT_EQ(row.PhaseMask, 0b010101);
  EXPECT_EQ(row.TestTime, 7);
  EXPECT_EQ(row.PointsPerCycle, 12);
  EXPECT_EQ(row.EnergyKind, 1);
  EXPECT_DOUBLE_EQ(row.ErrorLimit, 1.5);
  EXPECT_DOUBLE_EQ(row.ErrorLimitNeg, -1.5);
  EXPECT_TRUE(row.AlwaysRun);
}

TEST(TestTableLine, EachFieldReadsOrStopsWithItsOwnMessage) {
  struct TCase {
    const char* what;
    TFields fields;
    QString error;  // empty: the line reads
    std::function<bool(const TpovRecord&)> check;
  };
  auto with = [](auto change) {
    TFields f;
    change(f);
    return f;
  };
  const TCase cases[] = {
      {"nine fields: always run", {}, {}, [](const TpovRecord& r) { return r.AlwaysRun; }},
      {"tenth 0", with([](TFields& f) { f.tail = ";0"; }), {}, [](const TpovRecord& r) { return !r.AlwaysRun; }},
      {"tenth letters", with([](TFields& f) { f.tail = ";yes"; }), {}, [](const TpovRecord& r) { return !r.AlwaysRun; }},
      {"tenth empty", with([](TFields& f) { f.tail = ";"; }), {}, [](const TpovRecord& r) { return !r.AlwaysRun; }},
      {"tenth -1", with([](TFields& f) { f.tail = ";-1"; }), {}, [](const TpovRecord& r) { return r.AlwaysRun; }},
      {"after the tenth ignored", with([](TFields& f) { f.tail = ";0;1;garbage"; }), {},
       [](const TpovRecord& r) { return !r.AlwaysRun; }},
      {"U with unit", {}, {}, [](const TpovRecord& r) { return r.U == 230 && r.dU == 1; }},
      {"U alone", with([](TFields& f) { f.u = "230"; }), {}, [](const TpovRecord& r) { return r.U == 230 && r.dU == 0; }},
      {"last character dropped", with([](TFields& f) { f.u = "230/10"; }), {},
       [](const TpovRecord& r) { return r.dU == 1; }},
      {"slash at the end", with([](TFields& f) { f.u = "230/"; }),
       "Не удалось получить значение допустимого отклонения напряжения", nullptr},
      {"U not a number", with([](TFields& f) { f.u = "U/1%"; }), "Не удалось получить значение напряжения", nullptr},
      {"I not a number", with([](TFields& f) { f.i = "x/1%"; }), "Не удалось получить значение тока", nullptr},
      {"dI not a number", with([](TFields& f) { f.i = "5/x%"; }),
       "Не удалось получить значение допустимого отклонения тока", nullptr},
      {"I alone", with([](TFields& f) { f.i = "5"; }), {}, [](const TpovRecord& r) { return r.I == 5 && r.dI == 0; }},
      {"comma", with([](TFields& f) { f.pf = "0,5"; }), {}, [](const TpovRecord& r) { return r.PowerFactor == 0.5; }},
      {"point", with([](TFields& f) { f.pf = "0.5"; }), {}, [](const TpovRecord& r) { return r.PowerFactor == 0.5; }},
      {"power factor empty", with([](TFields& f) { f.pf = ""; }),
       "Не удалось получить значение коэффициента мощности", nullptr},
      {"load LC", with([](TFields& f) { f.load = "LC"; }), {}, [](const TpovRecord& r) { return r.LoadKind == 1; }},
      {"load C", with([](TFields& f) { f.load = "C"; }), {}, [](const TpovRecord& r) { return r.LoadKind == 2; }},
      {"load Unknown", with([](TFields& f) { f.load = "Unknown"; }), {},
       [](const TpovRecord& r) { return r.LoadKind == 3; }},
      {"load none", with([](TFields& f) { f.load = ""; }), {}, [](const TpovRecord& r) { return r.LoadKind == 0; }},
      {"load lower case", with([](TFields& f) { f.load = "l"; }), {}, [](const TpovRecord& r) { return r.LoadKind == 0; }},
      {"mask with blanks", with([](TFields& f) { f.mask = " \t111000 "; }), {},
       [](const TpovRecord& r) { return r.PhaseMask == 0b000111; }},
      {"mask other characters", with([](TFields& f) { f.mask = "1x1x12"; }), {},
       [](const TpovRecord& r) { return r.PhaseMask == 0b010101; }},
      {"mask five", with([](TFields& f) { f.mask = "11100"; }), "Не удалось получить маску фаз", nullptr},
      {"mask seven", with([](TFields& f) { f.mask = "1110001"; }), "Не удалось получить маску фаз", nullptr},
      {"time with sign", with([](TFields& f) { f.time = "+5"; }), {}, [](const TpovRecord& r) { return r.TestTime == 5; }},
      {"time negative", with([](TFields& f) { f.time = "-3"; }), {},
       [](const TpovRecord& r) { return r.TestTime == -3; }},
      {"time lowest", with([](TFields& f) { f.time = "-2147483648"; }), {},
       [](const TpovRecord& r) { return r.TestTime == INT32_MIN; }},
      {"time fraction", with([](TFields& f) { f.time = "5.0"; }),
       "Не удалось получить значение времени проведения теста", nullptr},
      {"time blank", with([](TFields& f) { f.time = " 5"; }),
       "Не удалось получить значение времени проведения теста", nullptr},
      {"time sign alone", with([](TFields& f) { f.time = "-"; }),
       "Не удалось получить значение времени проведения теста", nullptr},
      {"time beyond 32 bits", with([](TFields& f) { f.time = "2147483648"; }),
       "Не удалось получить значение времени проведения теста", nullptr},
      {"points not whole", with([](TFields& f) { f.points = "x"; }),
       "Не удалось получить кол-во точек в цикле проведения теста", nullptr},
      {"energy Reactive", with([](TFields& f) { f.energy = "Reactive"; }), {},
       [](const TpovRecord& r) { return r.EnergyKind == 1; }},
      {"energy lone R", with([](TFields& f) { f.energy = "R"; }), {},
       [](const TpovRecord& r) { return r.EnergyKind == 2; }},
      {"limit not a number", with([](TFields& f) { f.limit = "1%"; }),
       "Не удалось получить значение пределов погрешности", nullptr},
      {"limit negated", with([](TFields& f) { f.limit = "0,2"; }), {},
       [](const TpovRecord& r) { return r.ErrorLimit == 0.2 && r.ErrorLimitNeg == -0.2; }},
  };
  for (const TCase& c : cases) {
    TpovRecord row;
    QString error;
    const bool ok = ParseTestTableLine(c.fields.Line(), row, error);
    EXPECT_EQ(ok, c.error.isEmpty()) << c.what << ": " << error.toStdString();
    if (!ok) {
      EXPECT_EQ(error, c.error) << c.what;
    } else if (c.check) {
      EXPECT_TRUE(c.check(row)) << c.what;
    }
  }
}

TEST(TestTableLine, TooFewFieldsOrAnEmptyLineIsAColumnError) {
  for (const char* line : {"", "230/1%;5/2%;0.5;L;111111;10;3;Active", ";;;;;;;", "no separators"}) {
    TpovRecord row;
    QString error;
    EXPECT_FALSE(ParseTestTableLine(QString::fromUtf8(line), row, error)) << line;
    EXPECT_EQ(error, Columns) << line;
  }
}

TEST(TestTableLine, SlashCells) {
  struct TCase {
    const char* cell;
    const char* before;
    const char* after;
  };
  const TCase cases[] = {
      {"230/1%", "230", "1"}, {"230", "230", "0"}, {"230/10", "230", "1"},
      {"230/", "230", ""},    {"/", "", ""},       {"1/2/3%", "1", "2/3"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TextBeforeSlash(QString::fromUtf8(c.cell)), QString::fromUtf8(c.before)) << c.cell;
    EXPECT_EQ(TextAfterSlash(QString::fromUtf8(c.cell)), QString::fromUtf8(c.after)) << c.cell;
  }
}

TEST(TestTableLine, AFailedLineResetsTheRowFirst) {
  TpovRecord row;
  row.U = 99;
  row.AlwaysRun = false;
  QString error;
  EXPECT_FALSE(ParseTestTableLine(QStringLiteral("x;;;;;;;;"), row, error));
  EXPECT_EQ(row.U, 0);
  EXPECT_TRUE(row.AlwaysRun);
}

}  // namespace

}  // namespace testtablelinetest
