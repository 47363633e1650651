// The secret edit: masked unless the user asks, the reveal button on the edit, filled text stays masked.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "platform/SecretEdit.h"

namespace secretedittest {

namespace {

QToolButton* RevealButton(QLineEdit* edit) {
  for (QToolButton* button : edit->findChildren<QToolButton*>())
    if (button->defaultAction() != nullptr && button->defaultAction()->isCheckable()) return button;
  return nullptr;
}

TEST(TSecretEditTest, TheUsersClickRevealsAndMasksAgain) {
  QWidget form;
  QLineEdit* edit = NewSecretEdit(QStringLiteral("GprsPasswordEdit"), &form);
  form.resize(300, 40);
  edit->setGeometry(0, 0, 300, 24);
  form.show();
  edit->setText(QStringLiteral("sim-пароль"));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_NE(edit->displayText(), edit->text());

  auto* reveal = form.findChild<QAction*>(QStringLiteral("GprsPasswordEditReveal"));
  ASSERT_NE(reveal, nullptr);
  QToolButton* button = RevealButton(edit);
  ASSERT_NE(button, nullptr) << "the reveal is a button inside the edit";
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(reveal->isChecked());
  EXPECT_EQ(edit->displayText(), QStringLiteral("sim-пароль"));
  EXPECT_EQ(reveal->toolTip(), QStringLiteral("Скрыть"));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(reveal->toolTip(), QStringLiteral("Показать"));

  // Text typed or filled later is masked in the same way; filling never changes what is shown.
  QTest::keyClicks(edit, QStringLiteral("42"));
  EXPECT_EQ(edit->text(), QStringLiteral("sim-пароль42"));
  EXPECT_NE(edit->displayText(), edit->text());
}

TEST(TSecretEditTest, AnExistingEditKeepsItsTextAndAnUnnamedOneGetsANamedAction) {
  QLineEdit named;
  named.setObjectName(QStringLiteral("ZigbeeKeyEdit"));
  named.setText(QStringLiteral("00112233"));
  QAction* action = MakeSecretEdit(&named);
  EXPECT_EQ(action->objectName(), QStringLiteral("ZigbeeKeyEditReveal"));
  EXPECT_EQ(named.text(), QStringLiteral("00112233"));
  EXPECT_EQ(named.echoMode(), QLineEdit::Password);
  EXPECT_TRUE(named.inputMethodHints() & Qt::ImhSensitiveData);

  QLineEdit unnamed;
  EXPECT_EQ(MakeSecretEdit(&unnamed)->objectName(), QStringLiteral("SecretReveal"));
  action->setChecked(true);
  EXPECT_EQ(named.echoMode(), QLineEdit::Normal);
  EXPECT_EQ(unnamed.echoMode(), QLineEdit::Password) << "each edit has its own reveal";
}

}  // namespace

}  // namespace secretedittest
