// The chosen item of a radio group: its bounds and when the click handler runs.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/RadioGroupChoice.h"

namespace radiogroupchoicetest {

namespace {

struct TChoiceCase {
  const char* Name;
  int Start;
  int Set;
  int Chosen;
  bool Clicked;
};

static void PrintTo(const TChoiceCase& value, std::ostream* os) {
  *os << value.Name;
}

class RadioGroupChoiceSet : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(RadioGroupChoiceSet, KeepsTheBoundsAndClicksOnlyForANewItem) {
  TRadioGroupChoice group({"a", "b", "c", "d"}, GetParam().Start);
  int clicks = 0;
  group.OnClick = [&] {
    // The handler already sees the new choice.
    EXPECT_EQ(group.ItemIndex(), GetParam().Chosen);
    ++clicks;
  };
  group.SetItemIndex(GetParam().Set);
  EXPECT_EQ(group.ItemIndex(), GetParam().Chosen);
  EXPECT_EQ(clicks, GetParam().Clicked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadioGroupChoiceSet,
                         ::testing::Values(TChoiceCase{"NewItem", 0, 2, 2, true},
                                           TChoiceCase{"SameItem", 2, 2, 2, false},
                                           TChoiceCase{"PastTheLastChoosesTheLast", 0, 7, 3, true},
                                           TChoiceCase{"PastTheLastWhenLastIsChosen", 3, 7, 3, false},
                                           TChoiceCase{"NothingChosenRunsNoHandler", 1, -1, -1, false},
                                           TChoiceCase{"BelowMinusOneIsNothing", 1, -5, -1, false},
                                           TChoiceCase{"FromNothingToAnItem", -1, 0, 0, true}),
                         [](const ::testing::TestParamInfo<TChoiceCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(RadioGroupChoice, TheDesignedChoiceIsBoundedAndRunsNoHandler) {
  EXPECT_EQ(TRadioGroupChoice({"a", "b"}, 5).ItemIndex(), 1);
  EXPECT_EQ(TRadioGroupChoice({"a", "b"}, -3).ItemIndex(), -1);
  TRadioGroupChoice empty({}, 0);
  EXPECT_EQ(empty.ItemIndex(), -1);
  empty.SetItemIndex(2);
  EXPECT_EQ(empty.ItemIndex(), -1);
}

}  // namespace

}  // namespace radiogroupchoicetest
