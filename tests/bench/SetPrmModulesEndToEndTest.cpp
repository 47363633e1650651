// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal: its meter 1 is of family
// 2 with GSM, Ethernet and ZigBee modules and stores Modbus TS modules and a TU output
// (--modules). The user adds the channel and the meter, queries it and opens "Параметры счетчика":
// the dialog shows the modules' tabs; on "Параметры Modbus RTU" the user reads the tables and
// switches the TU output on with its row's button, and the table shows the new state.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidgetItem>

#include "EmulatorProgramKit.h"
#include "editors/ModbusModuleGrid.h"
#include "editors/SetPrmUnit.h"
#include "panels/PropSchUnit.h"
#include "support/PromptDouble.h"
#include "support/WindowInput.h"

namespace setprmmodulesendtoendtest {

namespace {

constexpr int Com = 57;

class SetPrmModulesEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        StartEmulator(Com, {"--family", "1:2", "--modules", "1:GSM,ETHERNET,ZIGBEE,MODBUS", "--verbose"}));
  }
};

TEST_F(SetPrmModulesEndToEnd, TheModulesTabsShowAndTheTuOutputIsSwitchedFromItsRow) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter);
    PropSchForm->QPropSchButton->click();
    ASSERT_TRUE(zovtest::Prompts().Records().empty());
    ASSERT_TRUE(PropSchForm->SetPrmButton->isEnabled());
    QString tuState;
    modals_.ThenForm([&](QWidget& window) {
      auto* dialog = qobject_cast<TSetPrmForm*>(&window);
      ASSERT_NE(dialog, nullptr);
      for (const TSetPrmForm::TPage page : {TSetPrmForm::pgGsm, TSetPrmForm::pgEthernet, TSetPrmForm::pgZigBee,
                                            TSetPrmForm::pgModbusRtu})
        EXPECT_TRUE(dialog->PageShown(page)) << page;
      EXPECT_FALSE(dialog->PageShown(TSetPrmForm::pgPlc));
      dialog->PageControl1->setCurrentIndex(TSetPrmForm::pgModbusRtu);
      QCoreApplication::processEvents();
      zovtest::Control<QPushButton>(*dialog, "BtGetModBusRTU")->click();
      auto* view = zovtest::Control<QTableView>(*dialog, "viewModbusTU");
      auto* model = static_cast<TModbusModuleModel*>(view->model());
      EXPECT_EQ(zovtest::Control<QTableView>(*dialog, "viewModbusTS")->model()->rowCount(), 2);
      if (model->rowCount() == 1) {
        EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("отключено"));
        const QRect cell = view->visualRect(model->index(0, 3));
        auto* grid = qobject_cast<TModbusGrid*>(view->parentWidget());
        zovtest::ClickThroughWindow(*view->viewport(), Qt::LeftButton,
                                    grid->StateDelegate()->ButtonRect(cell, 1).center());
        tuState = model->index(0, 3).data().toString();
      } else {
        ADD_FAILURE() << "TU rows: " << model->rowCount();
      }
      dialog->SetModalResult(TScrollWindow::mrOk);
    });
    PropSchForm->SetPrmButton->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    EXPECT_EQ(tuState, QStringLiteral("включено"));
    EXPECT_TRUE(Sent().contains(QStringLiteral("class 20 object 1 operation 3")));
  };
  EXPECT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace setprmmodulesendtoendtest
