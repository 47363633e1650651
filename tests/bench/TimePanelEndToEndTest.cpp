// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal mapped to a COM number,
// its meter 1 of family 2 with a clock 75 s behind the computer's. The user adds the channel and the
// meter, selects the meter (everything "Неизвестно", the actions off), presses "Запросить" there
// (the identity appears), opens the time page and presses its "Запросить" (the meter clock runs 75 s
// behind), then sets the meter clock, raising the access level when asked: the meter clock is then
// within a second of the computer's. The verification hook then sets it again without a question.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "EmulatorProgramKit.h"
#include "model/Schzovsc_ClockHook.h"
#include "panels/PropSchUnit.h"
#include "panels/SchTimeFormUnit.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/PromptDouble.h"

namespace timepanelendtoendtest {

namespace {

using zovtest::Child;

constexpr int Com = 46;
// The emulator takes any password; the level dialog still asks for one.
const char* const MeterPassword = "Tm7$kq";

class TimePanelEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, {"--family", "1:2", "--clock-offset", "1:-75"}));
  }
  /// Seconds from the computer's clock to the meter's, as the time panel's ticking line shows it.
  static double ShownLagSeconds() {
    SchTimeForm->OnClockTimer(SchTimeForm->ClockJob);
    TDateTime shown = 0;
    EXPECT_TRUE(TryStrToDateTime(SchTimeForm->TimeSchLabel->text(), shown));
    return (shown - Clock().Now()) * 86400;
  }
};

TEST_F(TimePanelEndToEnd, TheMeterClockIsReadSetAndSetAgainForVerification) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter);
    ASSERT_TRUE(PropSchForm->isVisible());
    EXPECT_EQ(PropSchForm->SerNumEdit->text(), QStringLiteral("Неизвестно"));
    for (QPushButton* b :
         {PropSchForm->SetPrmButton, PropSchForm->SetAuotMenuButton, PropSchForm->TULineButton,
          PropSchForm->ResetSchButton, PropSchForm->ServiceButton, PropSchForm->TmPoverkaButton})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    PropSchForm->QPropSchButton->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    EXPECT_NE(PropSchForm->SerNumEdit->text(), QStringLiteral("Неизвестно"));
    EXPECT_NE(PropSchForm->TextTypeSchLabel->text(), QStringLiteral("Неизвестно"));

    form.TreeViewMain->SelectItem(meter->child(2));
    ASSERT_TRUE(SchTimeForm->isVisible());
    SchTimeForm->QTimeButton->click();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    EXPECT_NEAR(ShownLagSeconds(), -75, 2.5);

    // The level is raised when the panel asks for it, then the setting is confirmed.
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    AnswerLevel1(QString::fromLatin1(MeterPassword));
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    SchTimeForm->SetTimeButton->click();
    EXPECT_EQ(zovtest::Prompts().Boxes().size(), 2u);
    zovtest::Prompts().Clear();
    EXPECT_NEAR(form.ChannelList.CurrentMeter->ClockDifference * 86400, 0, 2.0);
    EXPECT_NEAR(ShownLagSeconds(), 0, 2.5);

    // The verification run's hook: no question, the clock set again.
    const int before = Requests();
    CallSetTimeInPoverka();
    EXPECT_TRUE(zovtest::Prompts().Records().empty());
    EXPECT_GT(Requests(), before + 9);
    EXPECT_NEAR(form.ChannelList.CurrentMeter->ClockDifference * 86400, 0, 2.0);
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
  EXPECT_EQ(modals_.Seen(), QStringList({"ConnectionParameterForm", "AddSchByAdrForm", "UsersChangeForm"}));
}

}  // namespace

}  // namespace timepanelendtoendtest
