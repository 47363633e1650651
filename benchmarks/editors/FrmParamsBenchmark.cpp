// What the configuration editor costs, offscreen with the form shown and every row of both grids
// holding a value (the meter grid filled as a read leaves it):
//   BM_CreateGrids: the form with its two views over the 400 row pairs.
//   BM_FilterKey: a Ctrl+digit filter change.
//   BM_ShowOnlyDiff: show-only-differences on, then off.
//   BM_ExpandCollapse: collapse all, then expand all.
//   BM_CopyFromMeter: "Копировать из счетчика".
//   BM_ProfileSaveLoad: a full profile save, then its load, progress window included.

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "../shell/MainWindowBenchmarkKit.h"
#include "editors/FrmCounterParams.h"
#include "model/Allchannels.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"

namespace {

/// The editor on a channel list with one meter, shown, both grids full.
struct TWidgetApplication {
  TWidgetApplication() { BenchmarkWidgetApplication(); }
};

struct TShownEditor {
  TShownEditor() {
    qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
    list.Progress = &progress;
    TChProp props;
    props.ComPort = 5;
    list.AddChannel(props);
    list.AddMeter(1);
    form = std::make_unique<TFrmParams>();
    form->SetBenchContext(&list, false);
    form->resize(900, 700);
    form->show();
    form->FormShow(nullptr);
    TCfgRowModel& rows = form->Rows();
    for (int p = 0; p < rows.PairCount(); ++p)
      if (rows.Pair(p).IsEditor()) rows.SetValue({p, cfgMeter}, rows.Value({p, cfgProfile}));
    QCoreApplication::processEvents();
  }
  void Key(int digit) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit, Qt::ControlModifier);
    QApplication::sendEvent(form.get(), &press);
  }

  TWidgetApplication app;  // first: the widgets below need it
  QTemporaryDir home;
  TProgressForm progress;
  TAllChannelsZovSc list;
  std::unique_ptr<TFrmParams> form;
};

void BM_CreateGrids(benchmark::State& state) {
  TShownEditor editor;
  for (auto _ : state) {
    TFrmParams form;
    form.SetBenchContext(&editor.list, false);
    form.show();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_CreateGrids)->Unit(benchmark::kMillisecond);

void BM_FilterKey(benchmark::State& state) {
  TShownEditor editor;
  int digit = 2;
  for (auto _ : state) {
    editor.Key(digit);
    QCoreApplication::processEvents();
    digit = digit == 2 ? 3 : 2;
  }
}
BENCHMARK(BM_FilterKey)->Unit(benchmark::kMillisecond);

void BM_ShowOnlyDiff(benchmark::State& state) {
  TShownEditor editor;
  for (auto _ : state) {
    editor.form->ShowOnlyDiff->click();
    QCoreApplication::processEvents();
    editor.form->ShowOnlyDiff->click();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ShowOnlyDiff)->Unit(benchmark::kMillisecond);

void BM_ExpandCollapse(benchmark::State& state) {
  TShownEditor editor;
  for (auto _ : state) {
    editor.form->SetAllExpanded(false);
    QCoreApplication::processEvents();
    editor.form->SetAllExpanded(true);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ExpandCollapse)->Unit(benchmark::kMillisecond);

void BM_CopyFromMeter(benchmark::State& state) {
  TShownEditor editor;
  for (auto _ : state) {
    editor.form->actCopyConfigToFileExecute(nullptr);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_CopyFromMeter)->Unit(benchmark::kMillisecond);

void BM_ProfileSaveLoad(benchmark::State& state) {
  TShownEditor editor;
  const QString file = TFrmParams::ProfileFolder() + QStringLiteral("benchmark.ini");
  for (auto _ : state) {
    editor.form->LoadOrSaveConfigFile(file, TCfgFileDirection::Save);
    editor.form->LoadOrSaveConfigFile(file, TCfgFileDirection::Load);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ProfileSaveLoad)->Unit(benchmark::kMillisecond);

}  // namespace
