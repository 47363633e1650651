// The parameter dialog's fill as a table over meter objects set directly: the voltage limits of the
// threshold edits by the meter's nominal voltage, and the Modbus tables with their states.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>

#include "SetPrmKit.h"
#include "editors/ModbusModuleGrid.h"
#include "platform/FloatSpinEdit.h"

namespace setprmfilltest {

namespace {

using TSetPrmFillTest = setprmtest::TDialogAlone;

TEST_F(TSetPrmFillTest, VoltageLimitsFollowTheNominalVoltageOnceTheParametersWereRead) {
  struct TCase {
    const char* what;
    int family;
    std::uint8_t options;  ///< byte 23 of an option-coded identity (bit 4: coded, bit 1: 220 V)
    bool read;
    double phaseMaximum, zeroMaximum;
  };
  const TCase cases[] = {
      {"never read (230 V meter)", 1, 0, false, 150, 450},
      {"57 V", 2, 1 << 4, true, 150, 450},
      {"57.7 V", 0, 0, true, 500, 1500},
      {"220 V", 2, (1 << 4) | (1 << 1), true, 500, 1500},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReadAs(c.family);
    if (c.family == 2) meter_->DevInfo.SetByte(23, c.options);
    if (!c.read) meter_->ParamsReadTime = 0;
    form_.FillFromMeter();
    for (const char* name : {"UAHightLevelEdit", "UALowLevelEdit", "UCHightLevelEdit", "UCLowLevelEdit"})
      EXPECT_EQ(static_cast<TFloatSpinEdit*>(Edit(name))->Maximum(), c.phaseMaximum) << name;
    EXPECT_EQ(static_cast<TFloatSpinEdit*>(Edit("EditUNullEnd"))->Maximum(), c.zeroMaximum);
    EXPECT_EQ(static_cast<TFloatSpinEdit*>(Edit("IAHightLevelEdit"))->Maximum(), 20) << "currents keep theirs";
  }
}

TEST_F(TSetPrmFillTest, ModbusTablesMirrorTheMeterObject) {
  ReadAs(2);
  meter_->HasModbusTs = 1;
  zov_c::ts_module_config ts;
  ts.set_address(1);
  ts.set_register(100);
  ts.set_count(8);
  ts.set_number(5);
  meter_->ModbusTs.Config.set_modules({ts, ts});
  meter_->ModbusTs.States.resize(1);  // the second module's state never came
  meter_->ModbusTs.ConfigReadTime = 45000;
  form_.FillFromMeter();
  EXPECT_TRUE(TabShown(TSetPrmForm::pgModbusRtu));
  auto* model = C<QTableView>("viewModbusTS")->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(1, 4).data().toString(), QStringLiteral("неизвестно"));
  EXPECT_EQ(model->index(0, 2).data().toInt(), 8);
  EXPECT_TRUE(C<QPushButton>("BtSetModBusRTU")->isEnabled());
  EXPECT_EQ(C<QTableView>("viewModbusTU")->model()->rowCount(), 0);
  EXPECT_EQ(C<QLabel>("viewModbusTUFooter")->text(), QStringLiteral("Число: 0"));

  // A fill drops edits never written: the tables show the object again.
  meter_->ModbusTs.Config.set_modules({});
  meter_->ModbusTs.ConfigReadTime = 0;
  form_.FillFromMeter();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_FALSE(C<QPushButton>("BtSetModBusRTU")->isEnabled());
}

}  // namespace

}  // namespace setprmfilltest
