// The network address dialog offscreen: the address the user types, the ones the editor refuses,
// what Adr holds after OK and Cancel, and that each showing starts from the caller's Adr.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "shell/AddSchByAdrUnit.h"
#include "support/DialogTest.h"
#include "support/FormControl.h"

namespace addschbyadrunittest {

namespace {

using zovtest::Control;
using zovtest::Prompts;

class AddSchByAdrUnitTest : public zovtest::TDialogTest<TAddSchByAdrForm> {
 protected:
  QSpinBox* address_ = Control<QSpinBox>(form_, "cxSpinEdit1");
  QPushButton* ok_ = Control<QPushButton>(form_, "OkButton");
  QPushButton* cancel_ = Control<QPushButton>(form_, "CancelButton");
};

TEST_F(AddSchByAdrUnitTest, HoldsItsTextsAndTheAddressRange) {
  EXPECT_EQ(form_.objectName(), QStringLiteral("AddSchByAdrForm"));
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Сетевой адрес счетчика"));
  EXPECT_EQ(Control<QLabel>(form_, "Label3")->text(), QStringLiteral("Введите сетевой адрес:"));
  EXPECT_EQ(ok_->text(), QStringLiteral("Ок"));
  EXPECT_EQ(cancel_->text(), QStringLiteral("Отмена"));
  EXPECT_TRUE(ok_->isDefault());
  EXPECT_EQ(address_->minimum(), 0);
  EXPECT_EQ(address_->maximum(), 254);
  EXPECT_EQ(address_->value(), 1);
}

/// Replaces the editor's whole text as a user would: select all, then type.
void Retype(QSpinBox* edit, const QString& keys) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, keys);
}

TEST_F(AddSchByAdrUnitTest, AddressEntryCases) {
  enum class TClose { OkButton, Enter, CancelButton, Escape };
  const struct {
    const char* name;
    int start;
    const char* keys;
    TClose close;
    bool accepted;
    int adr;
  } cases[] = {
      {"typed address", 1, "17", TClose::OkButton, true, 17},
      {"Enter presses Ок", 1, "200", TClose::Enter, true, 200},
      {"0 is an address", 1, "0", TClose::OkButton, true, 0},
      {"254 is the highest", 1, "254", TClose::OkButton, true, 254},
      {"a number past 254 ends at 254", 1, "255", TClose::OkButton, true, 254},
      {"letters are refused", 1, "1x2", TClose::OkButton, true, 12},
      {"a minus is refused", 1, "-5", TClose::OkButton, true, 5},
      // Never address 0 for a typo: the last valid value stays.
      {"an emptied editor keeps the last valid value", 42, "", TClose::OkButton, true, 42},
      {"an emptied editor with Enter", 42, "", TClose::Enter, true, 42},
      {"only letters keep the last valid value", 42, "ab", TClose::OkButton, true, 42},
      // Cancel writes Adr too; callers ignore it after Cancel.
      {"Отмена", 5, "9", TClose::CancelButton, false, 9},
      {"Escape", 5, "", TClose::Escape, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form_.Adr = c.start;
    const bool accepted = RunModal([&] {
      EXPECT_EQ(address_->value(), c.start);
      EXPECT_EQ(form_.focusWidget(), address_);
      Retype(address_, QString::fromUtf8(c.keys));
      switch (c.close) {
        case TClose::OkButton:
          QTest::mouseClick(ok_, Qt::LeftButton);
          break;
        case TClose::Enter:
          QTest::keyClick(address_, Qt::Key_Return);
          break;
        case TClose::CancelButton:
          QTest::mouseClick(cancel_, Qt::LeftButton);
          break;
        case TClose::Escape:
          QTest::keyClick(address_, Qt::Key_Escape);
          break;
      }
    });
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(form_.Adr, c.adr);
    EXPECT_TRUE(Prompts().Records().empty());  // no message for any entry
  }
}

TEST_F(AddSchByAdrUnitTest, EachShowingStartsFromTheCallersAdrNotTheLastEntry) {
  form_.Adr = 1;
  EXPECT_TRUE(RunModal([&] {
    Retype(address_, QStringLiteral("77"));
    QTest::mouseClick(ok_, Qt::LeftButton);
  }));
  EXPECT_EQ(form_.Adr, 77);

  form_.Adr = 3;
  EXPECT_FALSE(RunModal([&] {
    EXPECT_EQ(address_->value(), 3);
    Retype(address_, QStringLiteral("150"));
    QTest::mouseClick(cancel_, Qt::LeftButton);
  }));

  // An emptied editor falls back to this showing's address, not to an earlier entry.
  form_.Adr = 8;
  EXPECT_TRUE(RunModal([&] {
    EXPECT_EQ(address_->value(), 8);
    Retype(address_, QString());
    QTest::mouseClick(ok_, Qt::LeftButton);
  }));
  EXPECT_EQ(form_.Adr, 8);
}

}  // namespace

}  // namespace addschbyadrunittest
