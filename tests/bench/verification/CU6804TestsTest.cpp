// The ЦУ6804М test procedures against the bench emulator on a pseudo-terminal and emulated meters
// on a line of their own, on the auto-advancing clock: the dispatcher's kinds, the verdicts of the
// places, the waits the bench is given, the phase errors against the values the operator confirms
// in the phase dialog, the power and energy errors, and the points the meters give no reading for.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <memory>
#include <mutex>

#include "VerificationMetersKit.h"
#include "bench/CUState.h"
#include "bench/Correctuiunit.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/Win1251.h"
#include "support/CuBenchEmulatorRig.h"
#include "support/CuBenchEmulatorRigMeters.h"
#include "support/ModalHand.h"

namespace cu6804teststest {

namespace {

using zovtest::Prompts;
constexpr double Missing = -99999;
constexpr int CurrentA = 17, VoltageA = 14, ActivePower = 4;

/// The bench's side of the places: the power screen and each place's error, as set.
class TPlaces final : public zovemu::TCu6804Emulator::TRig {
 public:
  void SourceChanged(const zovemu::TCu6804Emulator::TSourceKeys&) override {}
  double Power() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return power_;
  }
  double PlaceError(int place) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_.at(std::size_t(place));
  }
  void Set(double power, std::array<double, 3> errors) {
    std::lock_guard<std::mutex> lock(mutex_);
    power_ = power;
    errors_ = errors;
  }

 private:
  std::mutex mutex_;
  double power_ = 1000;
  std::array<double, 3> errors_{};
};

TpovRecord Row(double u, double i, std::int32_t points, std::int32_t testTime = 1, double limit = 1,
               bool alwaysRun = true) {
  TpovRecord row;
  row.U = u;
  row.I = i;
  row.PowerFactor = 1;
  row.LoadKind = 1;
  row.PhaseMask = 0x3F;
  row.TestTime = testTime;
  row.PointsPerCycle = points;
  row.EnergyKind = 0;
  row.ErrorLimit = limit;
  row.ErrorLimitNeg = -limit;
  row.AlwaysRun = alwaysRun;
  return row;
}

QString F(double value, int digits) { return FloatToStrF(value, ffFixed, 18, digits); }

class CU6804Tests : public verificationtest::TVerificationMeters {
 protected:
  void SetUp() override {
    TVerificationMeters::SetUp();
    QDir().mkpath(Home.File(QStringLiteral("TablesTests")));
    Emu.AttachRig(&Places);
  }
  void TearDown() override {
    Emu.AttachRig(nullptr);
    TVerificationMeters::TearDown();
  }

  /// `count` meters of the family bound, the bench measuring active power, a run that counts
  /// pulses under way.
  void BindMeters(int count = 3, int family = 2) {
    Bind(count, family);
    Emu.SetPowerMode(0);
    Settle();
    Form.TestMask = 1u << 10;
    BeginRun();
    Emu.ClearKeys();
  }
  /// The table file of a kind for the first meter's identity.
  void WriteTable(int kind, const QStringList& rows) {
    const QString name = TCntTestNSetupForm::TestTableFileName(Meter(0).DevInfo, kind, false);
    ASSERT_FALSE(name.isEmpty());
    QFile file(Home.File(QStringLiteral("TablesTests/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeWin1251(QStringLiteral("Напряжение;Ток;Кмощ;Нагр;Маска;Время;Точки;Энергия;Предел\r\n") +
                             rows.join(QStringLiteral("\r\n"))));
  }
  /// Current-value parameters first..first+2 of a meter (its three phases).
  void SeedPhases(std::uint8_t address, int first, const std::array<double, 3>& values) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      for (std::size_t k = 0; k < 3; ++k) s.reading.current.values.at(std::size_t(first - 1) + k) = values[k];
    });
  }
  void SeedValue(std::uint8_t address, int parameter, double value) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      s.reading.current.values.at(std::size_t(parameter - 1)) = value;
    });
  }
  /// The operator enters these phase values in the next phase dialog and confirms them; the values
  /// it offered are kept.
  void ConfirmPhases(const std::array<double, 3>& values) {
    Hand.Then([this, values](QDialog& dialog) {
      auto& phases = dynamic_cast<TCorrectUIForm&>(dialog);
      QLineEdit* edits[3] = {phases.FAEdit, phases.FBEdit, phases.FCEdit};
      QStringList offered;
      for (std::size_t k = 0; k < 3; ++k) {
        offered << edits[k]->text();
        edits[k]->setText(QString::number(values[k], 'f', 4).replace(QLatin1Char('.'), DecimalSeparator()));
      }
      Offered << offered.join(QLatin1Char('|'));
      phases.OkButton->click();
    });
  }
  /// The operator confirms the phase values the next phase dialog offers; its set value and the
  /// offered values are kept.
  void ConfirmOfferedPhases() {
    Hand.Then([this](QDialog& dialog) {
      auto& phases = dynamic_cast<TCorrectUIForm&>(dialog);
      Offered << phases.ValLabel->text() + QLatin1Char('|') + phases.FAEdit->text() + QLatin1Char('|') +
                     phases.FBEdit->text() + QLatin1Char('|') + phases.FCEdit->text();
      phases.OkButton->click();
    });
  }
  void CancelPhases() {
    Hand.Then([](QDialog& dialog) { dynamic_cast<TCorrectUIForm&>(dialog).CancelButton->click(); });
  }
  int CountKey(std::uint8_t key) {
    const std::vector<std::uint8_t> keys = Keys();
    return int(std::count(keys.begin(), keys.end(), key));
  }
  int CountLines(const QString& text) const {
    const QStringList lines = LogLines();
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); }));
  }
  /// A family-2 identity: 220 V (`high`) or 57 V, class 0.5 or 0.2 (option-coded).
  static void Family2(TSchZovSc& meter, bool high, bool class05) {
    meter.DevInfo.Build(0, QStringLiteral("6400001234"), 2, 0);
    meter.DevInfo.SetByte(22, class05 ? 0x01 : 0x00);
    meter.DevInfo.SetByte(23, high ? 0x12 : 0x10);
  }

  TPlaces Places;
  zovtest::TModalHand Hand;
  QStringList Offered;
};

// Kind 20 is refused here with its message and without a table; kinds without a procedure and a
// missing table end before any bench command.
TEST_F(CU6804Tests, DispatcherRefusesWhatThisBenchCannotRun) {
  BindMeters(1);
  EXPECT_TRUE(Form.RunTestCU6804(20));
  EXPECT_TRUE(RedLines().contains(
      QStringLiteral("Процедура поверки погрешности измерения частоты сети не производится на установке ЦУ6804М!")));
  EXPECT_FALSE(LogHas(QStringLiteral("Таблица тестов загружается")));
  for (int kind : {14, 15, 21, -1, 10}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(Form.RunTestCU6804(kind));
  }
  EXPECT_TRUE(LogHas(QStringLiteral("Поверка на установке ЦУ6804М")));
  EXPECT_TRUE(Keys().empty()) << "a kind that cannot run touched the bench";
}

// Start current and no-creep: each place's verdict goes into its meter, a failing meter does not
// stop the test; the verdict is stamped.
TEST_F(CU6804Tests, PlaceVerdictsGoIntoTheirMeters) {
  struct TCase {
    int kind;
    const char* row;
    const char* passed;
    const char* failed;
  };
  const TCase cases[] = {
      {0, "230;0.01;1;L;111111;5;1;Active;1", "Тест стартового тока успешно завершен", "Тест стартового тока не прошел"},
      {5, "230;0.02;1;L;111111;1;1;Active;1", "Тест проверки самохода успешно завершен",
       "Тест проверки самохода не прошел"},
  };
  BindMeters();
  Emu.SetPlace(0, {.startPassed = true, .noCreepPassed = false});
  Emu.SetPlace(1, {.startPassed = false, .noCreepPassed = true});
  Emu.SetPlace(2, {.startPassed = true, .noCreepPassed = true});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind);
    WriteTable(c.kind, {QString::fromUtf8(c.row)});
    Form.LogsMemo->clear();
    ASSERT_TRUE(Form.RunTestCU6804(c.kind)) << RedLines().join('\n').toStdString();
    const bool start = c.kind < 4;
    const std::array<bool, 3> expected = {start, !start, true};
    for (int m = 0; m < 3; ++m) {
      const TBenchResult& verdict = Meter(m).TestVerdicts(c.kind);
      EXPECT_FALSE(verdict.IsEmpty()) << m;
      EXPECT_EQ(verdict.Passed(), expected[std::size_t(m)]) << m;
    }
    EXPECT_EQ(CountLines(QString::fromUtf8(c.passed)), 2);
    EXPECT_EQ(CountLines(QString::fromUtf8(c.failed)), 1);
    EXPECT_TRUE(LogHas(QStringLiteral("Тест ") + TBenchTestNames::OfKind(c.kind)));
    EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
  }
}

// The bench gets 600 s for the start-current verdict whatever the row's time, and the no-creep
// minutes for the no-creep verdict (plus the driver's own 10 s); a bench that never shows the
// verdict fails the test with its text.
TEST_F(CU6804Tests, PlaceWaitsAreTheTestsOwn) {
  BindMeters(1, 1);
  struct TCase {
    int kind;
    const char* row;
    const char* failure;
  };
  const TCase cases[] = {
      {0, "230;0.01;1;L;111111;5;1;Active;1", "Не удалось провести тест стартового тока"},
      {4, "230;0.02;1;L;111111;1;1;Active;1", "Не удалось провести тест самохода"},
  };
  std::int64_t start = -1;
  bool armed = false;
  // The set-up's last line: from here on the bench shows nothing.
  OnLogLine(QStringLiteral("Установлена постоянная счетчика"), [&](const QString&) {
    if (!armed) return;
    armed = false;
    start = Clock.SteadyMs();
    Emu.SetFaults({.silent = true});
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::int64_t wait = c.kind < 4 ? 600000 : TCntTestNSetupForm::GetNoCreepMinutes(Meter(0), c.kind) * 60000;
    WriteTable(c.kind, {QString::fromUtf8(c.row)});
    Form.LogsMemo->clear();
    armed = true;
    EXPECT_FALSE(Form.RunTestCU6804(c.kind));
    ASSERT_GE(start, 0);
    const std::int64_t waited = Clock.SteadyMs() - start;
    // The key that starts the test, then the test's own time and the 10 s the bench is given on top.
    EXPECT_EQ(waited, TCUState::KeyPauseMs + wait + 10000);
    EXPECT_EQ(RedLines(), QStringList{QString::fromUtf8(c.failure)});
    EXPECT_TRUE(Meter(0).TestVerdicts(c.kind).IsEmpty());
    Emu.SetFaults({});
    Settle();
  }
}

// Current errors against the phase values the operator confirmed: the largest by magnitude is kept
// (the earlier on a tie, its sign kept); a point with no repetitions stores the missing value and
// says so instead of a perfect 0.
TEST_F(CU6804Tests, CurrentErrorsKeepTheLargestAndMarkUnreadPhases) {
  BindMeters();
  WriteTable(8, {QStringLiteral("57.7;5;1;L;111111;1;2;Active;1"), QStringLiteral("57.7;1;1;L;111111;1;0;Active;1")});
  // The operator's phase values differ from the keyed 5 A; readings exact in binary make the tie exact.
  const std::array<double, 3> ref = {4, 4, 5};
  SeedPhases(1, CurrentA, {3.5, 3.75, 5.05});
  SeedPhases(2, CurrentA, {ref[0] * 1.002, ref[1] * 0.995, ref[2]});
  SeedPhases(3, CurrentA, {ref[0] * 0.9995, ref[1] * 1.0015, ref[2] * 1.0025});
  // Meter 1's second repetition: +12.5 % on A (a tie: -12.5 stays), +12.5 % on B (larger than -6.25).
  int lines = 0;
  OnLogLine(QStringLiteral("Относительная погрешность фазы C"), [&](const QString&) {
    if (++lines == 1) SeedPhases(1, CurrentA, {4.5, 4.5, 5.05});
  });
  ConfirmPhases(ref);
  CancelPhases();
  ASSERT_TRUE(Form.RunTestCU6804(8)) << RedLines().join('\n').toStdString();
  EXPECT_EQ(Hand.Pending(), 0u);
  EXPECT_EQ(Offered, QStringList{QStringLiteral("5|5|5")}) << "the dialog offers the keyed current";

  const std::array<std::array<double, 3>, 3> kept = {{{-12.5, 12.5, 1.0}, {0.2, -0.5, 0}, {-0.05, 0.15, 0.25}}};
  for (int m = 0; m < 3; ++m) {
    for (std::size_t k = 0; k < 3; ++k) {
      const std::vector<double>& list = Meter(m).CurrentErrors()[k];
      ASSERT_EQ(list.size(), 2u) << m << k;
      EXPECT_NEAR(list[0], kept[std::size_t(m)][k], 1e-3) << m << k;
      EXPECT_EQ(list[1], Missing) << "no reading is no perfect result";
    }
    EXPECT_TRUE(Meter(m).VoltageErrors()[0].empty());
  }
  EXPECT_TRUE(LogHas(QStringLiteral("Максимальная относительная погрешность измерения фазы A Y = ") + F(-12.5, 2) +
                     QStringLiteral("%")));
  EXPECT_TRUE(LogHas(QStringLiteral("Максимальная относительная погрешность измерения фазы B Y = ") + F(12.5, 2) +
                     QStringLiteral("%")));
  for (const char* phase : {"A", "B", "C"})
    EXPECT_EQ(CountLines(QStringLiteral("Нет показаний счетчика по фазе ") + QLatin1String(phase)), 3);
  EXPECT_EQ(CountLines(QStringLiteral("Завершена процедура поверки в точке ")), 2);
  EXPECT_EQ(RequestsOf(1, verificationtest::ClassData, CurrentA), 2u);
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
}

// A row's "/x" keys its value as the nominal at x %: the bench puts out value × x / 100, and that is
// what the set-up's line names, what the phase dialog offers and what the readings are judged
// against. A plain row's output is its own value.
TEST_F(CU6804Tests, ARowsPercentageMakesTheBenchsOutputTheReference) {
  struct TCase {
    int kind;
    const char* fields;  // U and I
    double output;
  };
  const TCase cases[] = {
      {9, "57.7/50%;1", 28.85}, {9, "230/115%;1", 264.5},  {9, "100;1", 100},
      {8, "57.7;5/10%", 0.5},   {8, "57.7;5/0.4%", 0.02}, {8, "57.7;1", 1},
  };
  BindMeters(1);
  Family2(Meter(0), false, true);
  Meter(0).WorkMode = 2;  // voltage errors relative to 57.7 V
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fields);
    const bool voltage = c.kind == 9;
    ASSERT_NO_FATAL_FAILURE(
        WriteTable(c.kind, {QLatin1String(c.fields) + QStringLiteral(";1;L;111111;1;1;Active;1")}));
    const std::array<double, 3> read = {c.output * 1.01, c.output, c.output * 0.98};
    SeedPhases(1, voltage ? VoltageA : CurrentA, read);
    Offered.clear();
    Form.LogsMemo->clear();
    ConfirmOfferedPhases();
    ASSERT_TRUE(Form.RunTestCU6804(c.kind)) << RedLines().join('\n').toStdString();
    EXPECT_EQ(Hand.Pending(), 0u);

    const QString output = FloatToStr(c.output);
    EXPECT_EQ(Offered, QStringList{output + (voltage ? QStringLiteral(" В|") : QStringLiteral(" A|")) + output +
                                   QLatin1Char('|') + output + QLatin1Char('|') + output});
    EXPECT_EQ(CountLines(voltage ? QStringLiteral("Установлено напряжение U = ") + output + QStringLiteral(" В")
                                 : QStringLiteral("Установлен ток I = ") + output + QStringLiteral(" А")),
              1)
        << LogLines().join('\n').toStdString();
    const std::array<std::vector<double>, 3>& errors = voltage ? Meter(0).VoltageErrors() : Meter(0).CurrentErrors();
    for (std::size_t k = 0; k < 3; ++k) {
      ASSERT_EQ(errors[k].size(), 1u) << k;
      const double expected = (read[k] - c.output) * 100 / (voltage ? 57.7 : c.output);
      EXPECT_NEAR(errors[k][0], expected, 1e-3) << k;
    }
  }
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
}

// A confirmed phase current of 0 stops the test at the first reading judged against it, before the
// division: the readings of the phases before it are logged with their errors. A row of no
// repetitions judges nothing and does not stop. Each run starts with the lists emptied.
TEST_F(CU6804Tests, AZeroConfirmedCurrentStopsAtTheReadingJudgedAgainstIt) {
  struct TCase {
    const char* name;
    std::array<double, 3> confirmed;
    std::int32_t points;
    bool result;
    QStringList red;
    bool phaseALogged;
  };
  const QString zero = QStringLiteral("Ошибка! Получено нулевое значение тока!");
  const TCase cases[] = {
      {"zero on B", {5, 0, 5}, 1, false, {zero}, true},
      {"zero on A", {0, 5, 5}, 1, false, {zero}, false},
      {"zero on B, no repetitions", {5, 0, 5}, 0, true, {}, false},
  };
  BindMeters(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    Meter(0).CurrentErrors()[0] = {1, 2, 3};
    SeedPhases(1, CurrentA, {5.1, 5, 5});
    ConfirmPhases(c.confirmed);
    EXPECT_EQ(Form.TestCurrentErrorCU6804({Row(57.7, 5, c.points)}), c.result);
    EXPECT_EQ(RedLines(), c.red);
    EXPECT_EQ(LogHas(QStringLiteral("Относительная погрешность фазы A Y = ") + F(2, 2)), c.phaseALogged);
    EXPECT_FALSE(LogHas(QStringLiteral("Относительная погрешность фазы B")));
    EXPECT_EQ(Meter(0).CurrentErrors()[0].size(), c.result ? 1u : 0u);
  }
}

// A session that cannot be opened ends the current test after the session's own box with a second
// one carrying its error text, "Предупреждение!"; the voltage test only logs.
TEST_F(CU6804Tests, ASessionFailureOfTheCurrentTestIsShownOnceMore) {
  struct TCase {
    bool current;
    qsizetype boxes;
  };
  BindMeters(1);
  for (const TCase c : {TCase{true, 2}, TCase{false, 1}}) {
    SCOPED_TRACE(c.current);
    Form.LogsMemo->clear();
    Prompts().Clear();
    AcknowledgeWarnings();
    Meters.AddRule(zovemu::TEmuMatch::Op(7, 1, 6), {zovemu::TEmuReply::Answer(2)}, true);
    if (c.current)
      ConfirmPhases({5, 5, 5});
    else
      CancelPhases();
    EXPECT_FALSE(c.current ? Form.TestCurrentErrorCU6804({Row(57.7, 5, 1)})
                           : Form.TestVoltageErrorCU6804({Row(57.7, 5, 1)}));
    EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")});
    const std::vector<zovtest::TPromptRecord> boxes = Prompts().Boxes();
    ASSERT_EQ(qsizetype(boxes.size()), c.boxes);
    if (c.current) {
      EXPECT_EQ(boxes[1].caption, QStringLiteral("Предупреждение!"));
      EXPECT_EQ(boxes[1].icon, TPromptIcon::Warning);
      EXPECT_FALSE(boxes[1].text.isEmpty());
      EXPECT_TRUE(boxes[0].text.contains(boxes[1].text)) << boxes[0].text.toStdString() << " / " << boxes[1].text.toStdString();
    }
    Meters.ClearRules();
  }
}

// The voltage error is relative to the normalising voltage of the meter's work mode and nominal;
// a cancelled dialog leaves the row's voltage as the reference.
TEST_F(CU6804Tests, VoltageErrorIsRelativeToTheNormalisingVoltage) {
  struct TCase {
    bool high;
    int workMode;
    double normal;
  };
  const TCase cases[] = {{true, 0, 500}, {false, 0, 120}, {true, 1, 230}, {false, 2, 57.7}};
  BindMeters(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.normal);
    Family2(Meter(0), c.high, true);
    Meter(0).WorkMode = c.workMode;
    const double u = c.high ? 230 : 57.7;
    SeedPhases(1, VoltageA, {u + 2.3, u - 1.15, u});
    CancelPhases();
    ASSERT_TRUE(Form.TestVoltageErrorCU6804({Row(u, 1, 1)})) << RedLines().join('\n').toStdString();
    const std::array<std::vector<double>, 3>& errors = Meter(0).VoltageErrors();
    EXPECT_NEAR(errors[0].at(0), 2.3 * 100 / c.normal, 1e-4);
    EXPECT_NEAR(errors[1].at(0), -1.15 * 100 / c.normal, 1e-4);
    EXPECT_NEAR(errors[2].at(0), 0, 1e-4);
  }
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
}

// Power errors against the bench's power screen, logged and not stored; a bench power of 0 fails
// the point before any meter is asked.
TEST_F(CU6804Tests, PowerErrorsAgainstTheBenchAndAZeroPower) {
  BindMeters(2);
  Places.Set(1000, {});
  SeedValue(1, ActivePower, 1003);
  SeedValue(2, ActivePower, 998.5);
  TpovRecord row = Row(230, 5, 2);
  ASSERT_TRUE(Form.TestPowerErrorCU6804({row}, 16)) << RedLines().join('\n').toStdString();
  EXPECT_TRUE(LogHas(QStringLiteral("Мощность считанная с установки  : ") + F(1000, 2)));
  EXPECT_EQ(CountLines(QStringLiteral("Мощность считанная со счетчика : ") + F(1003, 2)), 2);
  EXPECT_TRUE(LogHas(QStringLiteral("Максимальная относительная погрешность измерения Y = ") + F(0.3, 2) +
                     QStringLiteral("%")));
  EXPECT_TRUE(LogHas(QStringLiteral("Максимальная относительная погрешность измерения Y = ") + F(-0.15, 2) +
                     QStringLiteral("%")));
  EXPECT_TRUE(LogHas(QStringLiteral("Определение погрешности измерения ") + TBenchTestNames::OfKind(16)));
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();

  Places.Set(0, {});
  Meters.ClearRequests();
  Form.LogsMemo->clear();
  EXPECT_FALSE(Form.TestPowerErrorCU6804({row}, 16));
  EXPECT_EQ(RedLines(), QStringList{QStringLiteral("Ошибка! Получено нулевое значение мощности!")});
  EXPECT_EQ(RequestsOf(1, verificationtest::ClassData, ActivePower), 0u);
}

// Energy errors per place: a point run only at the system level is skipped below it (0.0 and no
// bench command) and measured at it; an error on a limit is inside; a class 0.2 meter never gets
// the out-of-limit line.
TEST_F(CU6804Tests, EnergyErrorsWithPointsOfTheSystemLevel) {
  BindMeters();
  for (int m = 0; m < 3; ++m) Family2(Meter(m), true, m < 2);
  Places.Set(1000, {1.0, -1.2, 0.6});
  const TpovTable table = {Row(230, 5, 1, 10, 1), Row(230, 1, 1, 10, 1, false), Row(230, 0.5, 1, 10, 0.5)};
  const QString outside = QStringLiteral("Погрешность вышла за пределы Max=");
  struct TCase {
    int level;
    int resets;
    double skipped;  // what meter 1 holds for the point of the system level
  };
  for (const TCase& c : {TCase{1, 2, 0.0}, TCase{2, 3, 1.0}}) {
    SCOPED_TRACE(c.level);
    Form.UserLevelComboBox->setCurrentIndex(c.level);
    Form.LogsMemo->clear();
    Emu.ClearKeys();
    ASSERT_TRUE(Form.TestEnergyErrorCU6804(table, 10)) << RedLines().join('\n').toStdString();
    EXPECT_EQ(CountKey(TCUState::KeyReset), c.resets);
    const std::vector<double>& first = Meter(0).EnergyErrors(0);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[0], 1.0, 1e-3);
    EXPECT_NEAR(first[1], c.skipped, 1e-3);
    EXPECT_NEAR(first[2], 1.0, 1e-3);
    EXPECT_NEAR(Meter(1).EnergyErrors(0).at(0), -1.2, 1e-3);
    EXPECT_EQ(LogHas(QStringLiteral("Пропускаем точку ПСИ: ")), c.level != 2);
    // Row 1: meter 2 only; row 2 (when measured): meter 2; row 3: meters 1 and 2, never meter 3.
    EXPECT_EQ(CountLines(outside), c.level == 2 ? 4 : 3);
    EXPECT_TRUE(LogHas(outside + F(0.5, 3) + QStringLiteral("% Min=") + F(-0.5, 3) + QStringLiteral("%") +
                       QString(40, QLatin1Char('!'))));
    EXPECT_EQ(CountLines(QStringLiteral("Завершена процедура поверки в точке ")), c.resets);
  }
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
}

// Three family-2 chip-model meters on the rig's places: each stores the error its place shows,
// which is its pulse output against the true power, at the bench's display precision.
TEST_F(CU6804Tests, EnergyErrorsOfChipModelMeters) {
  Emu.AttachRig(nullptr);
  zovemu::TCuRig rig(Emu);
  zovemu::TCuRigMeters chips(rig, 2, 5);
  BindOn(chips.Path(), 3, 2);
  Emu.SetPowerMode(0);
  Settle();
  Form.TestMask = 1u << 10;
  BeginRun();
  ASSERT_TRUE(Form.TestEnergyErrorCU6804({Row(230, 5, 1, 10, 1)}, 10)) << RedLines().join('\n').toStdString();
  for (int m = 0; m < 3; ++m) {
    const double shown = rig.PlaceError(m);
    EXPECT_NE(shown, 0) << "the meter has no error of its own";
    EXPECT_NEAR(Meter(m).EnergyErrors(0).at(0), shown, 0.0006) << m;
  }
  Settle();
}

}  // namespace

}  // namespace cu6804teststest
