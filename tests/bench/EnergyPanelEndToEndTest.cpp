// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal that the settings file
// maps to a COM number, at the channel's fullest log level. The user adds an RS485 channel on that
// port and meter 1, turns the channel's log up, gives the meter's password through the access-level
// dialog, opens the meter's energy page and presses "Запросить": the 37 rows equal the meter's
// registers. Ticking "Значения в импульсах", changing the tariff or the tab then sends nothing.
// Neither log holds the password.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidgetItem>

#include "EmulatorProgramKit.h"
#include "model/Baseschzovsc.h"
#include "panels/EnergyUnit.h"
#include "platform/NumberText.h"
#include "shell/MainWForm.h"
#include "shell/Propchunit.h"
#include "shell/TreeViewMain.h"
#include "support/LogSecrets.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WindowInput.h"

namespace energypanelendtoendtest {

namespace {

using zovtest::Child;

constexpr int Com = 43;
const char* const MeterPassword = "Pq4#zx";

/// The register the emulator keeps for a period of the sum of tariffs when no test set it: its class
/// (2), the period's key (0..12; 100 + month for the energy of a month, 200 + month at its start) and
/// the tariff (8) make the count, plus 1..4 for A+, A-, R+, R-.
std::array<std::uint32_t, 4> EmulatorRegister(int period) {
  const int key = period < 13              ? period
                  : (period - 13) % 2 == 0 ? 100 + (period - 13) / 2 + 1
                                           : 200 + (period - 13) / 2 + 1;
  const auto base = static_cast<std::uint32_t>(2 * 100000 + key * 1000 + 8 * 10);
  return {base + 1, base + 2, base + 3, base + 4};
}

class EnergyPanelEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, {"--password", QStringLiteral("1:") + MeterPassword}));
  }

  /// The user adds an RS485 channel on the emulator's port and meter 1, sets the channel's fullest
  /// log level and gives the meter's password; the meter's node is returned.
  QTreeWidgetItem* AddMeterOnLine(TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form, 1);
    EXPECT_NE(meter, nullptr);
    if (meter == nullptr) return nullptr;
    EXPECT_EQ(meter->parent()->text(0), QStringLiteral("Канал %1").arg(Com));
    // The channel's fullest log, as the channel panel's box sets it.
    form.TreeViewMain->SelectItem(meter->parent());
    auto* debug = Child<QCheckBox>(*PropChForm, "DebugCheckBox");
    if (!debug->isChecked()) debug->click();
    EXPECT_EQ(form.ChannelList.GetCurrentDriver()->GetLogLevel(), 2);
    form.TreeViewMain->SelectItem(meter);
    LogOnLevel1(form, QString::fromLatin1(MeterPassword));
    EXPECT_EQ(form.ChannelList.CurrentMeter->Password, QString::fromLatin1(MeterPassword));
    return meter;
  }
};

TEST_F(EnergyPanelEndToEnd, TheQueriedPeriodsEqualTheMetersRegistersAndOptionsAskNothing) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterOnLine(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter->child(1));
    ASSERT_TRUE(EnergyForm->isVisible());
    Child<QPushButton>(*EnergyForm, "QPeriodButton")->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    EXPECT_TRUE(Child<QLabel>(*EnergyForm, "LastTimeLabel")
                    ->text()
                    .startsWith(QStringLiteral("Опрос данных произведен : ")));
    const int sent = Requests();
    EXPECT_GT(sent, 37);

    auto* grid = Child<QTableWidget>(*EnergyForm, "IntervalStringGrid");
    Child<QCheckBox>(*EnergyForm, "ImpCheckBox")->click();
    for (int period = 0; period < 37; ++period) {
      const auto r = EmulatorRegister(period);
      QStringList shown;
      for (int column = 1; column <= 6; ++column) shown << grid->item(period, column)->text();
      EXPECT_EQ(shown, QStringList({QString::number(r[0]), QString::number(r[1]), QString::number(r[2]),
                                    QString::number(r[3]), QString::number(r[0] + r[1]),
                                    QString::number(r[2] + r[3])}))
          << period;
    }
    auto* tariffs = Child<QComboBox>(*EnergyForm, "TarifComboBox");
    tariffs->setCurrentIndex(0);
    emit tariffs->activated(0);
    EXPECT_EQ(grid->item(0, 1)->text(), QString());
    Child<QTabWidget>(*EnergyForm, "PageControl1")->setCurrentIndex(3);
    EXPECT_EQ(Requests(), sent);
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
  EXPECT_EQ(modals_.Seen(), QStringList({"ConnectionParameterForm", "AddSchByAdrForm", "UsersChangeForm"}));
  zovtest::ExpectLineLogsKeepSecrets(home_.Path(), {QByteArray(MeterPassword)});
}

// The loss-model settings on meter 1's energy page: "Запросить" shows both seasons, the season dates
// and the interval; a changed value written after the question is what the meter reads back.
TEST_F(EnergyPanelEndToEnd, TheLossModelIsReadWrittenAndReadBack) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterOnLine(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter->child(1));
    ASSERT_TRUE(EnergyForm->isVisible());
    auto* tabs = Child<QTabWidget>(*EnergyForm, "PageControl1");
    tabs->setCurrentWidget(Child<QWidget>(*EnergyForm, "PrmEnergyLossTabSheet"));
    Child<QPushButton>(*EnergyForm, "QueryLossButton")->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    const auto text = [](const char* name) { return Child<QLineEdit>(*EnergyForm, name)->text(); };
    EXPECT_EQ(text("LineLossActiveEdit"), QStringLiteral("125"));
    EXPECT_EQ(text("LineLossActiveEdit_Sm"), QStringLiteral("110"));
    EXPECT_EQ(Child<QComboBox>(*EnergyForm, "cxSpinEditMntSm")->currentIndex(), 2);
    EXPECT_EQ(text("cxSpinEditDayWn"), QStringLiteral("27"));
    EXPECT_EQ(Child<QComboBox>(*EnergyForm, "CbInterRegulProfPoter")->currentText(), QStringLiteral("30"));

    // The user types the new value into the box.
    auto* summerCopper = Child<QLineEdit>(*EnergyForm, "CuprumLossActiveEdit_Sm");
    zovtest::ClickThroughWindow(*summerCopper);
    zovtest::KeyThroughWindow(*summerCopper, Qt::Key_A, Qt::ControlModifier);
    zovtest::TypeThroughWindow(*summerCopper, QStringLiteral("12,25"));
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    const int before = Requests();
    Child<QPushButton>(*EnergyForm, "SaveLossButton")->click();
    EXPECT_EQ(zovtest::Prompts().Records().size(), 1u) << "the question only";
    EXPECT_GT(Requests(), before);
    // Read back from the meter after the write.
    Child<QLineEdit>(*EnergyForm, "CuprumLossActiveEdit_Sm")->setText(QString());
    Child<QPushButton>(*EnergyForm, "QueryLossButton")->click();
    EXPECT_EQ(text("CuprumLossActiveEdit_Sm"), FloatToStrF(12.25, ffGeneral, 7, 2));
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace energypanelendtoendtest
