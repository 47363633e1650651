// The block-size dialog offscreen: its seven sizes with "512" first chosen, the choice kept across
// showings whatever way the dialog closed, and the label and list shown as ShowBlockSize says.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "shell/DialogsKit.h"
#include "shell/ViewSchFormUnit.h"
#include "support/FormControl.h"

namespace viewschformunittest {

namespace {

using zovtest::ComboItems;

TEST(ViewSchFormUnit, OffersTheSevenSizesWith512Chosen) {
  TViewSchForm form;
  EXPECT_EQ(form.objectName(), QStringLiteral("ViewSchForm"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Выбор размера блока для передачи"));
  auto* box = form.findChild<QComboBox*>(QStringLiteral("SendBlockComboBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ComboItems(*box), QStringList({"16", "32", "64", "128", "256", "512", "1024"}));
  EXPECT_EQ(box->currentIndex(), 5);
  EXPECT_EQ(form.SelectedBlockSize(), 512);
  // No free text: the size read is always one of the list.
  EXPECT_FALSE(box->isEditable());
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("SendBlockLabel"))->text(),
            QStringLiteral("Размер блока для передачи (байт) :"));
  auto* ok = form.findChild<QPushButton*>(QStringLiteral("OkButton"));
  auto* cancel = form.findChild<QPushButton*>(QStringLiteral("CancelButton"));
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
  EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
  EXPECT_TRUE(ok->isDefault());
  EXPECT_TRUE(form.ShowBlockSize);
}

struct TShowing {
  const char* name;
  int pick;                                ///< the item the user picks, -1 = none
  std::function<void(TViewSchForm&)> end;  ///< how the user leaves
  int result;
  int sizeAfter;
};

TEST(ViewSchFormUnit, TheChoiceStaysFromOneShowingToTheNextAlsoAfterCancel) {
  const auto click = [](const char* name) {
    return
        [name](TViewSchForm& form) { QTest::mouseClick(form.findChild<QPushButton*>(name), Qt::LeftButton); };
  };
  const auto key = [](Qt::Key k) { return [k](TViewSchForm& form) { QTest::keyClick(&form, k); }; };
  const TShowing showings[] = {
      {"1024, then Cancel", 6, click("CancelButton"), QDialog::Rejected, 1024},
      {"unchanged, OK", -1, click("OkButton"), QDialog::Accepted, 1024},
      {"16, then Esc", 0, key(Qt::Key_Escape), QDialog::Rejected, 16},
      {"64, then the close box", 2, [](TViewSchForm& form) { form.close(); }, QDialog::Rejected, 64},
      {"256, then Enter", 4, key(Qt::Key_Return), QDialog::Accepted, 256},
  };
  TViewSchForm form;
  auto* box = form.SendBlockComboBox;
  int shownSize = 512;
  for (const TShowing& s : showings) {
    SCOPED_TRACE(s.name);
    int seen = 0;
    const int result = zovtest::RunModal(
        form, [&] { return form.exec(); },
        [&] {
          seen = form.SelectedBlockSize();
          if (s.pick >= 0) box->setCurrentIndex(s.pick);
          s.end(form);
        });
    EXPECT_EQ(seen, shownSize);
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(form.SelectedBlockSize(), s.sizeAfter);
    shownSize = s.sizeAfter;
  }
}

TEST(ViewSchFormUnit, ShowBlockSizeDecidesWhetherLabelAndListShow) {
  TViewSchForm form;
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show);
    form.ShowBlockSize = show;
    bool labelShown = !show;
    bool listShown = !show;
    zovtest::RunModal(
        form, [&] { return form.exec(); },
        [&] {
          labelShown = form.SendBlockLabel->isVisible();
          listShown = form.SendBlockComboBox->isVisible();
          form.reject();
        });
    EXPECT_EQ(labelShown, show);
    EXPECT_EQ(listShown, show);
  }
}

}  // namespace

}  // namespace viewschformunittest
