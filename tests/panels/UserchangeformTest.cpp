// The access level dialog offscreen: its list, the password edit's limit and mask, the emptied
// password at every showing, and what OK and Cancel leave for the caller.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "panels/Userchangeform.h"
#include "support/DialogTest.h"
#include "support/FormControl.h"

namespace userchangeformtest {

namespace {

using zovtest::Control;

using zovtest::ComboItems;

class UserchangeformTest : public zovtest::TDialogTest<TUsersChangeForm> {
 protected:
  QComboBox* levels_ = Control<QComboBox>(form_, "UserLevelComboBox");
  QLineEdit* password_ = Control<QLineEdit>(form_, "PassEdit");
  QPushButton* change_ = Control<QPushButton>(form_, "L1ChangeBitBtn");
  QPushButton* cancel_ = Control<QPushButton>(form_, "CancelBitBtn");
};

TEST_F(UserchangeformTest, ShowsTheThreeSessionLevelsWithTheFirstSelected) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Изменение уровня доступа"));
  EXPECT_EQ(Control<QLabel>(form_, "Label19")->text(), QStringLiteral("Уровень доступа:"));
  EXPECT_EQ(Control<QLabel>(form_, "Label1")->text(), QStringLiteral("Введите пароль:"));
  EXPECT_EQ(change_->text(), QStringLiteral("Изменить"));
  EXPECT_EQ(cancel_->text(), QStringLiteral("Отмена"));
  EXPECT_TRUE(change_->isDefault());
  EXPECT_EQ(ComboItems(*levels_),
            (QStringList{QStringLiteral("Потребитель (Пользователь)"),
                         QStringLiteral("Продавец (Администратор)"), QStringLiteral("Системный уровень")}));
  EXPECT_EQ(levels_->currentIndex(), 0);
}

TEST_F(UserchangeformTest, PasswordTakesEightCharactersShownAsStars) {
  form_.show();
  password_->setFocus();
  QTest::keyClicks(password_, QStringLiteral("123456789"));
  EXPECT_EQ(password_->text(), QStringLiteral("12345678"));
  EXPECT_EQ(password_->displayText(), QStringLiteral("********"));

  // Pasted or set text is held to the limit as well.
  password_->setText(QStringLiteral("абвгдежзи"));
  EXPECT_EQ(password_->text(), QStringLiteral("абвгдежз"));
  form_.hide();
}

TEST_F(UserchangeformTest, OkLeavesTheChosenLevelAndPasswordForTheCaller) {
  const bool accepted = RunModal([&] {
    levels_->setCurrentIndex(1);
    QTest::keyClicks(password_, QStringLiteral("secret1"));
    QTest::mouseClick(change_, Qt::LeftButton);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(form_.SelectedAccessLevel(), 1);
  EXPECT_EQ(form_.EnteredPassword(), QStringLiteral("secret1"));
}

TEST_F(UserchangeformTest, EnterAcceptsAndCancelRefuses) {
  struct TCase {
    const char* name;
    std::function<void(TUsersChangeForm&, QPushButton*)> close;
    bool accepted;
  } const cases[] = {
      {"Enter in the password edit presses the default button",
       [](TUsersChangeForm& form, QPushButton*) {
         QTest::keyClick(form.findChild<QLineEdit*>(QStringLiteral("PassEdit")), Qt::Key_Return);
       },
       true},
      {"the cancel button",
       [](TUsersChangeForm&, QPushButton* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); }, false},
      {"Escape", [](TUsersChangeForm& form, QPushButton*) { QTest::keyClick(&form, Qt::Key_Escape); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunModal([&] { c.close(form_, cancel_); }), c.accepted);
  }
}

TEST_F(UserchangeformTest, EveryShowingStartsWithAnEmptyPasswordAndKeepsTheCallersList) {
  // A cancelled showing leaves its typed password behind in the edit...
  EXPECT_FALSE(RunModal([&] {
    EXPECT_TRUE(password_->text().isEmpty());
    QTest::keyClicks(password_, QStringLiteral("typed"));
    QTest::mouseClick(cancel_, Qt::LeftButton);
  }));

  // ...and the channel list prepares the list through its dialog interface: without the
  // technological mode it deletes the system level and selects the administrator.
  TAccessLevelDialog& seam = form_;
  seam.DeleteLevelItem(2);
  seam.SetLevelItemIndex(1);
  EXPECT_EQ(seam.LevelItemCount(), 2);

  EXPECT_TRUE(RunModal([&] {
    EXPECT_TRUE(password_->text().isEmpty());
    EXPECT_EQ(levels_->count(), 2);
    EXPECT_EQ(levels_->currentIndex(), 1);
    QTest::mouseClick(change_, Qt::LeftButton);
  }));
  EXPECT_EQ(seam.LevelItemIndex(), 1);
  EXPECT_TRUE(seam.PasswordText().isEmpty());

  // An accepted password is gone at the next showing too.
  EXPECT_TRUE(RunModal([&] {
    QTest::keyClicks(password_, QStringLiteral("12345678"));
    QTest::mouseClick(change_, Qt::LeftButton);
  }));
  EXPECT_FALSE(RunModal([&] {
    EXPECT_TRUE(password_->text().isEmpty());
    QTest::mouseClick(cancel_, Qt::LeftButton);
  }));
}

}  // namespace

}  // namespace userchangeformtest
