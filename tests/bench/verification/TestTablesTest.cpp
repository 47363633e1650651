// The test tables of the bench form: which file a test kind reads for a meter, the file read whole
// with the string list's line rules, the load that empties a table on failure, the first rows, the
// no-creep duration, and the sample tables shipped beside the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>
#include <vector>

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CU6804Entry.h"
#include "driver/MeterTypes.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/ProgramFolder.h"
#include "platform/Sound.h"
#include "platform/Win1251.h"
#include "support/SoundDouble.h"
#include "support/TestEnvironment.h"

namespace testtablestest {

namespace {

// Identities of the catalogue: Q48 type 0 is 220 V class 0.2, type 5 220 V class 0.5, type 12
// 57.7 V class 0.2, type 17 57.7 V class 0.5; family 7 execution rows 0 (220 V, 1 A), 1 (220 V, 5 A),
// 2 (57 V, 1 A), 21 (57 V, 5 A).
struct TIdentity {
  int family;
  int type;        // meter-type row, or the execution row for family 7
  int workMode = 0;
};

void MakeMeter(TSchZovSc& meter, const TIdentity& id) {
  if (id.family == 7) {
    const QString code = ImplementationsQ92()[static_cast<std::size_t>(id.type)].Code;
    meter.DevInfo.Build(0, code + QStringLiteral("1234567"), 7, 0);
  } else {
    meter.DevInfo.Build(0, QStringLiteral("0123456789"), static_cast<std::uint8_t>(id.family),
                        static_cast<std::uint8_t>(id.type));
  }
  meter.WorkMode = id.workMode;
}

/// The value the ЦУ6804М takes of `value` as the driver keys it (three significant digits).
double Keyed(double value) {
  QByteArray keys = TCUState::NumberToKeys(value);
  keys.replace(char(TCUState::KeyPoint), '.').replace(char(TCUState::KeyMinus), '-');
  keys.chop(1);  // the closing "="
  return keys.toDouble();
}

const QByteArray Header = EncodeWin1251(QStringLiteral("Напряжение;Ток;Кмощ;Нагр;Маска;Время;Точки;Энергия;Предел"));

class TestTables : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.SetChannels(&Channels);
    SetSoundPlayer(&zovtest::Sounds());
    QDir().mkpath(Home.File(QStringLiteral("TablesTests")));
  }

  QString WriteTable(const QString& name, const QByteArray& bytes) {
    const QString path = Home.File(QStringLiteral("TablesTests/") + name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  /// The memo's lines without their time stamps.
  QStringList LogTexts() const {
    QStringList texts;
    for (const QString& line : Form.LogsMemo->toPlainText().split(u'\n')) {
      const qsizetype end = line.indexOf(QStringLiteral("] "));
      texts.append(end < 0 ? line : line.mid(end + 2));
    }
    return texts;
  }

  zovtest::TFreshHome Home;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(TestTables, FileNamesFollowKindModeAndTheMetersIdentity) {
  struct TCase {
    TIdentity id;
    int kind;
    bool acceptance;
    const char* name;
  };
  const TCase cases[] = {
      {{0, 0}, 0, false, "StartIQ48_220APLUS.csv"},
      {{0, 0}, 0, true, "StartIQ48_220APLUS.csv"},  // ПСИ names only the error tables
      {{0, 12}, 7, false, "ShuntRunQ48_57RMINUS.csv"},
      {{7, 21}, 8, false, "CurrQ92_57_05.csv"},
      {{7, 2}, 9, false, "VoltQ92_57.csv"},
      {{7, 1}, 17, true, "PSIPowerQ92_220_05_05AMINUS.csv"},
      {{7, 1}, 17, false, "PoverPowerQ92_220_05_05AMINUS.csv"},
      {{1, 0}, 12, false, "PoverEnergyQ56_230_10RPLUS.csv"},  // the active class names the reactive kinds
      {{1, 0}, 10, true, "PSIEnergyQ56_230_10APLUS.csv"},
      {{0, 5}, 13, false, "PoverEnergyQ48_220_05RMINUS.csv"},
      {{0, 12}, 16, false, "PoverPowerQ48_57_02APLUS.csv"},
      {{2, 0}, 11, false, "PoverEnergyQ48_57_02AMINUS.csv"},  // family 2 has no series word of its own
      {{7, 0}, 0, false, "StartIQ92_220APLUS.csv"},
      {{0, 0}, 14, false, ""},
      {{0, 0}, 15, false, ""},
      {{0, 0}, 20, false, ""},
      {{0, 0}, -1, false, ""},
  };
  for (const TCase& c : cases) {
    TSchZovSc meter;
    MakeMeter(meter, c.id);
    EXPECT_EQ(TCntTestNSetupForm::TestTableFileName(meter.DevInfo, c.kind, c.acceptance).toStdString(), c.name)
        << "family " << c.id.family << " row " << c.id.type << " kind " << c.kind;
  }
}

TEST_F(TestTables, LinesEndAtCrLfLfOrCrAndOnlyInsideEmptyLinesCount) {
  const QByteArray row = "230/1%;5/1%;1;L;111111;1;3;Active;1";
  struct TCase {
    const char* what;
    QByteArray bytes;
    bool ok;
    int rows;
    QString error;
  };
  const QString columns = QStringLiteral("Ошибка в формате Файла! (число столбцов)");
  const TCase cases[] = {
      {"CR LF", Header + "\r\n" + row + "\r\n" + row + "\r\n", true, 2, {}},
      {"LF", Header + "\n" + row + "\n" + row, true, 2, {}},
      {"CR", Header + "\r" + row + "\r" + row + "\r", true, 2, {}},
      {"mixed", Header + "\r" + row + "\n" + row + "\r\n", true, 2, {}},
      {"LF CR is two breaks", Header + "\n\r" + row, false, 0, columns},
      {"empty line inside", Header + "\r\n" + row + "\r\n\r\n" + row, false, 1, columns},
      {"empty line at the end", Header + "\r\n" + row + "\r\n\r\n", false, 1, columns},
      {"header only", Header + "\r\n", true, 0, {}},
      {"header holding values", Header + ";1;2;3\r\n" + row, true, 1, {}},
      {"header in UTF-8 is no header", QStringLiteral("Напряжение;x").toUtf8() + "\n" + row, false, 0, columns},
  };
  for (const TCase& c : cases) {
    const QString path = WriteTable(QStringLiteral("t.csv"), c.bytes);
    TpovTable table(3);  // left-overs of an earlier load
    QString error;
    EXPECT_EQ(Form.ReadTestTableFile(table, path, error), c.ok) << c.what;
    EXPECT_EQ(static_cast<int>(table.size()), c.rows) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST_F(TestTables, MissingUnreadableAndEmptyFilesFailWithThePath) {
  const QString missing = Home.File(QStringLiteral("TablesTests/none.csv"));
  const QString folder = Home.File(QStringLiteral("TablesTests"));
  const QString empty = WriteTable(QStringLiteral("empty.csv"), {});
  struct TCase {
    QString path;
    QString error;
  };
  const TCase cases[] = {
      {missing, QStringLiteral("Не удалось считать данные из файла! : ") + missing},
      {folder, QStringLiteral("Не удалось считать данные из файла! : ") + folder},
      {empty, QStringLiteral("Файл пуст! : ") + empty},
  };
  for (const TCase& c : cases) {
    TpovTable table(2);
    QString error;
    EXPECT_FALSE(Form.ReadTestTableFile(table, c.path, error)) << c.path.toStdString();
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(table.size(), 2u) << "a file that gives no lines leaves the table to the caller";
  }
}

TEST_F(TestTables, EveryLineGoesToTheLogBeforeItIsRead) {
  const QString path = WriteTable(QStringLiteral("t.csv"), Header + "\r\n230;5;1;L;111111;1;3;Active;1\r\nbad\r\nnot read");
  TpovTable table;
  QString error;
  EXPECT_FALSE(Form.ReadTestTableFile(table, path, error));
  const QStringList log = LogTexts();
  ASSERT_GE(log.size(), 3);
  EXPECT_EQ(log.mid(log.size() - 3), (QStringList{DecodeWin1251(Header), "230;5;1;L;111111;1;3;Active;1", "bad"}));
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(TestTables, AFrequencyCounterLineSetsTheCounterUpWhereverItStandsAndAddsNoRow) {
  std::vector<bool> connects;
  Form.VerificationCalls.ConnectFrequencyCounter = [&](bool input2) {
    connects.push_back(input2);
    return false;  // its result does not stop the table
  };
  const QString path = WriteTable(QStringLiteral("t.csv"), Header +
                                                              "\r\n230;5;1;L;111111;1;3;Active;1"
                                                              "\r\nx;frequency_counter_configuration(6,10)"
                                                              "\r\n230;1;1;L;111111;1;3;Active;1\r\n");
  TpovTable table;
  QString error;
  EXPECT_TRUE(Form.ReadTestTableFile(table, path, error)) << error.toStdString();
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(connects, std::vector<bool>{true});
  EXPECT_EQ(Form.FreqCounterPort, 6);
  EXPECT_EQ(Form.FreqCounterGateTime, 10);
}

TEST_F(TestTables, LoadReadsTheModesFileAndEmptiesTheTableOnFailure) {
  TSchZovSc meter;
  MakeMeter(meter, {1, 0});
  WriteTable(QStringLiteral("PoverEnergyQ56_230_10APLUS.csv"), Header + "\r\n230;5;1;L;111111;1;3;Active;1\r\n");
  WriteTable(QStringLiteral("PSIEnergyQ56_230_10APLUS.csv"),
             Header + "\r\n230;5;1;L;111111;1;3;Active;0,5\r\n230;1;1;L;111111;1;3;Active;0,5\r\n");
  const QString pover = ProgramPath(QStringLiteral("TablesTests/PoverEnergyQ56_230_10APLUS.csv"));

  const TpovTable& verification = Form.LoadTestTable(meter, 10, false);
  ASSERT_EQ(verification.size(), 1u);
  EXPECT_EQ(verification[0].ErrorLimit, 1);
  EXPECT_TRUE(LogTexts().contains(QStringLiteral("Таблица тестов загружается из файла ") + pover));

  const TpovTable& acceptance = Form.LoadTestTable(meter, 10, true);
  EXPECT_EQ(&acceptance, &Form.TestTables[10]);
  ASSERT_EQ(acceptance.size(), 2u);
  EXPECT_EQ(acceptance[1].ErrorLimit, 0.5);

  // A good row before a bad one: the load keeps nothing and says why.
  Form.TestTables[11] = TpovTable(4);
  WriteTable(QStringLiteral("PoverEnergyQ56_230_10APLUS.csv"),
             Header + "\r\n230;5;1;L;111111;1;3;Active;1\r\n230;5;1;L;11100;1;3;Active;1\r\n");
  EXPECT_TRUE(Form.LoadTestTable(meter, 10, false).empty());
  EXPECT_EQ(LogTexts().last(), QStringLiteral("Не удалось получить таблицу поверки! [Не удалось получить маску фаз]"));
  EXPECT_EQ(Form.TestTables[11].size(), 4u) << "other kinds are not touched";
}

TEST_F(TestTables, AHeaderOnlyFileOrAMissingOneGivesAnEmptyTableAndItsReason) {
  TSchZovSc meter;
  MakeMeter(meter, {0, 0});
  WriteTable(QStringLiteral("CurrQ48_220.csv"), Header + "\r\n");
  EXPECT_TRUE(Form.LoadTestTable(meter, 8, false).empty());
  EXPECT_EQ(LogTexts().last(), QStringLiteral("Не удалось получить таблицу поверки! []"));

  Form.TestTables[9] = TpovTable(1);
  EXPECT_TRUE(Form.LoadTestTable(meter, 9, false).empty());
  EXPECT_EQ(LogTexts().last(), QStringLiteral("Не удалось получить таблицу поверки! [Не удалось считать данные из файла! : ") +
                                   ProgramPath(QStringLiteral("TablesTests/VoltQ48_220.csv")) + QStringLiteral("]"));
}

TEST_F(TestTables, KindsWithoutATableReadNothing) {
  TSchZovSc meter;
  MakeMeter(meter, {0, 0});
  Form.TestTables[14] = TpovTable(1);
  const int before = static_cast<int>(LogTexts().size());
  for (int kind : {14, 15, 20, -1}) EXPECT_TRUE(Form.LoadTestTable(meter, kind, false).empty()) << kind;
  EXPECT_TRUE(Form.TestTables[14].empty());
  EXPECT_EQ(static_cast<int>(LogTexts().size()), before) << "nothing is logged";
}

TEST_F(TestTables, FirstRowsOfStartAndNoCreepTables) {
  for (int kind = 0; kind < 8; ++kind) {
    TpovRecord first;
    first.TestTime = 100 + kind;
    TpovRecord second;
    second.TestTime = 200;
    Form.TestTables[static_cast<std::size_t>(kind)] = {first, second};
  }
  Form.TestTables[2].clear();
  Form.TestTables[7].clear();
  struct TCase {
    int direction;
    int startTime;  // 0: the default row
    int shuntTime;
  };
  const TCase cases[] = {{-1, 0, 0}, {0, 100, 104}, {1, 101, 105}, {2, 0, 106}, {3, 103, 0}, {4, 0, 0}};
  for (const TCase& c : cases) {
    const TpovRecord start = Form.GetFirstStartIRow(c.direction);
    const TpovRecord shunt = Form.GetFirstShuntRunRow(c.direction);
    EXPECT_EQ(start.TestTime, c.startTime) << c.direction;
    EXPECT_EQ(shunt.TestTime, c.shuntTime) << c.direction;
    if (c.startTime == 0) {
      EXPECT_TRUE(start.AlwaysRun) << "the default row runs always";
    }
  }
}

TEST_F(TestTables, NoCreepMinutesByRuleVoltageAndClass) {
  struct TCase {
    TIdentity id;
    int kind;
    int minutes;
  };
  const TCase cases[] = {
      // Short rule: work mode 1 or more, or family 2 or 7.
      {{0, 0, 1}, 6, 1},     // reactive kind
      {{1, 0, 1}, 4, 1},     // active class 1
      {{0, 0, 1}, 4, 1},     // class 0.2, 220 V
      {{0, 12, 1}, 5, 2},    // class 0.2, 57.7 V
      {{2, 0}, 4, 2},        // family 2: 57 V, class 0.2
      {{7, 2}, 4, 1},        // family 7: class 0.5
      // Long rule.
      {{1, 0}, 6, 1},        // reactive class 1, 230 V
      {{0, 17}, 7, 4},       // reactive class 1, 57.7 V
      {{0, 0}, 6, 2},        // reactive class 0.5, 220 V
      {{0, 12}, 6, 5},       // reactive class 0.5, 57.7 V
      {{0, 5}, 4, 2},        // active class 0.5, 220 V
      {{0, 17}, 5, 5},       // active class 0.5, 57.7 V
      {{0, 0}, 4, 2},        // active class 0.2, 220 V
      {{0, 12}, 4, 7},       // active class 0.2, 57.7 V
  };
  for (const TCase& c : cases) {
    TSchZovSc meter;
    MakeMeter(meter, c.id);
    EXPECT_EQ(TCntTestNSetupForm::GetNoCreepMinutes(meter, c.kind), c.minutes)
        << "family " << c.id.family << " row " << c.id.type << " mode " << c.id.workMode << " kind " << c.kind;
  }
}

/// Every identity the catalogue holds: the meter-type rows of families 0, 1 and 2, family 2 with
/// the option-coded voltage and class bits, and every execution of family 7.
std::vector<std::unique_ptr<TSchZovSc>> CatalogueMeters() {
  std::vector<std::unique_ptr<TSchZovSc>> meters;
  auto add = [&](const TIdentity& id) {
    meters.push_back(std::make_unique<TSchZovSc>());
    MakeMeter(*meters.back(), id);
    return meters.back().get();
  };
  for (int type = 0; type < MeterTypesQ48Count; ++type) add({0, type});
  for (int type = 0; type < MeterTypesQ56Count; ++type) add({1, type});
  for (int type = 0; type < MeterTypesQ64Count; ++type) add({2, type});
  for (int bits = 0; bits < 4; ++bits) {
    TSchZovSc* meter = add({2, 0});
    meter->DevInfo.SetByte(22, static_cast<std::uint8_t>(bits & 1));
    meter->DevInfo.SetByte(23, static_cast<std::uint8_t>(0x10 | ((bits & 2) ? 0x02 : 0)));
  }
  for (int row = 0; row < ImplementationsQ92Count; ++row) add({7, row});
  return meters;
}

/// A shipped sample table: its file beside the program and the test kind it is read for.
struct TShippedTable {
  QString name;
  QString path;
  int kind;
};

/// Every sample table beside the program that a meter of the catalogue chooses, each once.
std::vector<TShippedTable> ShippedTables() {
  const QString folder = QFileInfo(QStringLiteral(ZOV_PROGRAM)).absolutePath() + QStringLiteral("/TablesTests/");
  std::vector<TShippedTable> tables;
  QStringList names;
  for (const auto& meter : CatalogueMeters()) {
    for (int kind = 0; kind < TCntTestNSetupForm::TestTableKinds; ++kind) {
      for (bool acceptance : {false, true}) {
        const QString name = TCntTestNSetupForm::TestTableFileName(meter->DevInfo, kind, acceptance);
        if (name.isEmpty() || names.contains(name)) continue;
        names.append(name);
        tables.push_back({name, folder + name, kind});
      }
    }
  }
  return tables;
}

TEST_F(TestTables, EveryCatalogueMeterFindsLoadableSampleTablesBesideTheProgram) {
  QStringList checked;
  for (const TShippedTable& shipped : ShippedTables()) {
    checked.append(shipped.name);
    TpovTable table;
    QString error;
    EXPECT_TRUE(Form.ReadTestTableFile(table, shipped.path, error)) << error.toStdString();
    EXPECT_FALSE(table.empty()) << shipped.name.toStdString();
    QFile file(shipped.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << shipped.name.toStdString();
    const QString first = DecodeWin1251(file.readLine());
    EXPECT_TRUE(first.contains(QStringLiteral("Напряжение")) && first.contains(QStringLiteral("не методика")))
        << shipped.name.toStdString();
  }
  // Q48 at 220 V and 57.7 V in classes 0.5 and 0.2, Q56, and Q92 at two voltages and two currents.
  EXPECT_EQ(checked.filter(QStringLiteral("PoverEnergy")).size(), 4 * (4 + 1 + 4));
}

// The ЦУ6804М keys every shipped row as it keys any row: each pair lies in the bench's windows
// (46..240 V at 1..120 %, 0.1..10 A at 0..200 %), and what the bench then puts out, the keyed three
// digits of each, is the row's own voltage and current, the values the meters are judged against.
TEST_F(TestTables, TheCU6804PutsOutEveryShippedRowsOwnVoltageAndCurrent) {
  struct TWindow {
    cu6804::TEntryQuantity quantity;
    double low, high, percentLow, percentHigh;
    const char* unit;
  };
  const TWindow voltage{cu6804::TEntryQuantity::Voltage, 46, 240, 1, 120, " V at "};
  const TWindow current{cu6804::TEntryQuantity::Current, 0.1, 10, 0, 200, " A at "};
  const auto expectKeyed = [](const TWindow& window, int kind, double value, double deviation) {
    const cu6804::TEntry entry = cu6804::Entry(window.quantity, kind, value, deviation);
    EXPECT_TRUE(entry.Nominal >= window.low && entry.Nominal <= window.high && entry.Percent >= window.percentLow &&
                entry.Percent <= window.percentHigh)
        << entry.Nominal << window.unit << entry.Percent << " %";
    EXPECT_NEAR(Keyed(entry.Nominal) * Keyed(entry.Percent) / 100, value, 1e-6 * value)
        << TCUState::NumberToKeys(entry.Nominal).toStdString() << window.unit
        << TCUState::NumberToKeys(entry.Percent).toStdString();
    EXPECT_EQ(entry.Output, value);
  };
  int rows = 0;
  for (const TShippedTable& shipped : ShippedTables()) {
    TpovTable table;
    QString error;
    ASSERT_TRUE(Form.ReadTestTableFile(table, shipped.path, error)) << error.toStdString();
    for (std::size_t r = 0; r < table.size(); ++r) {
      SCOPED_TRACE(shipped.name.toStdString() + " row " + std::to_string(r + 1));
      ++rows;
      expectKeyed(voltage, shipped.kind, table[r].U, table[r].dU);
      // The voltage test keys no current.
      if (shipped.kind != 9) expectKeyed(current, shipped.kind, table[r].I, table[r].dI);
    }
  }
  EXPECT_GT(rows, 0);
}

}  // namespace

}  // namespace testtablestest
