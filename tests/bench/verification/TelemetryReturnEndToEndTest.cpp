// The end of a verification run on the ЦУ6804М and on the ЦУ7009, started with "Старт" clicked
// through the window system: three chip-model meters bound, only the start current of active energy
// ticked, whose table is missing, so the run goes from the meters' verification mode straight to
// its closing phase. There one meter does not answer its telemetry write, or the operator presses
// "Отмена" while it waits: the meters after it still get theirs, and the box after the run names the
// meter left in verification mode (TelemetryReturnKit.h).
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <memory>
#include <ostream>

#include "CU7009MetersKit.h"
#include "TelemetryReturnKit.h"
#include "model/Schzovsc_ClockHook.h"
#include "support/WindowInput.h"

namespace telemetryreturnendtoendtest {

namespace {

constexpr int Family = 2;
constexpr unsigned Draw = 7;
constexpr int StartCurrentItem = 0;

struct TBench {
  const char* name;
  bool cu7009;
  /// The line the bench's test procedure begins with.
  const char* procedure;
};

void PrintTo(const TBench& bench, std::ostream* out) { *out << bench.name; }

class TelemetryReturnOnCU : public cu7009meterstest::TCU7009Meters, public ::testing::WithParamInterface<TBench> {
 protected:
  void SetUp() override {
    TCU7009Meters::SetUp();
    RegisterSetTimeInPoverka([] {});
    zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      Boxes << box.caption + QLatin1Char('|') + box.text;
      return box.buttons == TPromptButtons::Ok ? std::optional(TPromptAnswer::Ok) : std::nullopt;
    });
  }
  void TearDown() override {
    if (RigMeters) RigMeters->Emulator().SetObserver({});
    RegisterSetTimeInPoverka({});
    zovtest::Prompts().Clear();
    TCU7009Meters::TearDown();
  }

  /// The form shown as a window, the meters bound to the bench of the case, the run chosen as the
  /// operator chooses it: "Режим поверки" at the seller's level, the bench's ports, one item ticked.
  void ReadyRun(bool cu7009) {
    Form.resize(Form.DesignedSize());
    Form.show();
    if (cu7009) {
      ASSERT_NO_FATAL_FAILURE(BindOn7009(telemetryreturntest::MeterCount, Family));
      Form.ComSpinEdit->setValue(cu7009meterstest::SourceCom);
      Form.ComCU7008->setValue(cu7009meterstest::WattmeterCom);
    } else {
      RigMeters = std::make_unique<zovemu::TCuRigMeters>(Rig, Family, Draw);
      for (std::uint8_t address = 1; address <= telemetryreturntest::MeterCount; ++address) RigMeters->Bank().SetNoise(address, 0);
      ASSERT_NO_FATAL_FAILURE(BindOn(RigMeters->Path(), telemetryreturntest::MeterCount, Family, 0, &RigMeters->Line()));
    }
    Form.PoverkaRadioButton->setChecked(true);
    Form.UserLevelComboBox->setCurrentIndex(1);
    for (int k = 0; k < Form.TestCheckListBox->count(); ++k)
      Form.TestCheckListBox->item(k)->setCheckState(k == StartCurrentItem ? Qt::Checked : Qt::Unchecked);
  }

  QStringList Boxes;
};

TEST_P(TelemetryReturnOnCU, EveryMeterIsTakenBackToTelemetryWhateverFailedBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(ReadyRun(GetParam().cu7009));
  for (const telemetryreturntest::TTelemetryCase& c : telemetryreturntest::TelemetryCases) {
    SCOPED_TRACE(c.name);
    telemetryreturntest::Arm(RigMeters->Emulator(), Progress, c);
    Boxes.clear();
    const std::size_t shown = zovtest::Prompts().Records().size();
    Form.PageControl->setCurrentWidget(Form.SetupSheet);
    zovtest::ClickThroughWindow(*Form.StartButton);
    const std::string log = LogLines().join(u'\n').toStdString();
    ASSERT_TRUE(LogHas(QStringLiteral("Конец поверки"))) << log;
    ASSERT_TRUE(LogHas(QString::fromUtf8(GetParam().procedure))) << log;
    ASSERT_TRUE(LogHas(QStringLiteral("Не удалось получить таблицу поверки!"))) << log;
    telemetryreturntest::ExpectEveryMeterTried(RigMeters->Emulator(), RedLines(), gainphasetest::MeterCom, c,
                                               telemetryreturntest::WarningsSince(shown));
    EXPECT_EQ(Boxes.size(), 1) << Boxes.join(u'\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Benches, TelemetryReturnOnCU,
                         ::testing::Values(TBench{"CU6804M", false, "Поверка на установке ЦУ6804М"},
                                           TBench{"CU7009", true, "Поверка на установке ЦУ7009"}),
                         [](const ::testing::TestParamInfo<TBench>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace telemetryreturnendtoendtest
