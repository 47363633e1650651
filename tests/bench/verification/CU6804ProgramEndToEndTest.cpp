// The whole program, offscreen, at the ЦУ6804М with three family-2 chip-model meters in its places:
// the user finds the meters, opens the bench form on its tree node, binds them to the bench, chooses
// "Режим поверки" at the system level, ticks every bench test from the start current to the reactive
// energy of the reverse direction and presses "Старт". The operator confirms the phase values, lets
// the run go on past the meters' chip registers and switches the bench's power mode when asked. The
// protocol in the series folder holds each meter's own errors (its current and voltage readings
// against the confirmed values, the error its place showed for each energy point) and its verdicts
// in its columns, point by point; the run log ends with "Конец поверки".
//
// The run goes once with tables of the test's own and once with the sample tables shipped beside the
// program: with either, every test runs and each error is the meter's own, taken against what the
// bench put out.
//
// The bench and the meters are the ones `zov-bench-emulator --cu6804m --chip-meters 2` runs, here in
// the test's process on the test's clock, so that the run's pauses pass at once.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <numeric>
#include <mutex>
#include <optional>

#include "bench/BenchProgramKit.h"
#include "bench/Correctuiunit.h"
#include "bench/verification/CntTestNSetupFrm_Run.h"
#include "model/Schzovsc.h"
#include "platform/ProcessLaunch.h"
#include "platform/Win1251.h"
#include "shell/DialogsKit.h"
#include "support/DocumentRecorder.h"
#include "support/CuBenchEmulatorRigMeters.h"
#include "ProtocolBands.h"
#include "support/WorkbookReader.h"

namespace cu6804programendtoendtest {

namespace {

constexpr int Family = 2;
constexpr unsigned Draw = 11;
constexpr int LastKind = 13;
constexpr int CurrentKind = 8, VoltageKind = 9, FirstEnergyKind = 10;

/// The rig as the bench sees it, keeping the error each place showed at each source set-up.
class TPlaceRecorder final : public zovemu::TCu6804Emulator::TRig {
 public:
  TPlaceRecorder(zovemu::TCu6804Emulator& bench, zovemu::TCuRig& rig) : bench_(bench), rig_(rig) {
    bench_.AttachRig(this);
  }
  ~TPlaceRecorder() override { bench_.AttachRig(nullptr); }
  TPlaceRecorder(const TPlaceRecorder&) = delete;
  TPlaceRecorder& operator=(const TPlaceRecorder&) = delete;

  void SourceChanged(const zovemu::TCu6804Emulator::TSourceKeys& keys) override {
    {
      std::lock_guard hold(mutex_);
      ++setUp_;
    }
    rig_.SourceChanged(keys);
  }
  double Power() override { return rig_.Power(); }
  double PlaceError(int place) override {
    const double error = rig_.PlaceError(place);
    std::lock_guard hold(mutex_);
    shown_.at(std::size_t(place))[setUp_] = error;
    return error;
  }
  /// What place 0..2 showed, one entry per source set-up in which it was read, oldest first.
  std::vector<double> Shown(int place) const {
    std::lock_guard hold(mutex_);
    std::vector<double> errors;
    for (const auto& [setUp, error] : shown_.at(std::size_t(place))) errors.push_back(error);
    return errors;
  }

 private:
  zovemu::TCu6804Emulator& bench_;
  zovemu::TCuRig& rig_;
  mutable std::mutex mutex_;
  long setUp_ = 0;
  std::array<std::map<long, double>, 3> shown_;
};

/// One kind's table: the rows as the file holds them.
struct TKindTable {
  int kind;
  QStringList rows;
};

QString Row(double u, double i, double factor, const char* energy) {
  return QStringLiteral("%1;%2;%3;L;111111;10;1;%4;1").arg(u).arg(i).arg(factor).arg(QLatin1String(energy));
}

const std::vector<TKindTable>& Tables() {
  static const std::vector<TKindTable> tables = [] {
    std::vector<TKindTable> t;
    for (int d = 0; d < 4; ++d) {
      const char* energy = d < 2 ? "Active" : "Reactive";
      t.push_back({d, {Row(230, 0.02, 1, energy)}});      // start current: below the bench's threshold
      t.push_back({4 + d, {Row(230, 0, 1, energy)}});     // no creep
      t.push_back({FirstEnergyKind + d, {Row(230, 5, 1, energy), Row(230, 0.5, 0.5, energy)}});
    }
    t.push_back({CurrentKind, {Row(230, 5, 1, "Active"), Row(230, 0.5, 1, "Active")}});
    t.push_back({VoltageKind, {Row(230, 5, 1, "Active"), Row(120, 5, 1, "Active")}});
    return t;
  }();
  return tables;
}

/// What each meter reads on each phase when the operator confirms a point's phase values.
struct TPhaseReading {
  double set = 0;
  std::array<std::array<double, 3>, 3> meters{};
};

class CU6804ProgramEndToEnd : public benchtest::TBenchProgramTest {
 protected:
  void SetUp() override {
    for (std::uint8_t address = 1; address <= 3; ++address) RigMeters.Bank().SetNoise(address, 0);
    // Each place's own verdicts: place 2 does not start, place 3 creeps.
    Emu.SetPlace(1, {.startPassed = false});
    Emu.SetPlace(2, {.noCreepPassed = false});
    ASSERT_NO_FATAL_FAILURE(SetUpPorts(RigMeters.Path(), true));
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  }
  void TearDown() override {
    zovtest::Prompts().Clear();
    TBenchProgramTest::TearDown();
  }

  /// The test's own tables for these meters beside the program.
  static void WriteTables(const TDevInfo& info) {
    QDir().mkpath(ProgramPath(QStringLiteral("TablesTests")));
    for (const TKindTable& table : Tables()) {
      QFile file(ProgramPath(QStringLiteral("TablesTests/") + TCntTestNSetupForm::TestTableFileName(info, table.kind, false)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(EncodeWin1251(QStringLiteral("Напряжение;Ток;Кмощ;Нагр;Маска;Время;Точки;Энергия;Предел\r\n") +
                               table.rows.join(QStringLiteral("\r\n"))));
    }
  }
  /// The sample tables shipped beside the program, for these meters, beside the program of the test.
  static void CopyShippedTables(const TDevInfo& info) {
    const QString shipped = QFileInfo(QStringLiteral(ZOV_PROGRAM)).absolutePath() + QStringLiteral("/TablesTests/");
    QDir().mkpath(ProgramPath(QStringLiteral("TablesTests")));
    for (int kind = 0; kind <= LastKind; ++kind) {
      const QString name = TCntTestNSetupForm::TestTableFileName(info, kind, false);
      const QString target = ProgramPath(QStringLiteral("TablesTests/") + name);
      QFile::remove(target);
      ASSERT_TRUE(QFile::copy(shipped + name, target)) << name.toStdString();
    }
  }
  /// The rows of each kind's table as the run will read them.
  static std::map<int, TpovTable> ReadTables(TCntTestNSetupForm& bench, const TDevInfo& info) {
    std::map<int, TpovTable> tables;
    for (int kind = 0; kind <= LastKind; ++kind) {
      QString error;
      const QString path = ProgramPath(QStringLiteral("TablesTests/") + TCntTestNSetupForm::TestTableFileName(info, kind, false));
      EXPECT_TRUE(bench.ReadTestTableFile(tables[kind], path, error)) << error.toStdString();
    }
    return tables;
  }

  void RunEveryBenchTest(void (*install)(const TDevInfo&));

  /// The operator confirms the phase values as set; before that each meter's readings are taken from
  /// its errors at the terminals' true values.
  void ConfirmPhaseValues(std::vector<TPhaseReading>& readings, bool voltage, int points) {
    for (int p = 0; p < points; ++p)
      modals_.Then([this, &readings, voltage](QDialog& dialog) {
        const zovemu::TEmuChipInputs in = Rig.Inputs();
        TPhaseReading reading;
        reading.set = voltage ? in.volts[0] : in.amps[0];
        for (std::uint8_t a = 1; a <= 3; ++a) {
          const zovemu::TEmuChipResiduals r = RigMeters.Bank().Residuals(a, in);
          for (std::size_t k = 0; k < 3; ++k)
            reading.meters[a - 1][k] = voltage ? in.volts[k] + r.volts[k] : in.amps[k] + r.amps[k];
        }
        readings.push_back(reading);
        dynamic_cast<TCorrectUIForm&>(dialog).OkButton->click();
      });
  }

  zovemu::TCuRig Rig{Emu};
  zovemu::TCuRigMeters RigMeters{Rig, Family, Draw};  // goes before the rig that feeds it
  TPlaceRecorder Places{Emu, Rig};
  zovtest::TDocumentRecorder Documents;
  QStringList& Opened = Documents.Paths;
};

void CU6804ProgramEndToEnd::RunEveryBenchTest(void (*install)(const TDevInfo&)) {
  if (!zovtest::HasZoneRules("Asia/Omsk")) GTEST_SKIP() << "no zone rules for Asia/Omsk";
  zovtest::TTimeZoneScope zone("Asia/Omsk");
  QStringList boxes;
  std::vector<TPhaseReading> currents, voltages;
  const int code = RunAtTheBench([&](TMainForm& form) {
    ASSERT_NO_FATAL_FAILURE(FindMeters(form, 3));
    TCntTestNSetupForm* bench = OpenBenchForm(form, 3);
    ASSERT_NE(bench, nullptr) << "no bench form on the tree's node";
    ASSERT_EQ(bench->DstList->count(), 3);
    TCUState* cu = BenchOf(form);
    ASSERT_NE(cu, nullptr);
    WatchBenchPort(*cu);
    const auto& found = form.ChannelList.Channels.back()->Meters;
    ASSERT_EQ(found.size(), 3u);
    ASSERT_EQ(found[0]->DevInfo.GetFamily(), Family);
    ASSERT_NO_FATAL_FAILURE(install(found[0]->DevInfo));
    const std::map<int, TpovTable> tables = ReadTables(*bench, found[0]->DevInfo);
    ASSERT_LE(LastKind + 1, bench->TestCheckListBox->count());

    // The operator: goes on past the registers, switches the power mode as asked, acknowledges the rest.
    zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      boxes << box.caption + QLatin1Char('|') + box.text;
      if (box.text.endsWith(QStringLiteral("Желаете продолжить поверку?"))) return TPromptAnswer::Yes;
      if (box.caption == QStringLiteral("Внимание! Переключение режима установки")) {
        Rig.SetPowerMode(box.text.contains(QStringLiteral("РЕАКТИВНОЙ")) ? 2 : 0);
        return TPromptAnswer::Ok;
      }
      return box.buttons == TPromptButtons::Ok ? std::optional(TPromptAnswer::Ok) : std::nullopt;
    });
    const auto pointsOf = [&tables](int kind) { return int(tables.at(kind).size()); };
    ConfirmPhaseValues(currents, false, pointsOf(CurrentKind));
    ConfirmPhaseValues(voltages, true, pointsOf(VoltageKind));

    ChooseSystemLevelRun(*bench, bench->PoverkaRadioButton, BenchCom,
                         [](int kind) { return kind <= LastKind; });
    bench->StartButton->click();
    zovtest::Prompts().SetOperator({});
    const QString memo = bench->LogsMemo->toPlainText();
    EXPECT_EQ(modals_.Pending(), 0u) << memo.toStdString();

    // The run log ends the run.
    const QString text = RunLogText();
    ASSERT_FALSE(text.isEmpty()) << memo.toStdString();
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Конец поверки"))) << text.right(2000).toStdString();

    // The protocol: one workbook, in the series folder's dated folder, opened for the operator.
    const QString series = verification::SeriesVerificationFolder(form.CtlgMass, Family);
    const QString root = series.isEmpty() ? ProgramPath(QStringLiteral("Поверка")) : series + QStringLiteral("/Поверка");
    QStringList written;
    QDirIterator it(root, {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) written << it.next();
    ASSERT_EQ(written.size(), 1) << memo.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/\\d{4} \\d{2}/\\d{2}/Поверка\\(\\d{4}\\.\\d{2}\\.\\d{2} "
                                                  "\\d{2}\\.\\d{2}\\.\\d{2}\\)\\.xlsx$"))
                    .match(written[0])
                    .hasMatch())
        << written[0].toStdString();
    EXPECT_EQ(Opened, written);

    zovtest::TWorkbookCells cells;
    ASSERT_TRUE(cells.Read(written[0])) << cells.Error().toStdString();
    const auto rowOf = [&](const QString& title) { return verificationtest::BandFirstRow(cells, title); };
    const auto at = [&](QChar column, int row) { return cells.Value(0, QString(column) + QString::number(row)); };

    // Verdicts: place 2 failed every start, place 3 crept in every direction.
    const QString passed = QStringLiteral("тест прошел"), failed = QStringLiteral("не прошел тест");
    const int start = rowOf(QStringLiteral("Стартовый ток"));
    for (int d = 0; d < 4; ++d) {
      SCOPED_TRACE(d);
      EXPECT_EQ(at(u'E', start + d).toString(), passed);
      EXPECT_EQ(at(u'F', start + d).toString(), failed);
      EXPECT_EQ(at(u'G', start + d).toString(), passed);
    }
    const int creep = rowOf(QStringLiteral("Отсутствие самохода"));
    for (int r = 0; r < 8; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(at(u'E', creep + r).toString(), passed);
      EXPECT_EQ(at(u'F', creep + r).toString(), passed);
      EXPECT_EQ(at(u'G', creep + r).toString(), failed);
    }

    // Current and voltage errors: meter m's phase k in column E + 3m + k, point p in row p.
    const auto normal = [](const TSchZovSc& meter) {
      const bool high = meter.DevInfo.GetNominalVoltage() > 200;
      if (meter.WorkMode == 1 || meter.WorkMode == 2) return high ? 230.0 : 57.7;
      return high ? 500.0 : 120.0;
    };
    const auto expectPhaseErrors = [&](const QString& title, const std::vector<TPhaseReading>& readings, bool voltage) {
      SCOPED_TRACE(title.toStdString());
      const int first = rowOf(title);
      const TpovTable& rows = tables.at(voltage ? VoltageKind : CurrentKind);
      ASSERT_EQ(readings.size(), rows.size());
      for (std::size_t p = 0; p < readings.size(); ++p) {
        // The bench put out the row's value: the rows give no percentage of it.
        EXPECT_NEAR(readings[p].set, voltage ? rows[p].U : rows[p].I, 1e-6) << "point " << p + 1;
        EXPECT_EQ(at(u'A', first + int(p)).toDouble(), double(p + 1));
        for (std::size_t m = 0; m < 3; ++m)
          for (std::size_t k = 0; k < 3; ++k) {
            const double set = readings[p].set, read = readings[p].meters[m][k];
            const double expected = (read - set) * 100 / (voltage ? normal(*found[m]) : set);
            EXPECT_NE(read, set) << "meter " << m + 1 << " has no error of its own";
            EXPECT_NEAR(at(QChar(char16_t(u'E' + 3 * m + k)), first + int(p)).toDouble(), expected, 1e-4)
                << "point " << p + 1 << " meter " << m + 1 << " phase " << k;
          }
      }
      EXPECT_TRUE(at(u'A', first + int(readings.size())).isNull());
    };
    expectPhaseErrors(QStringLiteral("Погрешность измерения тока, %"), currents, false);
    expectPhaseErrors(QStringLiteral("Погрешность измерения напряжения, %"), voltages, true);

    // Energy errors: what each place showed at each point, at the bench's three decimals, meter m in
    // column J + m; the directions one after another as the run went.
    const QStringList energyTitles{QStringLiteral("Погрешность измерения активной энергии прямого направления, %"),
                                   QStringLiteral("Погрешность измерения активной энергии обратного направления, %"),
                                   QStringLiteral("Погрешность измерения реактивной энергии прямого направления, %"),
                                   QStringLiteral("Погрешность измерения реактивной энергии обратного направления, %")};
    std::vector<int> energyPoints;
    for (int d = 0; d < 4; ++d) energyPoints.push_back(pointsOf(FirstEnergyKind + d));
    const int allEnergyPoints = std::accumulate(energyPoints.begin(), energyPoints.end(), 0);
    for (int m = 0; m < 3; ++m) {
      const std::vector<double> shown = Places.Shown(m);
      ASSERT_EQ(int(shown.size()), allEnergyPoints) << "place " << m + 1;
      for (int d = 0, before = 0; d < 4; before += energyPoints[std::size_t(d)], ++d)
        for (int p = 0; p < energyPoints[std::size_t(d)]; ++p) {
          const int row = rowOf(energyTitles[d]) + p;
          const double error = shown[std::size_t(before + p)];
          EXPECT_NE(error, 0) << "the meter has no error of its own";
          EXPECT_EQ(at(u'A', row).toDouble(), p + 1);
          EXPECT_NEAR(at(QChar(char16_t(u'J' + m)), row).toDouble(), error, 0.0006)
              << energyTitles[d].toStdString() << " point " << p + 1 << " meter " << m + 1;
        }
    }
    zovtest::Prompts().Clear();
  });
  EXPECT_EQ(code, 0);
  if (HasFailure()) ADD_FAILURE() << "boxes: " << boxes.join(QStringLiteral(" / ")).toStdString();
}

TEST_F(CU6804ProgramEndToEnd, EveryBenchTestOfThreeChipMetersReachesTheProtocol) {
  RunEveryBenchTest(&WriteTables);
  if (IsSkipped()) return;
  // The test's own points: 5 A and 0.5 A, 230 V and 120 V, two per energy direction.
  EXPECT_EQ(Places.Shown(0).size(), 8u);
}

// The sample tables the program ships are tables a user tries first: with them, too, every test runs
// and every error is the meter's own.
TEST_F(CU6804ProgramEndToEnd, TheShippedTablesRunEveryTestAndGiveTheMetersOwnErrors) {
  RunEveryBenchTest(&CopyShippedTables);
}

}  // namespace

}  // namespace cu6804programendtoendtest
