// The radio group widget: a choice from code acts as the user's, the buttons show the choice, and
// a user's click on the item already chosen runs the handler again.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "platform/RadioGroup.h"

namespace radiogrouptest {

namespace {

QString Ticks(const TRadioGroup& group) {
  QString ticks;
  for (int i = 0; i < group.Items().size(); ++i) ticks += group.Button(i)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
  return ticks;
}

TEST(RadioGroup, ButtonsShowTheChoiceAndNewChoicesRunTheHandler) {
  TRadioGroup group(QStringLiteral("Тип"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0);
  QList<int> seen;
  group.OnClick = [&] { seen << group.ItemIndex(); };
  EXPECT_EQ(Ticks(group), QStringLiteral("100")) << "the designed choice";

  struct TStep {
    int Set;
    const char* Ticks;
    QList<int> Seen;
  };
  const TStep steps[] = {
      {2, "001", {2}},     // a new choice: the handler sees the buttons already showing it
      {2, "001", {2}},     // the same from code: nothing runs
      {7, "001", {2}},     // past the last item: the last, already chosen
      {-1, "000", {2}},    // nothing chosen: every button unticked, no handler
      {1, "010", {2, 1}},
  };
  for (const TStep& step : steps) {
    group.SetItemIndex(step.Set);
    EXPECT_EQ(Ticks(group), QString::fromLatin1(step.Ticks)) << step.Set;
    EXPECT_EQ(seen, step.Seen) << step.Set;
  }

  // The user's clicks: another item, then the chosen one again.
  group.Button(0)->click();
  group.Button(0)->click();
  EXPECT_EQ(seen, QList<int>({2, 1, 0, 0}));
  EXPECT_EQ(Ticks(group), QStringLiteral("100"));
}

}  // namespace

}  // namespace radiogrouptest
