// The value-field rule on a shown window: a read-only line edit shows its whole value, growing in its
// layout as a longer value comes; one that cannot grow shows the value's start with the cut mark
// and the whole value in its tool tip, and loses both when a value that fits comes back. An
// editable line edit is the user's and is left alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "platform/ValueFields.h"

namespace valuefieldstest {

namespace {

const QString Widest = QStringLiteral("01234567890111 01234567890111");
const QString Short = QStringLiteral("01");

struct TFieldCase {
  const char* name;
  bool readOnly;
  int fixedWidth;  ///< 0: the field grows in its layout
  bool whole;      ///< the long value is laid out whole
  bool marked;     ///< the long value shows its start with the mark
};

void PrintTo(const TFieldCase& c, std::ostream* out) { *out << c.name; }

class ValueFields : public testing::TestWithParam<TFieldCase> {};

/// The width the field's text takes, with its frame and margins: its size for seventeen "x" with the
/// text in their place.
int Needed(const QLineEdit& field) {
  const QFontMetrics metrics = field.fontMetrics();
  return field.sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x')) +
         metrics.horizontalAdvance(field.text());
}

TEST_P(ValueFields, ALongValueIsShownWholeOrItsStartMarked) {
  const TFieldCase& c = GetParam();
  const TValueFieldRule rule;
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  row->addWidget(new QLabel(QStringLiteral("Заводской номер:"), &window));
  auto* field = new QLineEdit(Short, &window);
  field->setReadOnly(c.readOnly);
  if (c.fixedWidth > 0) field->setFixedWidth(c.fixedWidth);
  row->addWidget(field);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  field->setText(Widest);
  QApplication::processEvents();
  const auto* mark = field->findChild<QLabel*>(QLatin1String(ValueCutMarkName));
  EXPECT_EQ(field->width() >= Needed(*field), c.whole) << field->width();
  EXPECT_EQ(mark != nullptr && mark->isVisible(), c.marked);
  if (c.marked) {
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(field->cursorPosition(), 0) << "the start is out of sight";
    EXPECT_EQ(field->toolTip(), Widest);
    EXPECT_GE(mark->geometry().left(), field->width() / 2) << "the mark stands at the right edge";
  }

  field->setText(Short);
  QApplication::processEvents();
  EXPECT_FALSE(mark != nullptr && mark->isVisible());
  if (c.readOnly) {
    EXPECT_TRUE(field->toolTip().isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ValueFields,
    testing::Values(TFieldCase{"ReadOnlyGrows", true, 0, true, false},
                    TFieldCase{"ReadOnlyFixedIsMarked", true, 60, false, true},
                    TFieldCase{"EditableIsLeftAlone", false, 60, false, false}),
    [](const testing::TestParamInfo<TFieldCase>& info) { return std::string(info.param.name); });

// A field measures a text it showed before only once, but a font of another size makes every
// text's width new: the value shown again after the change is laid out whole in the new font.
TEST(ValueFieldWidths, AValueShownAgainAfterAFontChangeIsMeasuredInTheNewFont) {
  const TValueFieldRule rule;
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* field = new QLineEdit(Short, &window);
  field->setReadOnly(true);
  row->addWidget(field);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const QString& text : {Widest, Short}) {
    field->setText(text);
    QApplication::processEvents();
  }
  QFont larger = field->font();
  larger.setPointSize(larger.pointSize() * 3);
  field->setFont(larger);
  field->setText(Widest);
  QApplication::processEvents();
  EXPECT_GE(field->width(), Needed(*field));
  EXPECT_FALSE(field->findChild<QLabel*>(QLatin1String(ValueCutMarkName))->isVisible());
}

}  // namespace

}  // namespace valuefieldstest
