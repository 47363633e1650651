// The check-combo: what the closed box shows, the states text, and the user's toggles.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include "platform/CheckComboBox.h"

namespace checkcomboboxtest {

namespace {

TEST(TCheckComboBoxTest, ShowsTickedShortTextsOrTheEmptyText) {
  TCheckComboBox box(QStringLiteral("Все параметры"), QStringLiteral(", "));
  box.AddItem(QStringLiteral("по временному интервалу"), QStringLiteral("ВРЕМЯ"));
  box.AddItem(QStringLiteral("верхний"), QStringLiteral("ВПД"));
  box.AddItem(QStringLiteral("нижний"), QStringLiteral("НПД"));
  struct TCase {
    QString states;
    QString shown;
    QString read;
  };
  const TCase cases[] = {
      {QString(), QStringLiteral("Все параметры"), QStringLiteral("000")},
      {QStringLiteral("101"), QStringLiteral("ВРЕМЯ, НПД"), QStringLiteral("101")},
      {QStringLiteral("01"), QStringLiteral("ВПД"), QStringLiteral("010")},
      {QStringLiteral("1x1"), QStringLiteral("ВРЕМЯ, НПД"), QStringLiteral("101")},
  };
  QSignalSpy edits(&box, &TCheckComboBox::EditValueChanged);
  for (const TCase& c : cases) {
    box.SetStatesText(c.states);
    EXPECT_EQ(box.DisplayText(), c.shown);
    EXPECT_EQ(box.StatesText(), c.read);
  }
  EXPECT_EQ(edits.count(), 0) << "states set from code are no user edits";
}

TEST(TCheckComboBoxTest, AClickTogglesAndKeepsTheListOpen) {
  TCheckComboBox box(QString(), QStringLiteral(", "));
  box.AddItem(QStringLiteral("a"), QStringLiteral("A"));
  box.AddItem(QStringLiteral("b"), QStringLiteral("B"));
  box.show();
  box.showPopup();
  QSignalSpy edits(&box, &TCheckComboBox::EditValueChanged);
  QAbstractItemView* view = box.view();
  const QRect second = view->visualRect(view->model()->index(1, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_TRUE(box.Checked(1));
  EXPECT_EQ(edits.count(), 1);
  EXPECT_TRUE(view->isVisible());
  box.hidePopup();
}

}  // namespace

}  // namespace checkcomboboxtest
