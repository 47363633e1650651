// The whole program, offscreen, with zov-meter-emulator (family 2, test version 4.128) on a pseudo-terminal
// that the settings file maps to a COM number. The user adds the channel and meter 1, logs on at level 1
// and queries the properties panel; "SMS уведомления" opens the meter's (empty) list, a filled row is
// written and the reopened editor shows it. On the tariff page "Запросить" fills grid and chart; a double
// click on 07:30, tariff 3 and OK set that half-hour; "Записать" sends one month write and the holiday
// replacement, and the re-query shows tariff 3 there. On a meter never queried "Записать" is refused
// before any request.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include "EmulatorProgramKit.h"
#include "panels/PropSchUnit.h"
#include "panels/SetTarifUnit.h"
#include "panels/Tabletarifunit.h"
#include "shell/TreeViewMain.h"

namespace tariffsmsendtoendtest {

namespace {

using zovtest::Child;

constexpr int Com = 48;

QTreeWidgetItem* TariffPage(QTreeWidgetItem* meter) {
  for (int i = 0; i < meter->childCount(); ++i)
    if (meter->child(i)->text(0) == QStringLiteral("Тарифное расписание")) return meter->child(i);
  return nullptr;
}

class TariffSmsEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        StartEmulator(Com, {"--verbose", "--family", "1:2", "--test-version", "1:4.128"}));
  }
  /// The user adds the channel and meter 1, selects it and logs on at level 1; the meter's node.
  QTreeWidgetItem* AddMeter(TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    if (meter == nullptr) return nullptr;
    form.TreeViewMain->SelectItem(meter);
    LogOnLevel1(form, QStringLiteral("anything"));
    return meter;
  }
};

TEST_F(TariffSmsEndToEnd, SmsListAndTariffHalfHourReachTheMeterAndComeBack) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeter(form);
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(PropSchForm->isVisible());
    PropSchForm->QPropSchButton->click();
    ASSERT_TRUE(zovtest::Prompts().Records().empty());
    ASSERT_TRUE(PropSchForm->Btn_SMSConfig->isEnabled());

    // The editor shows the meter's empty list; a filled row is written.
    modals_.Then([](QDialog& d) {
      auto* grid = Child<QTableWidget>(d, "StringGrid1");
      EXPECT_EQ(grid->rowCount(), 2);
      const QStringList row{"3", "1", "Door open", "shut", "open"};
      for (int c = 0; c < 5; ++c) grid->item(1, c)->setText(row[c]);
      Child<QPushButton>(d, "BtnWrite")->click();
      d.close();
    });
    PropSchForm->Btn_SMSConfig->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    EXPECT_TRUE(Sent().contains(QStringLiteral("class 9 object 79 operation 2")));
    // Reopened, it reads the row back from the meter.
    QStringList shown;
    modals_.Then([&shown](QDialog& d) {
      auto* grid = Child<QTableWidget>(d, "StringGrid1");
      for (int c = 0; c < 5; ++c) shown << grid->item(1, c)->text();
      d.close();
    });
    PropSchForm->Btn_SMSConfig->click();
    EXPECT_EQ(shown, (QStringList{"3", "1", "Door open", "shut", "open"}));

    // The tariff page: query, a double click on 07:30, tariff 3, write, re-query.
    QTreeWidgetItem* page = TariffPage(meter);
    ASSERT_NE(page, nullptr);
    form.TreeViewMain->SelectItem(page);
    ASSERT_TRUE(TableTarifForm->isVisible());
    TableTarifForm->GetMonTarifButton->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    auto* grid = TableTarifForm->TarifStringGrid;
    EXPECT_EQ(grid->item(2, 7)->text(), QStringLiteral("07:30 тариф 1"));
    Sent();
    modals_.Then([](QDialog& d) {
      auto& dialog = static_cast<TSetTarifForm&>(d);
      EXPECT_EQ(dialog.BegTimePicker->time(), QTime(7, 30));
      dialog.TarifCSpinEdit->setValue(3);
      dialog.OkButton->click();
    });
    const QPoint at = grid->visualRect(grid->model()->index(2, 7)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(grid->item(2, 7)->text(), QStringLiteral("07:30 тариф 3"));
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);  // "Сейчас будет произведена замена ..."
    TableTarifForm->WriteMonTarifButton->click();
    const QStringList sent = Sent();
    EXPECT_EQ(sent.count(QStringLiteral("class 9 object 35 operation 8")), 1);
    EXPECT_EQ(sent.count(QStringLiteral("class 9 object 36 operation 11")), 1);
    EXPECT_EQ(sent.count(QStringLiteral("class 9 object 35 operation 7")), 84);  // the re-query
    // The re-query shows what the meter holds now.
    EXPECT_EQ(grid->item(2, 7)->text(), QStringLiteral("07:30 тариф 3"));
    EXPECT_EQ(grid->item(3, 0)->text(), QStringLiteral("08:00 тариф 1"));
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

TEST_F(TariffSmsEndToEnd, AWriteOnAMeterNeverQueriedIsRefusedWithoutARequest) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeter(form);
    ASSERT_NE(meter, nullptr);
    QTreeWidgetItem* page = TariffPage(meter);
    ASSERT_NE(page, nullptr);
    form.TreeViewMain->SelectItem(page);
    const int before = Requests();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    TableTarifForm->WriteMonTarifButton->click();
    ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
    EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Запись тарифов"));
    EXPECT_EQ(Requests(), before);
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace tariffsmsendtoendtest
