// The whole program, offscreen, in Omsk, at the ЦУ7009: the user finds three family-2 chip-model meters
// on an RS485 channel, opens the bench form on its tree node, chooses the ЦУ7009 and binds the meters,
// chooses "Режим поверки" at the system level, ticks every bench test from the start current to the
// reactive energy of the reverse direction and presses "Старт". The run leaves "Поверка(<stamp>).xlsx"
// beside its log, and the protocol shows each meter's own errors per phase and point and its own
// verdicts; the log ends with "Конец поверки".
//
// The installation, the frequency counter and the meters are the ones `zov-bench-emulator --cu7009
// --chip-meters 2` runs, here in the test's process on the test's clock (without the meters' reading
// noise), so that the run's waits pass at once and the true values at the terminals can be read off
// the rig while a point is set.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>

#include "bench/BenchFormLog.h"
#include "bench/BenchFormCUKit.h"
#include "bench/BenchProgramKit.h"
#include "bench/CU7009.h"
#include "bench/CU7009Kit.h"
#include "bench/verification/PovRecord.h"
#include "model/Schzovsc.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/Win1251.h"
#include "shell/DialogsKit.h"
#include "support/DocumentRecorder.h"
#include "support/CuBenchEmulator7009Meters.h"
#include "support/CuBenchEmulatorCounter.h"
#include "ProtocolBands.h"
#include "support/WorkbookReader.h"

namespace cu7009programendtoendtest {

namespace {

constexpr int SourceCom = 71;
constexpr int WattmeterCom = 72;
constexpr int CounterCom = 73;
constexpr int Family = 2;
constexpr unsigned Draw = 7;
constexpr int LastKind = 13;  // the reactive energy of the reverse direction
constexpr double MainsHz = zovemu::TCu7009MeterCoupling::MainsHz;

/// What a meter measured wrong at one point, as the rig knew it while the point was set.
struct TPointTruth {
  zovemu::TEmuChipInputs inputs;
  std::array<zovemu::TEmuChipResiduals, 3> meters;
};

/// The voltage a voltage error is taken against: 230 or 57.7 V in work mode 1, else 500 or 120 V.
double VoltageReference(const TSchZovSc& meter) {
  const bool high = meter.DevInfo.GetNominalVoltage() > 200;
  return meter.WorkMode >= 1 ? (high ? 230 : 57.7) : (high ? 500 : 120);
}

class CU7009ProgramEndToEnd : public benchtest::TBenchProgramTest {
 protected:
  CU7009ProgramEndToEnd() {
    for (std::uint8_t address = 1; address <= 3; ++address) {
      RigMeters.Bank().SetNoise(address, 0);
      // Each meter its own factory number, so that a column of the protocol names its meter.
      RigMeters.Emulator().UpdateMeter(address, [address](zovemu::TEmuMeterState& s) {
        const QByteArray number = QStringLiteral("640000010%1").arg(address).toLatin1();
        std::copy(number.begin(), number.end(), s.setup.params[2].begin() + 6);
        s.reading.clock.timeZone = 180;
      });
    }
    using benchformtest::PortSettled;
    Clock.AddQuietProbe([this] {
      const TCU7009* bench = bench7009_.load();
      return Emu7009.Idle() && Emu7009.PendingToDriver() == 0 &&
             (bench == nullptr || (PortSettled(bench->Com, Clock) && PortSettled(bench->Wattmeter, Clock)));
    });
    // A field handed to the sender is on its way even while the line is still quiet.
    Clock.AddQuietProbe([this] { return !Recording.UiHeld(); });
    Clock.AddQuietProbe([this] {
      const TCntTestNSetupForm* form = benchForm_.load();
      return Counter.Idle() && (form == nullptr || PortSettled(form->FrequencyCounterDriver, Clock));
    });
    // The voltage table's configuration line sets the counter up on its second input, the one the
    // meters' mains frequency reaches; its readings come in the longer number form, the 18 bytes the
    // voltage test waits for.
    Counter.SetFrequency(2, MainsHz);
    zovemu::TFreqCounterEmulator::TFaults form;
    form.otherNumberForm = true;
    Counter.SetFaults(form);
  }
  ~CU7009ProgramEndToEnd() override { Clock.ClearProbes(); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SetUpPorts(RigMeters.Path(), true,
                                       {{SourceCom, QString::fromStdString(Emu7009.SourcePath())},
                                        {WattmeterCom, QString::fromStdString(Emu7009.WattmeterPath())},
                                        {CounterCom, QString::fromStdString(Counter.Path())}}));
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  }
  /// The table of `kind` for meters like `meter`, in the tables folder, with the column heads first.
  static void WriteTable(const TSchZovSc& meter, int kind, const QStringList& lines) {
    const QString name = TCntTestNSetupForm::TestTableFileName(meter.DevInfo, kind, false);
    ASSERT_FALSE(name.isEmpty()) << kind;
    QDir().mkpath(ProgramPath(QStringLiteral("TablesTests")));
    QFile file(ProgramPath(QStringLiteral("TablesTests/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeWin1251(QStringLiteral("Напряжение;Ток;Кмощ;Нагр;Маска;Время;Точки;Энергия;Предел;Всегда\r\n") +
                             lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }

  /// The tables of kinds 0..13 at the meters' nominal voltage: one start and no-creep row per
  /// direction, two current and two voltage points, two energy points per direction, the second at
  /// half the power factor (a reverse direction's factors are negative). The voltage table first sets
  /// up the frequency counter.
  static void WriteTables(const TSchZovSc& meter, double nominal) {
    const QString u = QString::number(nominal);
    struct TDirection {
      const char* energy;
      const char* factor;
      const char* half;
    };
    const TDirection directions[4] = {
        {"Active", "1", "0.5"}, {"Active", "-1", "-0.5"}, {"Reactive", "1", "0.5"}, {"Reactive", "-1", "-0.5"}};
    for (int d = 0; d < 4; ++d) {
      const TDirection& on = directions[d];
      const auto row = [&](const char* amps, const char* factor, const char* pulses) {
        return QStringLiteral("%1;%2;%3;L;111111;1;%4;%5;1;1").arg(u, QLatin1String(amps), QLatin1String(factor),
                                                                   QLatin1String(pulses), QLatin1String(on.energy));
      };
      ASSERT_NO_FATAL_FAILURE(WriteTable(meter, d, {row("0.01", on.factor, "1")}));
      ASSERT_NO_FATAL_FAILURE(WriteTable(meter, 4 + d, {row("0", on.factor, "2")}));
      ASSERT_NO_FATAL_FAILURE(WriteTable(meter, 10 + d, {row("1", on.factor, "5"), row("0.5", on.half, "5")}));
    }
    ASSERT_NO_FATAL_FAILURE(WriteTable(meter, 8,
                                       {u + QStringLiteral(";1;1;L;111111;1;2;Active;1;1"),
                                        u + QStringLiteral(";0.2;1;L;111111;1;2;Active;1;1")}));
    ASSERT_NO_FATAL_FAILURE(WriteTable(meter, 9,
                                       {QStringLiteral("x;frequency_counter_configuration(%1,1)").arg(CounterCom),
                                        u + QStringLiteral(";1;1;L;111111;1;2;Active;1;1"),
                                        QString::number(std::round(nominal * 0.8)) +
                                            QStringLiteral(";1;1;L;111111;1;2;Active;1;1")}));
  }

  /// The user finds the three meters, opens the bench form, chooses the ЦУ7009 and binds them; the
  /// clock then watches the bench's and the form's lines. Null (and a failure) when that fails.
  TCntTestNSetupForm* OpenAtTheCU7009(TMainForm& form) {
    [&] { ASSERT_NO_FATAL_FAILURE(FindMeters(form, 3)); }();
    if (HasFatalFailure()) return nullptr;
    TCntTestNSetupForm* bench = OpenBenchForm(form, 3, QStringLiteral("ЦУ7009"));
    EXPECT_NE(bench, nullptr) << "no bench form on the tree's node";
    auto* cu7009 = BenchAs<TCU7009>(form.ChannelList.ActiveBench);
    EXPECT_NE(cu7009, nullptr) << "the ЦУ7009 is not the chosen bench";
    if (bench == nullptr || cu7009 == nullptr) return nullptr;
    EXPECT_EQ(bench->DstList->count(), 3);
    bench7009_ = cu7009;
    benchForm_ = bench;
    return bench;
  }
  /// What a run showed and left, kept once the user is done with it.
  struct TRunSeen {
    QStringList boxes;  // "caption|text", each answered as the operator would
    std::map<QString, std::vector<TPointTruth>> truths;
    std::array<QString, 3> numbers;             // the meters' factory numbers
    std::array<double, 3> voltageReferences{};  // the voltage each meter's errors are taken against
    QString log;
    QStringList red;
  };
  /// After the run: what its meters say of themselves, its log and red lines; the clock stops
  /// watching the bench and the form.
  void KeepWhatTheRunLeft(const TCntTestNSetupForm& bench, TRunSeen& seen) {
    const TCU7009* cu7009 = bench7009_;
    EXPECT_EQ(cu7009->BoundMeters.size(), 3u);
    for (std::size_t m = 0; m < 3 && m < cu7009->BoundMeters.size(); ++m) {
      const auto* meter = static_cast<const TSchZovSc*>(cu7009->BoundMeters[m]);
      seen.numbers[m] = meter->DevInfo.GetFactoryNumber();
      seen.voltageReferences[m] = VoltageReference(*meter);
    }
    seen.log = bench.LogsMemo->toPlainText();
    seen.red = RedLines(bench);
    zovtest::Prompts().Clear();
    benchForm_ = nullptr;
    bench7009_ = nullptr;
  }
  /// Every box is kept in `boxes` as "caption|text" and answered as the operator would.
  static void AnswerAsTheOperator(QStringList& boxes) {
    zovtest::Prompts().SetOperator([&boxes](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      boxes << box.caption + QLatin1Char('|') + box.text;
      if (box.buttons == TPromptButtons::Ok) return TPromptAnswer::Ok;
      // The chip models' registers are not those of a series meter: the operator goes on.
      if (box.text.endsWith(QStringLiteral("Желаете продолжить поверку?"))) return TPromptAnswer::Yes;
      return std::nullopt;
    });
  }

  /// Keeps what the rig knew each time the bench form's log ended a point of a measurement test, by
  /// the test's title line ("Определение погрешности измерения тока", say).
  void RecordTruths(TCntTestNSetupForm& bench, std::map<QString, std::vector<TPointTruth>>& into) {
    QObject::connect(bench.LogsMemo, &QPlainTextEdit::textChanged, bench.LogsMemo,
                     [this, &bench, &into, last = -1, test = QString()]() mutable {
                       const QTextBlock block = bench.LogsMemo->document()->lastBlock();
                       if (block.blockNumber() == last) return;
                       const QString line = block.text().mid(block.text().indexOf(QStringLiteral("] ")) + 2);
                       if (line.startsWith(QStringLiteral("Определение погрешности измерения "))) {
                         last = block.blockNumber();
                         test = line;
                       } else if (line.startsWith(QStringLiteral("Завершена процедура поверки "))) {
                         last = block.blockNumber();
                         TPointTruth truth;
                         truth.inputs = Rig.Inputs();
                         for (std::uint8_t a = 1; a <= 3; ++a)
                           truth.meters[a - 1] = RigMeters.Bank().Residuals(a, truth.inputs);
                         into[test].push_back(truth);
                       }
                     });
  }

  /// The red lines of the bench form's log, time stamps removed.
  static QStringList RedLines(const TCntTestNSetupForm& bench) { return benchformtest::LogLines(bench, true); }

  cu7009test::TRecordingClock Recording{Clock};
  TClockScope RecordingScope{Recording};
  zovtest::TEmuClockOfTest EmuClock7009;
  zovemu::TCu7009Emulator Emu7009{EmuClock7009};
  zovemu::TFreqCounterEmulator Counter;
  zovemu::TCuRig Rig;
  zovemu::TCuRigMeters RigMeters{Rig, Family, Draw};
  zovemu::TCu7009MeterCoupling Coupling{Emu7009, Rig};
  zovtest::TDocumentRecorder Documents;
  QStringList& Opened = Documents.Paths;

  std::atomic<const TCU7009*> bench7009_{nullptr};
  std::atomic<const TCntTestNSetupForm*> benchForm_{nullptr};
};

/// The column of meter `m`'s phase `k` in the protocol's current and voltage rows.
QString PhaseColumn(int m, int k) { return QString(QChar(u'E' + 3 * m + k)); }
/// The column of meter `m`'s verdict or energy error.
QString VerdictColumn(int m) { return QString(QChar(u'E' + m)); }
QString EnergyColumn(int m) { return QString(QChar(u'J' + m)); }


/// A value as the protocol shows it, with three decimals.
double Shown(double value) { return std::round(value * 1000) / 1000; }
/// An energy error as an error unit of the ЦУ7009 reports it, in hundredths of a percent.
double UnitReading(double percent) { return std::round(percent * 100) / 100; }

TEST_F(CU7009ProgramEndToEnd, AllBenchTestsOfThreeMetersReachTheProtocolInTheirRows) {
  if (!zovtest::HasZoneRules("Asia/Omsk")) GTEST_SKIP() << "no zone rules for Asia/Omsk";
  zovtest::TTimeZoneScope zone("Asia/Omsk");
  // Meter 2 starts only well above the start current; meter 3 counts without current.
  Coupling.SetStartThreshold(2, 1.0);
  Coupling.SetCreeps(3, true);

  TRunSeen seen;
  QStringList& boxes = seen.boxes;
  std::map<QString, std::vector<TPointTruth>>& truths = seen.truths;
  const int code = RunAtTheBench([&](TMainForm& form) {
    TCntTestNSetupForm* bench = OpenAtTheCU7009(form);
    ASSERT_NE(bench, nullptr);
    const TSchZovSc& first = *form.ChannelList.Channels.back()->Meters.front();
    ASSERT_EQ(first.DevInfo.GetFamily(), Family);
    ASSERT_NO_FATAL_FAILURE(WriteTables(first, first.DevInfo.GetNominalVoltage()));
    RecordTruths(*bench, truths);

    AnswerAsTheOperator(boxes);
    ASSERT_GT(bench->TestCheckListBox->count(), LastKind);
    ChooseSystemLevelRun(*bench, bench->PoverkaRadioButton, SourceCom,
                         [](int kind) { return kind <= LastKind; });
    ASSERT_EQ(bench->UserLevelComboBox->currentIndex(), 2);
    bench->ComCU7008->setValue(WattmeterCom);
    // In the counter's gate wait, a form wait without a cancel, the user closes the main window and
    // the desktop asks the program to quit: the run holds the window and goes on to its end.
    bool closedInGate = false;
    const QMetaObject::Connection gate =
        QObject::connect(bench->LogsMemo, &QPlainTextEdit::textChanged, bench->LogsMemo, [&] {
          if (closedInGate || !bench->LogsMemo->document()->lastBlock().text().endsWith(QStringLiteral("] Ждем 2000")))
            return;
          closedInGate = true;
          EXPECT_FALSE(form.close());
          QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        });
    bench->StartButton->click();
    QObject::disconnect(gate);
    zovtest::Prompts().SetOperator({});
    EXPECT_TRUE(closedInGate);
    EXPECT_TRUE(form.isVisible());

    KeepWhatTheRunLeft(*bench, seen);
  });
  const QString& log = seen.log;
  const QStringList& red = seen.red;
  const std::array<QString, 3>& numbers = seen.numbers;
  const std::array<double, 3>& voltageReferences = seen.voltageReferences;
  EXPECT_EQ(code, 0);
  ASSERT_FALSE(HasFailure()) << "boxes: " << boxes.join(QStringLiteral(" / ")).toStdString() << "\n"
                             << log.toStdString();
  const auto showLog = qScopeGuard([&] {
    if (HasFailure()) ADD_FAILURE() << "the run's log:\n" << log.toStdString();
  });

  // The run log in the dated folder, its last line "Конец поверки"; the protocol beside it, opened.
  const QString runLog = OnlyFileUnder(QStringLiteral("Поверка"), QStringLiteral("Поверка*.txt"));
  ASSERT_FALSE(runLog.isEmpty());
  QFile file(ProgramPath(runLog));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Конец поверки"))) << text.right(600).toStdString();
  const QString protocol = OnlyFileUnder(QStringLiteral("Поверка"), QStringLiteral("Поверка(*).xlsx"));
  ASSERT_FALSE(protocol.isEmpty());
  EXPECT_EQ(QFileInfo(protocol).path(), QFileInfo(runLog).path());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("/Поверка\\(\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\)\\.xlsx$")).match(protocol).hasMatch())
      << protocol.toStdString();
  EXPECT_EQ(Opened, QStringList{ProgramPath(protocol)});
  // The only red message: the registers the operator chose to pass over.
  EXPECT_EQ(red.join(u'\n').simplified().toStdString(),
            "Внимание! Значения некоторых настроечных регистров не соответствуют требуемым.");
  EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" / ")).toStdString();
  // Every meter took the computer's zone (Omsk, UTC+6) with its time.
  for (std::uint8_t address = 1; address <= 3; ++address)
    EXPECT_EQ(RigMeters.Emulator().Meter(address)->reading.clock.timeZone, 360) << int(address);

  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(ProgramPath(protocol))) << cells.Error().toStdString();
  const auto firstRowOf = [&](const QString& title) { return verificationtest::BandFirstRow(cells, title); };
  const auto at = [&](const QString& column, int row) { return cells.Value(0, column + QString::number(row)); };

  // The meters in their columns.
  for (int m = 0; m < 3; ++m)
    EXPECT_EQ(at(PhaseColumn(m, 0), firstRowOf(QStringLiteral("Погрешность измерения тока, %")) - 1).toString(),
              QStringLiteral("№") + numbers[std::size_t(m)] + QStringLiteral(" фаза A"));

  // Verdicts: meter 2 failed the start current in every direction, meter 3 every no-creep row.
  const QString passed = QStringLiteral("тест прошел");
  const QString failed = QStringLiteral("не прошел тест");
  const int start = firstRowOf(QStringLiteral("Стартовый ток"));
  const int creep = firstRowOf(QStringLiteral("Отсутствие самохода"));
  for (int d = 0; d < 4; ++d)
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(QStringLiteral("direction %1 meter %2").arg(d).arg(m + 1).toStdString());
      EXPECT_EQ(at(VerdictColumn(m), start + d).toString(), m == 1 ? failed : passed);
      EXPECT_EQ(at(VerdictColumn(m), creep + d).toString(), m == 2 ? failed : passed);
      EXPECT_EQ(at(VerdictColumn(m), creep + 4 + d).toString(), m == 2 ? failed : passed);
    }

  // Current and voltage errors: each meter's chip error against the truth, per phase and point.
  const auto checkPhaseErrors = [&](const QString& title, const std::vector<TPointTruth>& points, bool voltage) {
    ASSERT_EQ(points.size(), 2u) << title.toStdString();
    const int first = firstRowOf(title);
    for (std::size_t p = 0; p < points.size(); ++p) {
      EXPECT_EQ(at(QStringLiteral("A"), first + int(p)).toDouble(), double(p + 1));
      for (int m = 0; m < 3; ++m)
        for (int k = 0; k < 3; ++k) {
          SCOPED_TRACE(QStringLiteral("%1 point %2 meter %3 phase %4").arg(title).arg(p + 1).arg(m + 1).arg(k).toStdString());
          const zovemu::TEmuChipResiduals& r = points[p].meters[std::size_t(m)];
          const double reference =
              voltage ? voltageReferences[std::size_t(m)] : points[p].inputs.amps[std::size_t(k)];
          const double expected = (voltage ? r.volts : r.amps)[std::size_t(k)] * 100 / reference;
          EXPECT_NE(Shown(expected), 0.0) << "the chip does not err here";
          EXPECT_EQ(Shown(at(PhaseColumn(m, k), first + int(p)).toDouble()), Shown(expected));
        }
    }
    EXPECT_TRUE(at(QStringLiteral("A"), first + int(points.size())).isNull());
  };
  const std::vector<TPointTruth>& voltagePoints = truths[QStringLiteral("Определение погрешности измерения напряжения")];
  checkPhaseErrors(QStringLiteral("Погрешность измерения тока, %"),
                   truths[QStringLiteral("Определение погрешности измерения тока")], false);
  checkPhaseErrors(QStringLiteral("Погрешность измерения напряжения, %"), voltagePoints, true);

  // The mains frequency of family 2: each meter's crystal against the counter, per voltage row; the
  // third set has no row.
  const int frequency = firstRowOf(QStringLiteral("Погрешность измерения частоты сети, Гц"));
  for (std::size_t p = 0; p < 3; ++p)
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(QStringLiteral("frequency row %1 meter %2").arg(p + 1).arg(m + 1).toStdString());
      const double value = at(VerdictColumn(m), frequency + int(p)).toDouble();
      if (p == 2) {
        EXPECT_EQ(value, MissingProtocolValue);
        continue;
      }
      const double meterHz = MainsHz * (1 + voltagePoints.at(p).meters[std::size_t(m)].clockPpm * 1e-6);
      EXPECT_NEAR(value, double(float(std::round(meterHz * 1000) / 1000)) - MainsHz, 1e-5);
    }

  // Energy: each place's error in its meter's column, two points per direction in order. The places
  // answered the eight verdict tests first.
  std::vector<std::pair<int, double>> answers = Coupling.PlaceAnswers();
  ASSERT_EQ(answers.size(), (8u + 4u * 2u) * 3u);
  answers.erase(answers.begin(), answers.begin() + 8 * 3);
  const QString directions[4] = {QStringLiteral("активной энергии прямого направления"),
                                 QStringLiteral("активной энергии обратного направления"),
                                 QStringLiteral("реактивной энергии прямого направления"),
                                 QStringLiteral("реактивной энергии обратного направления")};
  for (int d = 0; d < 4; ++d) {
    const int first = firstRowOf(QStringLiteral("Погрешность измерения ") + directions[d] + QStringLiteral(", %"));
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(at(QStringLiteral("A"), first + p).toDouble(), double(p + 1));
      for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(QStringLiteral("direction %1 point %2 meter %3").arg(d).arg(p + 1).arg(m + 1).toStdString());
        const std::pair<int, double>& answer = answers[std::size_t(d * 6 + p * 3 + m)];
        EXPECT_EQ(answer.first, m + 1);
        EXPECT_NE(UnitReading(answer.second), 0.0) << "the chip does not err here";
        EXPECT_EQ(Shown(at(EnergyColumn(m), first + p).toDouble()), Shown(UnitReading(answer.second)));
      }
    }
    EXPECT_TRUE(at(QStringLiteral("A"), first + 2).isNull());
  }
}

// A point the source never applied is no measurement. The user ticks the current and the voltage
// tests; each table has three points, and the source does not take the first point's command (its
// outputs stay at the stop's zero), puts out another value at the second (5 A for 6 A; the nominal
// voltage for 115 % of it) and applies the third. The run goes on to its end; the first two points
// are told in red with the wattmeter's reading and keep their rows empty, the third holds each
// meter's own errors.
TEST_F(CU7009ProgramEndToEnd, APointTheSourceDidNotApplyIsFailedAndKeepsItsRowEmpty) {
  enum class TFault { Dropped, OtherValue, Applied };
  struct TCase {
    const char* test;  // the test's title line
    int point;         // 1..3
    TFault fault;
    QString redLine;  // for phase A, after the point's number; empty: none (the point is measured)
  };
  // The meters' nominal voltage (the voltage table asks for about 115 % of it too).
  const double nominal = 57;
  const QString phaseA = QStringLiteral(" на фазе A, ваттметр ЦУ7008 показал ");
  const TCase cases[] = {
      {"тока", 1, TFault::Dropped, QStringLiteral("задано ток 1 А") + phaseA + QStringLiteral("0.0000 А")},
      {"тока", 2, TFault::OtherValue, QStringLiteral("задано ток 6 А") + phaseA + QStringLiteral("5.0000 А")},
      {"тока", 3, TFault::Applied, {}},
      {"напряжения", 1, TFault::Dropped,
       QStringLiteral("задано напряжение 57 В") + phaseA + QStringLiteral("0.0000 В")},
      {"напряжения", 2, TFault::OtherValue,
       QStringLiteral("задано напряжение 66 В") + phaseA + QStringLiteral("57.0000 В")},
      {"напряжения", 3, TFault::Applied, {}},
  };
  TRunSeen seen;
  const int code = RunAtTheBench([&](TMainForm& form) {
    TCntTestNSetupForm* bench = OpenAtTheCU7009(form);
    ASSERT_NE(bench, nullptr);
    const TSchZovSc& first = *form.ChannelList.Channels.back()->Meters.front();
    ASSERT_NEAR(first.DevInfo.GetNominalVoltage(), nominal, 1e-9);
    const QString rest = QStringLiteral(";1;L;111111;1;2;Active;1;1");
    ASSERT_NO_FATAL_FAILURE(WriteTable(first, 8, {QStringLiteral("57;1") + rest, QStringLiteral("57;6") + rest,
                                                  QStringLiteral("57;5") + rest}));
    ASSERT_NO_FATAL_FAILURE(WriteTable(first, 9,
                                       {QStringLiteral("x;frequency_counter_configuration(%1,1)").arg(CounterCom),
                                        QStringLiteral("57;5") + rest, QStringLiteral("66;5") + rest,
                                        QStringLiteral("57;1") + rest}));
    RecordTruths(*bench, seen.truths);
    // The source's faults, each armed as the point is announced, before its command goes out.
    QObject::connect(bench->LogsMemo, &QPlainTextEdit::textChanged, bench->LogsMemo,
                     [this, bench, nominal, last = -1, voltage = false]() mutable {
                       const QTextBlock block = bench->LogsMemo->document()->lastBlock();
                       if (block.blockNumber() == last) return;
                       last = block.blockNumber();
                       if (block.text().endsWith(QStringLiteral("Определение погрешности измерения напряжения")))
                         voltage = true;
                       if (block.text().endsWith(QStringLiteral("Контролируемая точка №1 из 3"))) Emu7009.DropNextOutputs();
                       if (block.text().endsWith(QStringLiteral("Контролируемая точка №2 из 3")))
                         Emu7009.ApplyNextOutputsAs(voltage ? nominal : -1, voltage ? -1 : 5);
                     });

    AnswerAsTheOperator(seen.boxes);
    ChooseSystemLevelRun(*bench, bench->PoverkaRadioButton, SourceCom, [](int kind) { return kind == 8 || kind == 9; });
    bench->ComCU7008->setValue(WattmeterCom);
    // The user goes to the run's page and presses "Старт".
    QTabBar* tabs = bench->PageControl->tabBar();
    zovtest::ClickThroughWindow(*tabs, Qt::LeftButton,
                                tabs->tabRect(bench->PageControl->indexOf(bench->SetupSheet)).center());
    ASSERT_TRUE(bench->StartButton->isVisible());
    zovtest::ClickThroughWindow(*bench->StartButton);
    zovtest::Prompts().SetOperator({});
    KeepWhatTheRunLeft(*bench, seen);
  });
  const QString& log = seen.log;
  const QStringList& red = seen.red;
  EXPECT_EQ(code, 0);
  ASSERT_FALSE(HasFailure()) << log.toStdString();
  const auto showLog = qScopeGuard([&] {
    if (HasFailure()) ADD_FAILURE() << "the run's log:\n" << log.toStdString();
  });
  EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("Конец поверки"))) << log.right(600).toStdString();
  const QString protocol = OnlyFileUnder(QStringLiteral("Поверка"), QStringLiteral("Поверка(*).xlsx"));
  ASSERT_FALSE(protocol.isEmpty());
  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(ProgramPath(protocol))) << cells.Error().toStdString();
  const auto at = [&](const QString& column, int row) { return cells.Value(0, column + QString::number(row)); };

  for (const TCase& c : cases) {
    const QString test = QString::fromUtf8(c.test);
    const bool voltage = test == QStringLiteral("напряжения");
    SCOPED_TRACE(test.toStdString() + " point " + std::to_string(c.point));
    const int row = verificationtest::BandFirstRow(cells, QStringLiteral("Погрешность измерения ") + test +
                                                              QStringLiteral(", %")) + c.point - 1;
    const QString pointLine = QStringLiteral("Точка №%1 ").arg(c.point);
    const QStringList told = red.filter(pointLine + QStringLiteral("не установлена источником: задано ") +
                                        (voltage ? QStringLiteral("напряжение ") : QStringLiteral("ток ")));
    if (!c.redLine.isEmpty()) {
      // Each phase told once, with its own reading; nothing of the point stored.
      EXPECT_EQ(told.size(), 3) << red.join(u'\n').toStdString();
      EXPECT_TRUE(red.contains(pointLine + QStringLiteral("не установлена источником: ") + c.redLine +
                               QStringLiteral(". Погрешность в этой точке не определяется")))
          << red.join(u'\n').toStdString();
      for (int m = 0; m < 3; ++m)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(at(PhaseColumn(m, k), row).toDouble(), MissingProtocolValue);
      continue;
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    // The point measured: each meter's chip error against the truth while it was set.
    const std::vector<TPointTruth>& points =
        seen.truths[QStringLiteral("Определение погрешности измерения ") + test];
    ASSERT_EQ(points.size(), 3u);
    const TPointTruth& truth = points[std::size_t(c.point - 1)];
    for (int m = 0; m < 3; ++m)
      for (int k = 0; k < 3; ++k) {
        const zovemu::TEmuChipResiduals& r = truth.meters[std::size_t(m)];
        const double reference = voltage ? seen.voltageReferences[std::size_t(m)] : truth.inputs.amps[std::size_t(k)];
        const double expected = (voltage ? r.volts : r.amps)[std::size_t(k)] * 100 / reference;
        EXPECT_NE(Shown(expected), 0.0);
        EXPECT_EQ(Shown(at(PhaseColumn(m, k), row).toDouble()), Shown(expected)) << m << " " << k;
      }
  }
  EXPECT_EQ(seen.boxes.size(), 1) << seen.boxes.join(QStringLiteral(" / ")).toStdString();
}

}  // namespace

}  // namespace cu7009programendtoendtest
