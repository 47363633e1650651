// The mask entry dialog: the byte edits to the mask bytes and the bit text, its first showing, and a
// Cancel that keeps what was typed for the next showing.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "panels/MaskForm.h"
#include "support/ModalHand.h"

namespace maskformtest {

namespace {

const QString AllOnes = QStringLiteral("1111 1111  1111 1111  1111 1111  1111 1111  1111 1111");

void Type(TMaskFrm& form, const std::array<const char*, 5>& texts) {
  // B1 first: the lowest byte.
  const std::array<QLineEdit*, 5> edits = {form.B1, form.B2, form.B3, form.B4, form.B5};
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setText(QLatin1String(texts[i]));
}

TEST(MaskForm, TheEditsGiveTheMaskBytesAndItsBitText) {
  struct TCase {
    const char* name;
    std::array<const char*, 5> edits;  // B1 .. B5
    TBArray bytes;
    const char* bits;
  };
  const TCase cases[] = {
      {"empty and one digit",
       {"", "7", "00", "00", "00"},
       {0x00, 0x07, 0x00, 0x00, 0x00},
       "0000 0000  0000 0000  0000 0000  0000 0111  0000 0000"},
      {"lower case",
       {"00", "00", "ab", "00", "00"},
       {0x00, 0x00, 0xAB, 0x00, 0x00},
       "0000 0000  0000 0000  1010 1011  0000 0000  0000 0000"},
      {"bit 0 only",
       {"01", "00", "00", "00", "00"},
       {0x01, 0x00, 0x00, 0x00, 0x00},
       "0000 0000  0000 0000  0000 0000  0000 0000  0000 0001"},
      {"bit 39 only",
       {"00", "00", "00", "00", "80"},
       {0x00, 0x00, 0x00, 0x00, 0x80},
       "1000 0000  0000 0000  0000 0000  0000 0000  0000 0000"},
      {"all empty",
       {"", "", "", "", ""},
       {0, 0, 0, 0, 0},
       "0000 0000  0000 0000  0000 0000  0000 0000  0000 0000"},
      {"all set",
       {"FF", "FF", "FF", "FF", "FF"},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       "1111 1111  1111 1111  1111 1111  1111 1111  1111 1111"},
  };
  TMaskFrm form;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Type(form, c.edits);
    EXPECT_EQ(form.GetMaskBytes(), c.bytes);
    EXPECT_EQ(form.BitMaskText->text(), QLatin1String(c.bits));
    EXPECT_EQ(form.BitMaskText->text().size(), 53);
  }
}

TEST(MaskForm, TheEditsTakeAtMostTwoHexadecimalDigits) {
  TMaskFrm form;
  for (QLineEdit* edit : {form.B1, form.B2, form.B3, form.B4, form.B5}) {
    EXPECT_EQ(edit->maxLength(), 2);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  }
  struct TCase {
    const char* text;
    bool accepted;
  };
  for (const TCase c : {TCase{"0F", true}, TCase{"aB", true}, TCase{"", true}, TCase{"g", false},
                        TCase{"1 ", false}, TCase{"-1", false}}) {
    QString text = QLatin1String(c.text);
    int position = 0;
    EXPECT_EQ(form.B1->validator()->validate(text, position) == QValidator::Acceptable, c.accepted) << c.text;
  }
  EXPECT_TRUE(form.Button1->isDefault());
}

TEST(MaskForm, TheFirstShowingIsAllOnesAndACancelKeepsTheTextsForTheNext) {
  TMaskFrm form;
  EXPECT_EQ(form.GetMaskBytes(), (TBArray{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  zovtest::TModalHand hand;
  QString shown;
  hand.Then([&](QDialog&) {
    shown = form.BitMaskText->text();
    form.B3->setText(QStringLiteral("a"));
    form.Button2->click();
  });
  EXPECT_EQ(form.exec(), QDialog::Rejected);
  EXPECT_EQ(shown, AllOnes);
  hand.Then([&](QDialog&) {
    shown = form.BitMaskText->text();
    EXPECT_EQ(form.B3->text(), QStringLiteral("a"));
    form.Button1->click();
  });
  EXPECT_EQ(form.exec(), QDialog::Accepted);
  EXPECT_EQ(shown, QStringLiteral("1111 1111  1111 1111  0000 1010  1111 1111  1111 1111"));
  EXPECT_EQ(form.GetMaskBytes(), (TBArray{0xFF, 0xFF, 0x0A, 0xFF, 0xFF}));
  EXPECT_EQ(hand.Pending(), 0u);
}

}  // namespace

}  // namespace maskformtest
