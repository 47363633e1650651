// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal that the settings file
// maps to a COM number. The user adds an RS485 channel on that port and meter 1, opens the meter's
// "Журналы событий", ticks "Выделить всё" and presses "Запросить": every journal the meter's family
// keeps is read, and a two-stamp journal shows its two time columns.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidgetItem>

#include "EmulatorProgramKit.h"
#include "model/Schzovsc.h"
#include "panels/EventArhUnit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/PromptDouble.h"

namespace eventjournalendtoendtest {

namespace {

using zovtest::Child;

constexpr int Com = 44;
constexpr int JournalsPage = 3;

class EventJournalEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, {})); }
};

TEST_F(EventJournalEndToEnd, SelectAllAndQueryReadEveryJournalAndATwoStampJournalShowsTwoColumns) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter->child(JournalsPage));
    ASSERT_TRUE(EventArhForm->isVisible());
    Child<QCheckBox>(*EventArhForm, "AllCheckBox")->click();
    EXPECT_EQ(EventArhForm->CountTickedJournals(), EventJournalCount);
    // Journals the meter's family does not keep are named in one box at the end.
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    Child<QPushButton>(*EventArhForm, "QEventButton")->click();
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Запрос журнала событий"));
    zovtest::Prompts().Clear();
    const TSchZovSc& read = *form.ChannelList.CurrentMeter;
    int filled = 0;
    for (const auto& journal : read.Journals) filled += journal.empty() ? 0 : 1;
    EXPECT_GT(filled, 40);
    // The first journal has two stamps a record.
    auto* list = Child<QListWidget>(*EventArhForm, "ArhTypeLBox");
    list->setCurrentRow(0);
    auto* grid = Child<QTableWidget>(*EventArhForm, "EventArhStringGrid");
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(Child<QLabel>(*EventArhForm, "LabCount")->text(), QString::number(read.Journals[0].size()));
    EXPECT_FALSE(grid->item(0, 1)->text().isEmpty());
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace eventjournalendtoendtest
