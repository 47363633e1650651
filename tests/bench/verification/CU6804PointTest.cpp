// One test point set on the ЦУ6804М emulator on a pseudo-terminal, with emulated meters bound to
// it: what the source was keyed to for rows of each kind, the power-mode prompt, the meter constant,
// a current the bench can never take, a refused setting and a cancelled wait.
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string>

#include "VerificationMetersKit.h"
#include "bench/CU7009.h"
#include "bench/CUState.h"
#include "bench/verification/PovRecord.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace cu6804pointtest {

namespace {

using zovtest::Prompts;
using TSourceKeys = zovemu::TCu6804Emulator::TSourceKeys;

/// Keeps what the source was last keyed to.
class TSourceRecorder final : public zovemu::TCu6804Emulator::TRig {
 public:
  void SourceChanged(const TSourceKeys& keys) override {
    std::lock_guard<std::mutex> lock(mutex_);
    last_ = keys;
  }
  double Power() override { return 100; }
  double PlaceError(int) override { return 0; }
  TSourceKeys Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }

 private:
  std::mutex mutex_;
  TSourceKeys last_;
};

struct TRow {
  int kind = 10, energyKind = 0;
  double u = 230, du = 0, i = 5, di = 0;
  std::uint8_t mask = 0x3F;
  double factor = 1;
  int load = 2, screen = 1, seconds = 10;
};

class CU6804Point : public verificationtest::TVerificationMeters {
 protected:
  void SetUp() override {
    TVerificationMeters::SetUp();
    Emu.AttachRig(&Source);
  }
  void TearDown() override {
    Emu.AttachRig(nullptr);
    TVerificationMeters::TearDown();
  }
  /// One family-1 meter bound, the bench measuring active power, a run that counts pulses.
  void BindOne(int family = 1) {
    Bind(1, family);
    Emu.SetPowerMode(0);
    Settle();
    Form.TestMask = 1u << 10;
    Emu.ClearKeys();
  }
  bool SetUpRow(const TRow& r) {
    Error.clear();
    return Form.SetUpPointCU6804(r.kind, r.energyKind, r.u, r.du, r.i, r.di, r.mask, r.factor, r.load, r.screen,
                                 r.seconds, Error);
  }
  bool Keyed(std::uint8_t key) {
    const std::vector<std::uint8_t> keys = Emu.KeyBytes();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }

  TSourceRecorder Source;
  QString Error;
};

// The rows' values brought into the bench's windows: the source ends keyed to nominal × percent as
// the rules give it, with the row's phases (all six for no-creep).
TEST_F(CU6804Point, KeysTheSourceAsTheRowsRulesGiveIt) {
  struct TCase {
    const char* name;
    TRow row;
    double volts, voltPrc, amps, currPrc;
    std::uint8_t mask;
  };
  const TCase cases[] = {
      {"57.7 V, dU 0", {.u = 57.7}, 57.7, 100, 5, 100, 0x3F},
      {"no-creep 264.5 V: 230 V at 115 %, 5 A at 0 %, all phases",
       {.kind = 4, .u = 264.5, .i = 0.02, .mask = 0x09},
       230, 115, 5, 0, 0x3F},
      {"no-creep with dI", {.kind = 5, .i = 1, .di = 0.4, .mask = 0x09}, 200, 115, 1, 0.4, 0x3F},
      {"230 V at dU 115", {.u = 230, .du = 115}, 230, 115, 5, 100, 0x3F},
      {"start current 0.004 A: 4 A at 0.1 %", {.kind = 0, .i = 0.004, .mask = 0x3F}, 230, 100, 4, 0.1, 0x3F},
      {"energy 0.05 A: 0.5 A at 10 %, phase A only", {.kind = 11, .i = 0.05, .mask = 0x09}, 230, 100, 0.5, 10, 0x09},
      {"5 A at dI 0.4", {.i = 5, .di = 0.4}, 230, 100, 5, 0.4, 0x3F},
      {"46 V stays at 100 %", {.u = 46}, 46, 100, 5, 100, 0x3F},
      {"240 V stays at 100 %", {.u = 240}, 240, 100, 5, 100, 0x3F},
      {"30 V: 60 V at 50 %", {.u = 30, .mask = 0x12}, 60, 50, 5, 100, 0x12},
      {"264 V: 220 V at 120 %", {.u = 264}, 220, 120, 5, 100, 0x3F},
      {"power error kind", {.kind = 16, .i = 1, .mask = 0x24}, 230, 100, 1, 100, 0x24},
  };
  BindOne();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetUpRow(c.row)) << Error.toStdString();
    Settle();
    const TSourceKeys k = Source.Last();
    EXPECT_NEAR(k.volts * k.voltPrc / 100, c.volts * c.voltPrc / 100, 0.01);
    EXPECT_NEAR(k.volts, c.volts > 240 ? 240 : c.volts, 0.06);
    EXPECT_NEAR(k.amps, c.amps, 1e-9);
    EXPECT_NEAR(k.currPrc, c.currPrc, 1e-9);
    EXPECT_EQ(int(k.phaseMask), int(c.mask));
  }
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
}

// Power factor with its load kind, and the meter constant by family and work mode, with the
// measuring time; the power-error kinds stop after the factor.
TEST_F(CU6804Point, SetsPowerFactorAndTheFirstMetersConstant) {
  struct TCase {
    const char* name;
    int family, workMode;
    TRow row;
    const char* constantLine;  // nullptr: no constant is set
  };
  const TCase cases[] = {
      {"family 1, 0.5 L", 1, 0, {.kind = 10, .factor = 0.5, .load = 0, .seconds = 10},
       "Установлена постоянная счетчика = 10000 Время интегрирования 10"},
      {"family 0, 0.8 C", 0, 0, {.kind = 12, .energyKind = 1, .factor = 0.8, .load = 1, .seconds = 20},
       "Установлена постоянная счетчика = 100000 Время интегрирования 20"},
      {"family 1 in work mode 2", 1, 2, {.kind = 0, .i = 0.02, .seconds = 300},
       "Установлена постоянная счетчика = 500000 Время интегрирования 300"},
      {"family 2", 2, 0, {.kind = 13, .energyKind = 2, .seconds = 5},
       "Установлена постоянная счетчика = 500000 Время интегрирования 5"},
      {"power error: no constant", 1, 0, {.kind = 18, .energyKind = 1, .factor = 0.5, .load = 0}, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (Bench().BoundMeters.empty()) BindOne(c.family);
    Meter(0).DevInfo.Build(0, QStringLiteral("0123456789"), std::uint8_t(c.family), 0);
    Meter(0).WorkMode = c.workMode;
    Emu.SetPowerMode(c.row.energyKind == 0 ? 0 : 2);
    Form.LogsMemo->clear();
    ASSERT_TRUE(SetUpRow(c.row)) << Error.toStdString();
    Settle();
    const TSourceKeys k = Source.Last();
    EXPECT_NEAR(k.factor, c.row.factor, 1e-9);
    if (c.row.factor != 1) {
      EXPECT_EQ(k.loadKind, c.row.load);
    }
    EXPECT_TRUE(LogHas(QStringLiteral("Установлен коэффициент мощности K = ") + FloatToStr(c.row.factor)));
    if (c.constantLine != nullptr)
      EXPECT_TRUE(LogHas(QString::fromUtf8(c.constantLine))) << LogLines().join(QLatin1Char('\n')).toStdString();
    else
      EXPECT_FALSE(LogHas(QStringLiteral("Установлена постоянная счетчика")));
    EXPECT_TRUE(Prompts().Boxes().empty());
  }
  EXPECT_EQ(Meters.Meter(1)->setup.params.at(28).at(0), 1) << "the meter counts pulses for the bench";
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
}

/// The point the meter sees when the ЦУ7009 puts out `angle` for a reverse kind: the factor with its
/// sign (cos for active, sin for reactive) and its load, inductive where the active and the reactive
/// share have one sign.
struct TSeenPoint {
  double factor;
  int load;  // 1 L, 2 C, 0 neither (a factor of 1)
};
TSeenPoint SeenPoint(int kind, double angle) {
  const double radians = angle * std::numbers::pi / 180;
  const double factor = kind == 11 ? std::cos(radians) : std::sin(radians);
  const double shares = std::sin(2 * radians);
  return {factor, std::fabs(shares) < 1e-6 ? 0 : shares > 0 ? 1 : 2};
}

// Every row of every shipped reverse-energy sample table, its factor written positive as shipped
// and negative as the power flows: the ЦУ7009 sets the reverse point of the stated factor and load,
// and the ЦУ6804М keys the factor as the row writes it with the row's load, as it always has.
TEST_F(CU6804Point, EveryShippedReverseRowIsSetAtItsStatedFactorAndLoadOnBothBenches) {
  const QDir folder(QFileInfo(QStringLiteral(ZOV_PROGRAM)).absolutePath() + QStringLiteral("/TablesTests"));
  const QStringList names = folder.entryList({QStringLiteral("*Energy*MINUS.csv")}, QDir::Files, QDir::Name);
  ASSERT_EQ(names.size(), 2 * 2 * 9) << "PSI and Pover, A- and R-, nine meter variants";
  BindOne();
  // The ЦУ6804М's keys do not depend on the table: each distinct row is keyed once.
  QStringList keyed;
  int rows = 0;
  for (const QString& name : names) {
    const int kind = name.endsWith(QStringLiteral("AMINUS.csv")) ? 11 : 13;
    TpovTable table;
    QString error;
    ASSERT_TRUE(Form.ReadTestTableFile(table, folder.filePath(name), error)) << error.toStdString();
    for (std::size_t r = 0; r < table.size(); ++r) {
      for (const double sign : {1.0, -1.0}) {
        const TpovRecord& row = table[r];
        const double factor = sign * row.PowerFactor;
        SCOPED_TRACE(name.toStdString() + " row " + std::to_string(r + 1) + " factor " + std::to_string(factor));
        ++rows;
        const bool unity = std::fabs(std::fabs(factor) - 1) <= 0.001;
        const TSeenPoint seen = SeenPoint(kind, TCU7009::AngleFromPowerFactor(factor, kind, row.LoadKind));
        EXPECT_NEAR(seen.factor, -std::fabs(row.PowerFactor), 0.001) << "the reverse direction at the stated factor";
        EXPECT_EQ(seen.load, unity ? 0 : row.LoadKind);

        const QString key = QStringLiteral("%1 %2 %3").arg(factor).arg(row.LoadKind).arg(row.EnergyKind);
        if (keyed.contains(key)) continue;
        keyed << key;
        Emu.SetPowerMode(row.EnergyKind == 0 ? 0 : 2);
        ASSERT_TRUE(SetUpRow({.kind = kind, .energyKind = row.EnergyKind, .u = row.U, .i = row.I,
                              .mask = row.PhaseMask, .factor = factor, .load = row.LoadKind - 1,
                              .seconds = row.TestTime}))
            << Error.toStdString();
        Settle();
        const TSourceKeys k = Source.Last();
        EXPECT_NEAR(k.factor, factor, 1e-9);
        if (!unity) {
          EXPECT_EQ(k.loadKind, row.LoadKind - 1);
        }
      }
    }
  }
  EXPECT_GT(rows, 0);
  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
}

// The measurement-error kinds: kind 9 only the voltage, kind 8 voltage, current and phases; neither
// asks for the power mode even when the bench is in the other one.
TEST_F(CU6804Point, MeasurementKindsStopEarlyWithoutThePrompt) {
  BindOne();
  Emu.SetPowerMode(2);
  Settle();
  for (int kind : {9, 8}) {
    SCOPED_TRACE(kind);
    Form.LogsMemo->clear();
    Emu.ClearKeys();
    ASSERT_TRUE(SetUpRow({.kind = kind, .energyKind = 2, .u = 57.7, .i = 1, .mask = 0x09})) << Error.toStdString();
    EXPECT_TRUE(LogHas(QStringLiteral("Установлено напряжение U = ") + FloatToStr(57.7) + QStringLiteral(" В")));
    EXPECT_EQ(Keyed(TCUState::KeyI), kind == 8);
    EXPECT_EQ(LogHas(QStringLiteral("Установлен ток I = 1 А")), kind == 8);
    EXPECT_FALSE(LogHas(QStringLiteral("коэффициент мощности")));
    EXPECT_FALSE(LogHas(QStringLiteral("Постоянная счетчика")));
  }
  EXPECT_EQ(int(Source.Last().phaseMask), 0x09);
  EXPECT_TRUE(Prompts().Boxes().empty());
}

// The wrong power mode: the box asks for the wanted one (reactive for energy kind 2 as well); after
// the operator's OK the bench is reset and read again; Cancel ends the set-up before any value.
TEST_F(CU6804Point, AsksForThePowerModeUntilTheBenchIsInIt) {
  BindOne();
  const QString reactive = QStringLiteral("Переведите установку в режим измерения РЕАКТИВНОЙ мощности!");
  Emu.SetPowerMode(0);
  Settle();
  Prompts().QueueAnswer(TPromptAnswer::Ok, [this] { Emu.SetPowerMode(2); });
  ASSERT_TRUE(SetUpRow({.kind = 12, .energyKind = 2})) << Error.toStdString();
  QStringList texts = TakeBoxTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], QStringLiteral("Внимание! Переключение режима установки|") + reactive);

  Emu.SetPowerMode(0);
  Settle();
  Emu.ClearKeys();
  Prompts().QueueAnswer(TPromptAnswer::Cancel);
  EXPECT_FALSE(SetUpRow({.kind = 12, .energyKind = 1}));
  EXPECT_EQ(TakeBoxTexts().size(), 1);
  EXPECT_FALSE(Keyed(TCUState::KeyU)) << "nothing is keyed after Cancel";
  EXPECT_TRUE(RedLines().isEmpty());
}

// A current of zero or less on a kind that scales it would loop for ever: it fails with the
// current's two red lines and no current key. A nominal the bench refuses fails the same way.
TEST_F(CU6804Point, ACurrentTheBenchCannotTakeFailsTheStep) {
  struct TCase {
    const char* name;
    TRow row;
  };
  const TCase cases[] = {
      {"start current 0", {.kind = 0, .i = 0}},
      {"energy 0", {.kind = 10, .i = 0}},
      {"energy negative", {.kind = 10, .i = -1}},
      {"energy not a number", {.kind = 10, .i = std::nan("")}},
      {"above 10 A", {.kind = 10, .i = 20}},
  };
  BindOne();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.LogsMemo->clear();
    Emu.ClearKeys();
    EXPECT_FALSE(SetUpRow(c.row));
    Settle();
    EXPECT_FALSE(Keyed(TCUState::KeyI));
    EXPECT_EQ(RedLines(), QStringList({QStringLiteral("Не удалось установить ток!"),
                                       QStringLiteral("Поверка закочилась с ошибкой")}));
    EXPECT_FALSE(LogHas(QStringLiteral("коэффициент мощности")));
  }
}

// A voltage the bench refuses gives two plain lines; a cancelled 5 s wait of kind 9 returns false
// without a line.
TEST_F(CU6804Point, RefusedVoltageAndCancelledWait) {
  BindOne();
  EXPECT_FALSE(SetUpRow({.kind = 10, .u = 400}));
  EXPECT_TRUE(LogHas(QStringLiteral("Не удалось установить напряжение!")));
  EXPECT_TRUE(LogHas(QStringLiteral("Поверка закочилась с ошибкой ")));
  EXPECT_TRUE(RedLines().isEmpty());
  EXPECT_FALSE(Keyed(TCUState::KeyI));

  Form.LogsMemo->clear();
  CancelBenchWaitWhen([this] { return LogHas(QStringLiteral("Установлено напряжение")); });
  EXPECT_FALSE(SetUpRow({.kind = 9, .u = 57.7}));
  EXPECT_TRUE(RedLines().isEmpty());
}

// With no meter bound nothing gives the constant: the step fails with its red lines and no
// constant is keyed.
TEST_F(CU6804Point, NoBoundMeterFailsTheConstantStep) {
  ShowWith(1);
  BenchOnLine();
  Emu.SetPowerMode(0);
  Settle();
  Form.TestMask = 1u << 10;
  EXPECT_FALSE(SetUpRow({.kind = 10}));
  EXPECT_EQ(RedLines(), QStringList({QStringLiteral("Не удалось установить режим измерения погрешности энергии!"),
                                     QStringLiteral("Поверка закочилась с ошибкой - ")}));
  EXPECT_FALSE(LogHas(QStringLiteral("Установлена постоянная счетчика")));
}

}  // namespace

}  // namespace cu6804pointtest
