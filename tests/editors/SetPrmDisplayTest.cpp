// "Параметры LCD" of the parameter dialog against the meter emulator: the display flag is written on
// family 2 only, every write re-queries it, and a pending parameter re-read stops the write.

#include <gtest/gtest.h>

#include "SetPrmKit.h"
#include "support/EmuRequestKeys.h"

namespace setprmdisplaytest {

namespace {

using setprmtest::ParamWrite;

constexpr std::uint8_t DisplayParam = 82;
using zovemu::CloseSessionKey;
using zovemu::OpenSessionKey;

class TSetPrmDisplay : public setprmtest::TDialogLine {
 protected:
  void OpenWithDisplay(int family) {
    SetFamily(family);
    meter_->ParamsReadTime = 0;
    Open();
    meter_->HasDisplayWithRatios = 1;
    form_.FillFromMeter();
  }
};

TEST_F(TSetPrmDisplay, WriteOnFamilyTwoSendsTheTickAndShowsItAfterTheQuery) {
  OpenWithDisplay(2);
  for (const bool ticked : {true, false}) {
    C<QCheckBox>("CheckBoxLCDITransfCoeff")->setChecked(ticked);
    emu_.ClearRequests();
    Press("SaveLCDParams");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Param(DisplayParam), std::vector<std::uint8_t>{std::uint8_t(ticked ? 1 : 0)});
    EXPECT_EQ(CountOf({9, DisplayParam, 1}), 1) << "queried again";
    EXPECT_EQ(meter_->DisplayWithRatios, ticked ? 1 : 0);
    EXPECT_EQ(C<QCheckBox>("CheckBoxLCDITransfCoeff")->isChecked(), ticked);
  }
}

TEST_F(TSetPrmDisplay, OtherFamilyOpensAndClosesTheSessionWithoutWriting) {
  OpenWithDisplay(7);
  C<QCheckBox>("CheckBoxLCDITransfCoeff")->setChecked(true);
  Press("SaveLCDParams");
  EXPECT_FALSE(Sent(ParamWrite(DisplayParam)));
  EXPECT_EQ(CountOf(OpenSessionKey), 2) << "the write's session and the query's";
  EXPECT_EQ(CountOf(CloseSessionKey), 2);
}

TEST_F(TSetPrmDisplay, PendingParameterReadStopsTheWrite) {
  OpenWithDisplay(2);
  meter_->SetParameterReadError(true);
  Press("SaveLCDParams");
  EXPECT_TRUE(Keys().empty());
}

TEST_F(TSetPrmDisplay, RefusedWriteShowsTheDriverTextAndQueriesNothing) {
  OpenWithDisplay(2);
  emu_.AddRule(paneltest::Match(ParamWrite(DisplayParam)), {zovemu::TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("SaveLCDParams");
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Обмен данными|")));
  EXPECT_EQ(CountOf({9, DisplayParam, 1}), 0);
  EXPECT_EQ(CountOf(CloseSessionKey), 0) << "the session is left as it is";
}

TEST_F(TSetPrmDisplay, QueryFillsTheBox) {
  OpenWithDisplay(2);
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) { s.setup.params[DisplayParam] = {1}; });
  Press("QueryLCDParams");
  EXPECT_TRUE(C<QCheckBox>("CheckBoxLCDITransfCoeff")->isChecked());
}

}  // namespace

}  // namespace setprmdisplaytest
