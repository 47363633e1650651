// What the parameter dialog's fill costs, offscreen with the dialog shown: a meter object as a full
// read of a family-2 meter leaves it (every capability, every tab shown, thresholds, switch objects,
// full Modbus tables).
//   BM_SetPrmFillFromMeter: one FillFromMeter.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "../shell/MainWindowBenchmarkKit.h"
#include "driver/TelecontrolRecords.h"
#include "editors/SetPrmUnit.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "shell/Progressunit.h"

namespace {

struct TShownDialog : TWidgetApplicationFirst {
  TShownDialog() {
    qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
    list.Progress = &progress;
    TChProp props;
    props.ComPort = 5;
    list.AddChannel(props);
    meter = list.AddMeter(1);
    TSchZovSc& m = *meter;
    m.DevInfo.Build(0, QStringLiteral("0123456789"), 2, 3);
    m.DevInfo.SetByte(22, 4 << 3);
    m.DevInfo.SetByte(23, 1 << 4);
    m.ParamsReadTime = m.ThresholdsReadTime = m.ConnectionSchemeReadTime = 45000;
    m.GroupAddress = {7, 45000};
    m.PointName = QStringLiteral("Подстанция");
    m.CurrentRatio.Value = 40;
    m.VoltageRatio.Value = 1;
    m.EnergyLimit = 5000;
    m.MaxPowerThreshold = 12.5;
    for (TSchZovSc::TFlagMember flag : TSchZovSc::CapabilityFlags()) m.*flag = 1;
    m.HasRs485 = m.HasTwoRs485 = m.HasCan = m.HasGsm = m.HasEthernet = m.HasZigBee = m.HasPlc = 1;
    m.HasThresholds = m.HasTsTu = m.HasRs485NotFamily0 = 1;
    m.TuDescriptors1.resize(1);
    m.TuDescriptors2.resize(1);
    // Full Modbus tables: as many modules as one write takes, each with a state.
    zov_c::ts_module_config ts;
    ts.set_address(1);
    ts.set_count(8);
    zov_c::tu_module_config tu;
    tu.set_address(2);
    TTsModuleList tsList;
    TTuModuleList tuList;
    for (std::uint16_t i = 0; i < 8; ++i) {
      ts.set_number(static_cast<std::uint16_t>(5 + 8 * i));
      tsList.push_back(ts);
    }
    for (std::uint16_t i = 0; i < 24; ++i) {
      tu.set_number(static_cast<std::uint16_t>(3 + i));
      tuList.push_back(tu);
    }
    m.ModbusTs.Config.set_modules(tsList);
    m.ModbusTu.Config.set_modules(tuList);
    m.ModbusTs.States.assign(tsList.size(), {});
    m.ModbusTu.States.assign(tuList.size(), {});
    m.ModbusTs.ConfigReadTime = 45000;
    dialog.SetMeter(&list, meter);
    dialog.resize(dialog.DesignedSize());
    dialog.show();
    QCoreApplication::processEvents();
  }
  QTemporaryDir home;
  TProgressForm progress;
  TAllChannelsZovSc list;
  TSchZovSc* meter = nullptr;
  TSetPrmForm dialog;
};

void BM_SetPrmFillFromMeter(benchmark::State& state) {
  static TShownDialog shown;
  for (auto _ : state) {
    shown.dialog.FillFromMeter();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SetPrmFillFromMeter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
