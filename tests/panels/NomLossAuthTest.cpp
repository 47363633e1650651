// The nominal-loss calculation and the transformer catalogue's parser, without widgets: the worked
// example, the faults that must not reach a meter, and hostile catalogue files.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <cmath>

#include "panels/NomLossAuth.h"
#include "platform/NumberText.h"
#include "platform/Win1251.h"

namespace nomlossauthtest {

namespace {

TNomLossColumn Example() {
  TNomLossColumn c;
  c.P = 100, c.Ulow = 0.4, c.Um = 100, c.Im = 5, c.Kt = 10, c.Kn = 4;
  c.L = 10, c.R = 0.5, c.X = 0.2, c.Pk = 2, c.P0 = 0.3, c.uk = 4.5, c.i0 = 2;
  return c;
}

TEST(NominalLosses, TheWorkedExamplesGiveTheirValues) {
  struct Case {
    const char* name;
    double kn;
    std::array<float, 6> expected;
  } cases[] = {
      {"Kn 4: kU = 1", 4, {125, 15, 300, 50, 33.75f, 3.4641016f}},
      {"Kn 2: kU = 0.5, the core's reactive loss a sixteenth", 2, {125, 15, 75, 50, 33.75f, 0.21650635f}},
  };
  for (const Case& c : cases) {
    TNomLossColumn column = Example();
    column.Kn = c.kn;
    std::array<float, 6> losses{};
    ASSERT_TRUE(ComputeNominalLosses(column, losses)) << c.name;
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_NEAR(losses[i], c.expected[i], 1e-5 * c.expected[i]) << c.name << i;
  }
}

TEST(NominalLosses, ZerosAndOverflowsAreRefusedAndLeaveTheValues) {
  struct Case {
    const char* name;
    void (*change)(TNomLossColumn&);
  } cases[] = {
      {"zero rated power", [](TNomLossColumn& c) { c.P = 0; }},
      {"zero low-side voltage", [](TNomLossColumn& c) { c.Ulow = 0; }},
      {"zero measuring voltage", [](TNomLossColumn& c) { c.Um = 0; }},
      {"a result beyond float32", [](TNomLossColumn& c) { c.L = 1e300; }},
      {"kU to the fourth beyond float32", [](TNomLossColumn& c) { c.Kn = 1e80; }},
      {"an underflowing rated power makes Inom zero", [](TNomLossColumn& c) { c.P = 1e-320; }},
  };
  for (const Case& c : cases) {
    TNomLossColumn column = Example();
    c.change(column);
    std::array<float, 6> losses{7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(ComputeNominalLosses(column, losses)) << c.name;
    for (float v : losses) EXPECT_EQ(v, 7) << c.name;
  }
}

/// Catalogue bytes in Windows-1251 from UTF-8 source text.
QByteArray Cp1251(const char* utf8) {
  return EncodeWin1251(QString::fromUtf8(utf8));
}

const char* Header = "Наименование КТП;Кол;Тип;P;Pk;i0;uk;UH;UL;P0\r\n";

TEST(TransformerBase, FilesAreReadOrRefusedWhole) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    QString message;  // failure text
    int rows;
  } cases[] = {
      {"header only", Cp1251(Header), true, {}, 0},
      {"zero bytes", QByteArray(), false, QStringLiteral("Файл пуст! : f.csv"), 0},
      {"a blank line", Cp1251("A;1;t;25;600;3;4;10000;400;130\r\n\r\nB;1;t;25;600;3;4;10000;400;130\r\n"),
       false, QStringLiteral("Ошибка в формате Файла! (число столбцов)"), 0},
      {"a trailing blank line", Cp1251("A;1;t;25;600;3;4;10000;400;130\r\n\r\n"), false,
       QStringLiteral("Ошибка в формате Файла! (число столбцов)"), 0},
      {"a doubled CR", Cp1251("A;1;t;25;600;3;4;10000;400;130\r\r\n"), false,
       QStringLiteral("Ошибка в формате Файла! (число столбцов)"), 0},
      {"9 columns", Cp1251("A;1;t;25;600;3;4;10000;400"), true, {}, 1},
      {"9 columns and a ;", Cp1251("A;1;t;25;600;3;4;10000;400;"), false,
       QStringLiteral("Не удалось получить значение Активной мощности потерь холостого хода! "), 0},
      {"10 columns", Cp1251("A;1;t;25;600;3;4;10000;400;130"), true, {}, 1},
      {"11 with text after the tenth ;", Cp1251("A;1;t;25;600;3;4;10000;400;130;x;y z"), true, {}, 1},
      {"7 columns", Cp1251("A;1;t;25;600;3;4"), false,
       QStringLiteral("Ошибка в формате Файла! (число столбцов)"), 0},
      {"КТП in a title",
       Cp1251("A;1;t;25;600;3;4;10000;400;130\nмоя "
              "КТП-5;1;t;25;600;3;4;10000;400;130\nB;1;t;40;600;3;4;10000;400;130"),
       true,
       {},
       2},
      {"a bad first row", Cp1251("A;1;t;2x5;600;3;4;10000;400;130\nB;1;t;40;600;3;4;10000;400;130"), false,
       QStringLiteral("Не удалось получить значение номинальной мощности!"), 0},
      {"empty title", Cp1251(";1;t;25;600;3;4;10000;400;130"), false,
       QStringLiteral("Не удалось получить значение Кол_КТП"), 0},
      {"empty type", Cp1251("A;1;;25;600;3;4;10000;400;130"), false,
       QStringLiteral("Не удалось получить значение Тип трансформатора!"), 0},
      {"bad count", Cp1251("A;x;t;25;600;3;4;10000;400;130"), false,
       QStringLiteral("Не удалось получить значение Количество КТП"), 0},
      {"bad uk", Cp1251("A;1;t;25;600;3;4..5;10000;400;130"), false,
       QStringLiteral("Не удалось получить значение Напряжение короткого замыкания! "), 0},
      {"CR line ends",
       Cp1251("A;1;t;25;600;3;4;10000;400;130\rB;1;t;25;600;3;4;10000;400;130\r"),
       true,
       {},
       2},
      {"LF line ends",
       Cp1251("A;1;t;25;600;3;4;10000;400;130\nB;1;t;25;600;3;4;10000;400;130\n"),
       true,
       {},
       2},
      {"CR LF line ends",
       Cp1251("A;1;t;25;600;3;4;10000;400;130\r\nB;1;t;25;600;3;4;10000;400;130\r\n"),
       true,
       {},
       2},
  };
  for (const Case& c : cases) {
    std::vector<TLossEngPrmCalcBase> rows;
    QString message;
    EXPECT_EQ(ParseTransformerBase(c.bytes, QStringLiteral("f.csv"), rows, message), c.ok) << c.name;
    if (c.ok)
      EXPECT_EQ(int(rows.size()), c.rows) << c.name;
    else
      EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(TransformerBase, ColumnsLandInTheirMembersWithEitherSeparatorUnderEitherProgramSeparator) {
  const QChar before = DecimalSeparator();
  for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
    SetDecimalSeparator(separator);
    for (const char* line : {"  ТМГ 25 ;1.5;ТМГ;25.5;600,5;3.2;4,5;10000.0;400,0;130.25",
                             "  ТМГ 25 ;1,5;ТМГ;25,5;600.5;3,2;4.5;10000,0;400.0;130,25"}) {
      std::vector<TLossEngPrmCalcBase> rows;
      QString message;
      ASSERT_TRUE(ParseTransformerBase(Cp1251(line), QStringLiteral("f"), rows, message))
          << line << message.toStdString();
      ASSERT_EQ(rows.size(), 1u);
      const TLossEngPrmCalcBase& r = rows[0];
      EXPECT_EQ(r.Title, QStringLiteral("  ТМГ 25 "));  // blanks kept
      EXPECT_EQ(r.SubstationCount, 1.5);
      EXPECT_EQ(r.TransformerType, QStringLiteral("ТМГ"));
      EXPECT_EQ(r.Params.Pow, 25.5f);
      EXPECT_EQ(r.Params.ActivLossinTransObm, 600.5f);
      EXPECT_EQ(r.Params.IMagnett, 3.2f);
      EXPECT_EQ(r.Params.NaorKZ, 4.5f);
      EXPECT_EQ(r.Params.U_H, 10000.0f);
      EXPECT_EQ(r.Params.U_L, 400.0f);
      EXPECT_EQ(r.Params.ActivLossinIr, 130.25f);
    }
  }
  SetDecimalSeparator(before);
}

TEST(TransformerBase, NineColumnsGiveOneWattOfNoLoadLoss) {
  std::vector<TLossEngPrmCalcBase> rows;
  QString message;
  ASSERT_TRUE(ParseTransformerBase(Cp1251("A;1;t;25;600;3;4;10000;400"), QStringLiteral("f"), rows, message));
  EXPECT_EQ(rows[0].Params.ActivLossinIr, 1.0f);
}

TEST(TransformerBase, TheShippedSampleIsWindows1251AndEveryRowIsValid) {
  QFile file(QStringLiteral(ZOV_TEST_DATA "/../../data/transformer/TransfBase.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  std::vector<TLossEngPrmCalcBase> rows;
  QString message;
  ASSERT_TRUE(ParseTransformerBase(bytes, QStringLiteral("f"), rows, message)) << message.toStdString();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].Title, QStringLiteral("Сохраненные значения"));
  // Our codec reads the file as iconv does.
  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1251"), QStringLiteral("-t"),
                                        QStringLiteral("UTF-8"), file.fileName()});
  if (!iconv.waitForFinished(10000) || iconv.exitCode() != 0) GTEST_SKIP() << "iconv not available";
  EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()), DecodeWin1251(bytes));
}

}  // namespace

}  // namespace nomlossauthtest
