// The energy error test on the emulated ЦУ7009 with chip-model meters in its places: each place's
// error lands in its meter's row, a ПСИ point below the system level keeps its row with 0, a place
// that gives nothing keeps its row with the missing value, the wait follows the measured power, and
// a power that gives no wait ends the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>

#include "CU7009MetersKit.h"
#include "bench/verification/PovRecord.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/Win1251.h"

namespace cu7009energytest {

namespace {

using namespace cu7009meterstest;

TpovRecord Row(double u, double i, std::uint8_t mask, int pulses, double limit, bool always = true) {
  TpovRecord row;
  row.U = u;
  row.I = i;
  row.PowerFactor = 1;
  row.LoadKind = 0;
  row.PhaseMask = mask;
  row.TestTime = 1;
  row.PointsPerCycle = pulses;
  row.EnergyKind = 0;
  row.ErrorLimit = limit;
  row.ErrorLimitNeg = -limit;
  row.AlwaysRun = always;
  return row;
}

class CU7009Energy : public TCU7009Meters {
 protected:
  /// The source commands that read a place's unit.
  int UnitReads() {
    int reads = 0;
    for (const std::string& command : Emu7009.SourceCommands()) {
      const int number = std::atoi(command.substr(0, 2).c_str());
      reads += number >= 1 && number <= 16 ? 1 : 0;
    }
    return reads;
  }
  static std::string Text(double value) { return FloatToStrF(value, ffFixed, 18, 2).toStdString(); }
};

// Three meters, three rows, the middle one a ПСИ point: below the system level it is skipped with its
// row text and 0 for every meter, and no bench command; each measured row holds the error its meter's
// place reported, in the order of the places.
TEST_F(CU7009Energy, EachPlacesErrorLandsInItsMetersRowAndASkippedPointKeepsItsRow) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(3, 2));
  Form.UserLevelComboBox->setCurrentIndex(1);
  const TpovTable table{Row(230, 5, 63, 10, 1), Row(230, 0.5, 63, 10, 1, false), Row(230, 1, 9, 10, 1)};
  const int commandsBefore = int(Emu7009.SourceCommands().size());

  ASSERT_TRUE(Form.RunCU7009EnergyErrorTest(table, 10));

  EXPECT_TRUE(LogHas(QStringLiteral("Пропускаем точку ПСИ: ")));
  EXPECT_TRUE(LogHas(TpovRecordToText(table[1])));
  const std::vector<std::pair<int, double>> answers = PlaceAnswers();
  ASSERT_EQ(answers.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<double>& stored = Bound(i).EnergyErrors(0);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(answers[std::size_t(i)].first, i + 1);
    EXPECT_EQ(answers[std::size_t(3 + i)].first, i + 1);
    EXPECT_EQ(Text(stored[0]), Text(answers[std::size_t(i)].second));
    EXPECT_EQ(stored[1], 0.0);
    EXPECT_EQ(Text(stored[2]), Text(answers[std::size_t(3 + i)].second));
    // The chip models really err: the rows are the meters' own values, not a default.
    EXPECT_NE(stored[0], 0.0);
  }
  // Two measured points: their outputs, unit set-ups and reads, nothing for the skipped one.
  EXPECT_EQ(UnitReads(), 6);
  EXPECT_GT(int(Emu7009.SourceCommands().size()), commandsBefore);
  EXPECT_EQ(Emu7009.Outputs().amps, 1.0);
}

// C = 100000 imp/kWh (a family-0 meter), P = 1150 W, N = 10: 344 ms for the pulses plus 2000.
TEST_F(CU7009Energy, TheWaitFollowsTheMeterConstantThePowerAndThePulses) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 0));
  ASSERT_TRUE(Form.RunCU7009EnergyErrorTest({Row(230, 5, 9, 10, 1)}, 10));
  EXPECT_TRUE(LogHas(QStringLiteral("Постоянная счетчика: 100000, Кол-во импульсов усреднения: 10")));
  EXPECT_TRUE(LogHas(QStringLiteral("Суммарная мощность считанная с установки: 1150")));
  EXPECT_TRUE(LogHas(QStringLiteral("Ожидание результатов расчета погрешности 00:00:02 чч:мм:сс (2344 мсек)")));
}

// A place that answers nothing, or whose read the operator cancels, is no measurement: a red line,
// the missing value in its row, no out-of-limits line; the meters after it are still read.
TEST_F(CU7009Energy, ASilentPlaceKeepsItsRowWithTheMissingValueAndNoLimitLine) {
  struct TCase {
    const char* name;
    bool cancel;  // the operator cancels while place 2 is read (once per fixture: the last case)
    const char* redLine;
  };
  const TCase cases[] = {
      {"silent place", false, "Не удалось считать погрешность с установки: "},
      {"cancelled read", true,
       "Не удалось считать погрешность с установки: Операция отменена пользователем"},
  };
  ASSERT_NO_FATAL_FAILURE(BindOn7009(3, 2));
  zovemu::TCu7009Emulator::TSourceFaults faults;
  faults.silentPlace = 2;
  Emu7009.SetSourceFaults(faults);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    if (c.cancel) Cancel7009WaitWhen([this] { return LogHas(QStringLiteral("Счетчик 2 на канале")); });
    // Every real error is out of a zero limit.
    ASSERT_TRUE(Form.RunCU7009EnergyErrorTest({Row(230, 5, 63, 10, 0)}, 10));

    EXPECT_EQ(Bound(1).EnergyErrors(0), std::vector<double>{MissingProtocolValue});
    EXPECT_TRUE(RedHas(QString::fromUtf8(c.redLine))) << RedLines().join(u'\n').toStdString();
    int expectedLimitLines = 0;
    for (int i : {0, 2}) {
      ASSERT_EQ(Bound(i).EnergyErrors(0).size(), 1u);
      EXPECT_NE(Bound(i).EnergyErrors(0)[0], MissingProtocolValue);
      expectedLimitLines += Bound(i).DevInfo.GetActiveAccuracyClass() >= 0.5 ? 1 : 0;
    }
    EXPECT_EQ(LogCount(QStringLiteral("Погрешность вышла за пределы Max=")), expectedLimitLines);
    EXPECT_FALSE(LogHas(QStringLiteral("9,999")));
    EXPECT_FALSE(LogHas(QStringLiteral("9.999")));
  }
}

// A power that gives no wait a timer can hold ends the test before any place is read, instead of
// waiting for ever (a point without current measures 0) or for a wait cut short by its conversion
// (0.023 W at 500000 imp/kWh and 9999 pulses: over 36 days).
TEST_F(CU7009Energy, APowerOfZeroEndsTheTestBeforeAnyRead) {
  struct TCase {
    const char* name;
    TpovRecord first;
    const char* redLine;
  };
  const TCase cases[] = {
      {"no current", Row(230, 0, 63, 10, 1), "Недопустимая мощность для расчета времени ожидания: 0"},
      {"a wait beyond a timer", Row(230, 0.0001, 9, 9999, 1),
       "Недопустимая мощность для расчета времени ожидания: 0,023"},
  };
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 2));
  const QChar kept = DecimalSeparator();
  SetDecimalSeparator(u',');
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    Emu7009.ClearRecords();
    EXPECT_FALSE(Form.RunCU7009EnergyErrorTest({c.first, Row(230, 1, 63, 10, 1)}, 10));
    EXPECT_TRUE(RedHas(QString::fromUtf8(c.redLine))) << RedLines().join(u'\n').toStdString();
    EXPECT_FALSE(LogHas(QStringLiteral("Ожидание результатов расчета погрешности ")));
    EXPECT_EQ(UnitReads(), 0);
    EXPECT_TRUE(Bound(0).EnergyErrors(0).empty());
  }
  SetDecimalSeparator(kept);
}

// A point whose measured power is not the point's (the source did not take its command, or put out
// 2.5 A for 5 A) is no measurement: a red line with the power asked for and the power read, the
// missing value for every meter, and the test goes on with the next point.
TEST_F(CU7009Energy, APointWhosePowerIsNotThePointsIsFailedAndTheTestGoesOn) {
  struct TCase {
    const char* name;
    std::function<void()> fault;  // armed as point 1 is announced
    const char* redLine;
  };
  const TCase cases[] = {
      {"the source drops the command", [this] { Emu7009.DropNextOutputs(); },
       "Точка №1 не установлена источником: задано мощность 3450 Вт, ваттметр ЦУ7008 показал 0 Вт. "
       "Погрешность в этой точке не определяется"},
      {"the source puts out half the current", [this] { Emu7009.ApplyNextOutputsAs(-1, 2.5); },
       "Точка №1 не установлена источником: задано мощность 3450 Вт, ваттметр ЦУ7008 показал 1725 Вт. "
       "Погрешность в этой точке не определяется"},
  };
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 2));
  const std::function<void()>* armed = nullptr;
  OnLogLine(QStringLiteral("Контролируемая точка №1 "), [&armed](const QString&) {
    if (armed != nullptr) (*armed)();
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    Emu7009.ClearRecords();
    const std::size_t answered = PlaceAnswers().size();
    armed = &c.fault;
    ASSERT_TRUE(Form.RunCU7009EnergyErrorTest({Row(230, 5, 63, 10, 1), Row(230, 1, 63, 10, 1)}, 10));
    armed = nullptr;

    EXPECT_TRUE(RedHas(QString::fromUtf8(c.redLine))) << RedLines().join(u'\n').toStdString();
    // Only the second point's places were read, and each meter keeps the first point's row empty.
    EXPECT_EQ(UnitReads(), 2);
    const std::vector<std::pair<int, double>> answers = PlaceAnswers();
    ASSERT_EQ(answers.size(), answered + 2);
    for (int i = 0; i < 2; ++i) {
      const std::vector<double>& stored = Bound(i).EnergyErrors(0);
      ASSERT_EQ(stored.size(), 2u) << i;
      EXPECT_EQ(stored[0], MissingProtocolValue) << i;
      EXPECT_EQ(Text(stored[1]), Text(answers[answered + std::size_t(i)].second)) << i;
    }
  }
}

/// A copy of a shipped table with every power factor written with the other sign.
QString WithFactorsNegated(const QString& shipped, const QString& folder) {
  QFile in(shipped);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QStringList lines = DecodeWin1251(in.readAll()).split(QStringLiteral("\r\n"));
  for (QString& line : lines) {
    QStringList fields = line.split(u';');
    if (fields.size() < 9 || line.contains(QStringLiteral("Напряжение"))) continue;
    fields[2] = fields[2].startsWith(u'-') ? fields[2].mid(1) : u'-' + fields[2];
    line = fields.join(u';');
  }
  const QString path = folder + QLatin1Char('/') + QFileInfo(shipped).fileName();
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  out.write(EncodeWin1251(lines.join(QStringLiteral("\r\n"))));
  return path;
}

/// The angle of the reverse point with the factor's magnitude and the load: active reverse
/// 180 + phi for L, 180 - phi for C; reactive reverse with sin = |factor|, 180 + phi for L and
/// 360 - phi for C; to 0.1 degree.
double ReverseAngle(int kind, double factor, int load) {
  const double phi = (kind == 11 ? std::acos(std::fabs(factor)) : std::asin(std::fabs(factor))) * 180 / std::numbers::pi;
  double angle = kind == 11 ? 180 + (load == 2 ? -phi : phi) : (load == 2 ? 360 - phi : 180 + phi);
  if (std::fabs(std::fabs(factor) - 1) <= 0.001) angle = kind == 11 ? 180 : 270;
  return std::nearbyint(angle * 10) / 10;
}

/// The angle field of every output command the source received, in order.
std::vector<double> OutputAngles(const std::vector<std::string>& commands) {
  std::vector<double> angles;
  for (const std::string& command : commands)
    if (command.substr(0, 2) == "00" && command[30] != '0') angles.push_back(std::atof(command.substr(25, 5).c_str()));
  return angles;
}

// The shipped reverse-energy sample tables write their factors positive ("0.5;L"); a table may as
// well write them as the power flows ("-0.5;L"). Either way every row runs at its own point: the
// source's angle is the stated factor and load in the reverse direction, and each meter keeps the
// error its place measured there, not the error at a power factor of 1 again.
TEST_F(CU7009Energy, AReverseTableRunsEveryRowAtItsStatedFactorWrittenEitherWay) {
  const QString folder = QFileInfo(QStringLiteral(ZOV_PROGRAM)).absolutePath() + QStringLiteral("/TablesTests/");
  const struct {
    int kind;
    const char* table;
  } tables[] = {{11, "PoverEnergyQ56_230_10AMINUS.csv"}, {13, "PoverEnergyQ56_230_10RMINUS.csv"}};
  ASSERT_NO_FATAL_FAILURE(BindOn7009(2, 1));
  QDir().mkpath(Home.File(QStringLiteral("negated")));
  for (const auto& t : tables) {
    const QString shipped = folder + QString::fromUtf8(t.table);
    std::vector<std::vector<double>> errorsByWriting;
    for (const QString& path : {shipped, WithFactorsNegated(shipped, Home.File(QStringLiteral("negated")))}) {
      SCOPED_TRACE(path.toStdString());
      TpovTable table;
      QString error;
      ASSERT_TRUE(Form.ReadTestTableFile(table, path, error)) << error.toStdString();
      ASSERT_GE(table.size(), 4u);
      Emu7009.ClearRecords();
      const std::size_t answered = PlaceAnswers().size();
      ASSERT_TRUE(Form.RunCU7009EnergyErrorTest(table, t.kind));

      std::vector<double> expected;
      for (const TpovRecord& row : table) expected.push_back(ReverseAngle(t.kind, row.PowerFactor, row.LoadKind));
      EXPECT_EQ(OutputAngles(Emu7009.SourceCommands()), expected);
      EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(u'\n').toStdString();
      const std::vector<std::pair<int, double>> answers = PlaceAnswers();
      ASSERT_EQ(answers.size(), answered + 2 * table.size());
      for (std::size_t p = 0; p < table.size(); ++p)
        for (int i = 0; i < 2; ++i)
          EXPECT_EQ(Text(Bound(i).EnergyErrors(t.kind - 10).at(p)), Text(answers[answered + 2 * p + std::size_t(i)].second))
              << "row " << p + 1 << " meter " << i + 1;
      errorsByWriting.push_back(Bound(0).EnergyErrors(t.kind - 10));
    }
    ASSERT_EQ(errorsByWriting.size(), 2u);
    EXPECT_EQ(errorsByWriting[0], errorsByWriting[1]) << "the same points either way";
    // Rows 3 and 4 (0.5 L, 0.8 C) are not the power factor 1 of row 1 again.
    const std::vector<double>& errors = errorsByWriting[0];
    EXPECT_NE(Text(errors.at(2)), Text(errors.at(0)));
    EXPECT_NE(Text(errors.at(3)), Text(errors.at(0)));
    EXPECT_NE(Text(errors.at(3)), Text(errors.at(2)));
  }
}

// A row whose factor names no point (above 1 in magnitude, or not a number) is refused with a red
// line naming the row, never run at 180 degrees; the row keeps its place empty and the next one runs.
TEST_F(CU7009Energy, ARowWhoseFactorNamesNoPointIsRefusedAndTheNextRuns) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  TpovRecord above = Row(230, 5, 63, 10, 1);
  above.PowerFactor = 1.5;
  above.LoadKind = 1;
  TpovRecord notANumber = above;
  notANumber.PowerFactor = std::numeric_limits<double>::quiet_NaN();
  TpovRecord good = above;
  good.PowerFactor = 0.5;
  for (int kind : {11, 13}) {
    SCOPED_TRACE(kind);
    Form.LogsMemo->clear();
    Emu7009.ClearRecords();
    ASSERT_TRUE(Form.RunCU7009EnergyErrorTest({above, notANumber, good}, kind));
    for (const TpovRecord& refused : {above, notANumber})
      EXPECT_TRUE(RedHas(QStringLiteral("не выполняется: недопустимый коэффициент мощности в строке таблицы ") +
                         TpovRecordToText(refused)))
          << RedLines().join(u'\n').toStdString();
    EXPECT_EQ(OutputAngles(Emu7009.SourceCommands()), std::vector<double>{ReverseAngle(kind, 0.5, 1)});
    const std::vector<double>& stored = Bound(0).EnergyErrors(kind - 10);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0], MissingProtocolValue);
    EXPECT_EQ(stored[1], MissingProtocolValue);
    EXPECT_NE(stored[2], MissingProtocolValue);
  }
}

// The operator's Cancel during the wait for the errors ends the test with the cancel's text.
TEST_F(CU7009Energy, ACancelDuringTheWaitEndsTheTest) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  Cancel7009WaitWhen([this] { return LogHas(QStringLiteral("Ожидание результатов расчета погрешности ")); });
  EXPECT_FALSE(Form.RunCU7009EnergyErrorTest({Row(230, 5, 63, 10, 1)}, 10));
  EXPECT_TRUE(RedHas(QStringLiteral("Операция отменена пользователем")));
  EXPECT_EQ(UnitReads(), 0);
}

// The power kinds are only announced on this bench.
TEST_F(CU7009Energy, ThePowerKindsAreOnlyAnnounced) {
  ASSERT_NO_FATAL_FAILURE(BindOn7009(1, 2));
  EXPECT_TRUE(Form.RunCU7009PowerErrorTest({Row(230, 5, 63, 10, 1)}, 16));
  EXPECT_TRUE(LogHas(QStringLiteral("Определение погрешности измерения активной мощности прямого направления")));
  EXPECT_TRUE(Emu7009.SourceCommands().empty());
}

// The one-line text of a row, with the program's decimal separator and the mask as a signed byte.
TEST(TpovRecordText, FieldsInOrderWithTheProgramsSeparator) {
  const QChar kept = DecimalSeparator();
  struct TCase {
    QChar separator;
    std::uint8_t mask;
    bool always;
    const char* text;
  };
  const TCase cases[] = {
      {u',', 63, false, "230;5;0,5;1;63;1;10;0;0,5;0"},
      {u'.', 0xC9, true, "230;5;0.5;1;-55;1;10;0;0.5;1"},
  };
  for (const TCase& c : cases) {
    SetDecimalSeparator(c.separator);
    TpovRecord row = Row(230, 5, c.mask, 10, 0.5, c.always);
    row.PowerFactor = 0.5;
    row.LoadKind = 1;
    EXPECT_EQ(TpovRecordToText(row), QString::fromUtf8(c.text));
  }
  SetDecimalSeparator(kept);
}

}  // namespace

}  // namespace cu7009energytest
