// What the configuration editor's exchanges cost with a family-2 meter carrying its GSM, Ethernet and
// ZigBee modules, offscreen with the editor shown, against the meter emulator
// program in its own process on a pseudo-terminal.
//   BM_FillEveryCategory: filling every category from a fully read meter object, then "Отображать
//   только отличия" (the read itself is done once, before timing).
//   BM_FullRead: "Считать со счетчика" with every category shown, answers paced at 9600 baud.
//   BM_FullWrite: writing a profile that differs from the meter in one value of each category the
//   meter has (the GSM module is not switched, so no restart wait), answers paced at 9600 baud; the
//   write alone, without the re-read that follows it in the editor.
// Counters of the two exchanges: requests, bytes both ways, their line time (10 bits a byte), the
// bound 1.2 x (line time + 13 ms per request + the driver's fixed waits: 1 s after the season
// flag, which the time category's write sends), the wall time and its ratio to that bound.
// The emulator program is found through ZOV_METER_EMULATOR or beside the build's tests folder.

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QTemporaryDir>

#include "../panels/PacedQueryKit.h"
#include "editors/FrmCounterParams.h"
#include "shell/Progressunit.h"

namespace {

constexpr int Com = 61;
const QStringList FullMeter{QStringLiteral("--family"), QStringLiteral("1:2"), QStringLiteral("--modules"),
                            QStringLiteral("1:GSM,ETHERNET,ZIGBEE")};

/// The editor shown on the paced line's channel list, every category shown for the first read.
struct TEditorOnLine : TWidgetApplicationFirst {
  explicit TEditorOnLine(int baud) : line(Com, baud, FullMeter) {
    qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
    if (line.Error() != nullptr) return;
    line.list.Progress = &progress;
    form = std::make_unique<TFrmParams>();
    form->SetBenchContext(&line.list, false);
    form->resize(900, 700);
    form->show();
    form->FormShow(nullptr);
    QCoreApplication::processEvents();
  }
  ~TEditorOnLine() { form.reset(); }

  QTemporaryDir home;
  TProgressForm progress;  // before the line: closing its channels ends the progress
  TPacedQuery line;
  std::unique_ptr<TFrmParams> form;
};

void BM_FillEveryCategory(benchmark::State& state) {
  TEditorOnLine editor(115200);
  if (editor.line.Error() != nullptr) return state.SkipWithError(editor.line.Error());
  TFrmParams& f = *editor.form;
  if (!f.ReadConfigFromMeter(nullptr, false)) return state.SkipWithError("the read failed");
  if (editor.line.prompt.boxes != 0) return state.SkipWithError(editor.line.prompt.lastText.c_str());
  for (auto _ : state) {
    f.ResetFilter();  // every category again, as on the first read
    f.FReadAll = true;
    {
      TRedrawLockerBase lockProfile(f.VGParamsConfig, f.Rows());
      TRedrawLockerBase lockMeter(f.VGParamsCounter, f.Rows());
      f.FillCategoriesFromMeter(nullptr);
    }
    f.ShowOnlyDiff->click();
    QCoreApplication::processEvents();
    state.PauseTiming();
    f.ShowOnlyDiff->click();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillEveryCategory)->Unit(benchmark::kMillisecond);

void BM_FullRead(benchmark::State& state) {
  TEditorOnLine editor(9600);
  if (editor.line.Error() != nullptr) return state.SkipWithError(editor.line.Error());
  TFrmParams& f = *editor.form;
  editor.line.Measure(state, 1.2, 13, [&f] {
    f.FReadAll = true;
    f.ReadConfigFromMeter(nullptr, false);
  });
}
BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FullWrite(benchmark::State& state) {
  TEditorOnLine editor(9600);
  if (editor.line.Error() != nullptr) return state.SkipWithError(editor.line.Error());
  TFrmParams& f = *editor.form;
  if (!f.ReadConfigFromMeter(nullptr, false)) return state.SkipWithError("the read failed");
  f.actCopyConfigToFileExecute(nullptr);
  // One value of each category this meter has (it has no losses, power quality, telemetry or
  // initiative output).
  const std::pair<const char*, QVariant> changes[] = {
      {"FNamePoint_Cfg", QStringLiteral("Подстанция 7")},
      {"FLowThreshold_Freq_Cfg", 49.5},
      {"FInversionTS1_Cfg", !CfgIsChecked(f.GetRowValue(QStringLiteral("FInversionTS1_Cfg")))},
      {"FSpeedRS485_1_Cfg", QStringLiteral("19200")},
      {"FCollisionRouteRS485_Cfg", !CfgIsChecked(f.GetRowValue(QStringLiteral("FCollisionRouteRS485_Cfg")))},
      {"FBackliteTime_Indicator_Cfg", 15},
      {"FTimeGMT_Cfg", 4},
  };
  for (const auto& [name, value] : changes) {
    const TCfgRow row = f.Row(QString::fromLatin1(name));
    if (!row.Valid()) return state.SkipWithError(name);
    if (!f.Rows().setData(f.Rows().IndexOf(row.Pair, TCfgRowModel::ProfileValue), value, Qt::EditRole) ||
        !f.RowsDiffer({row.Pair, cfgProfile}, {row.Pair, cfgMeter}))
      return state.SkipWithError(name);
  }
  // This meter's ZigBee channel map is empty, which the editor refuses to write: one channel ticked.
  f.SetCheckItem(f.Row(QStringLiteral("FMapChZigBee_Cfg")), 0, true);
  // The write alone: its re-read follows only while reading is enabled.
  f.actReadConfigFromCounter->setEnabled(false);
  editor.line.Measure(
      state, 1.2, 13, [&f] { f.WriteConfigToMeter(nullptr, false); }, 1.0);
}
BENCHMARK(BM_FullWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
