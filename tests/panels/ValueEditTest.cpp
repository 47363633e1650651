// The panel's read-only value field draws, in every state, exactly what a line edit set up the same
// way draws; its own light drawing is taken where the field shows its whole text, unselected.

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <functional>

#include "panels/ValueEdit.h"
#include "support/CountingStyle.h"

namespace valueedittest {

namespace {

/// The panel's value field set up: frameless, read-only, bold, its base the window's colour.
void LikeThePanel(QLineEdit& field, QStyle& style) {
  field.setStyle(&style);
  field.setReadOnly(true);
  field.setFrame(false);
  QFont font = field.font();
  font.setBold(true);
  font.setStyleStrategy(QFont::PreferNoShaping);
  field.setFont(font);
  QPalette palette = field.palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  field.setPalette(palette);
  field.setFixedSize(160, 20);
}

class ValueEdit : public testing::Test {
 protected:
  ValueEdit() {
    LikeThePanel(own_, style_);
    LikeThePanel(plain_, style_);
  }
  ~ValueEdit() override {
    // The style goes after the fields that use it.
    own_.setStyle(nullptr);
    plain_.setStyle(nullptr);
  }

  /// Both fields with `text` and `state`; returns whether the field drew its panel through the style.
  bool DrawnAlike(const QString& text, const std::function<void(QLineEdit&)>& state) {
    const auto shown = [&](QLineEdit& field) {
      field.setText(text);
      state(field);
    };
    return zovtest::DrawnAlike(style_, static_cast<QLineEdit&>(own_), plain_, QStyle::PE_PanelLineEdit, shown) > 0;
  }

  zovtest::TCountingStyle style_;
  TValueEdit own_{QString()};
  QLineEdit plain_;
};

TEST_F(ValueEdit, DrawsWhatALineEditDrawsAndItsOwnWayWhereTheWholeTextShows) {
  const auto none = [](QLineEdit&) {};
  const auto disabled = [](QLineEdit& field) { field.setEnabled(false); };
  const auto selected = [](QLineEdit& field) { field.setSelection(0, 3); };
  const QString longText(80, QLatin1Char('W'));
  struct TCase {
    const char* name;
    QString text;
    std::function<void(QLineEdit&)> state;
    bool styled;
  };
  const TCase cases[] = {
      {"a word", QStringLiteral("Неизвестно"), none, false},
      {"digits", QStringLiteral("12"), none, false},
      {"tall and deep letters", QStringLiteral("Йё ()[] gjpq"), none, false},
      {"nothing", QString(), none, false},
      {"control characters", QStringLiteral("a\tb") + QChar(1) + QStringLiteral("c"), none, false},
      {"disabled", QStringLiteral("v1.21"), disabled, false},
      {"a selection", QStringLiteral("Телеметрия"), selected, true},
      {"a text wider than the field", longText, none, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawnAlike(c.text, c.state), c.styled);
    for (QLineEdit* field : {static_cast<QLineEdit*>(&own_), &plain_}) {
      field->setEnabled(true);
      field->deselect();
    }
  }
}

TEST_F(ValueEdit, AfterATextTooWideItDrawsAsALineEditOnceMore) {
  const auto none = [](QLineEdit&) {};
  // The line edit scrolled the wide text; the next, short one it draws itself, which sets its
  // offset back, and only then may the field draw its own way.
  EXPECT_TRUE(DrawnAlike(QString(80, QLatin1Char('W')), none));
  EXPECT_TRUE(DrawnAlike(QStringLiteral("230 В"), none));
  EXPECT_FALSE(DrawnAlike(QStringLiteral("57,7 В"), none));
}

TEST_F(ValueEdit, FollowsANewFontAndSize) {
  const auto none = [](QLineEdit&) {};
  EXPECT_FALSE(DrawnAlike(QStringLiteral("1...5 А"), none));
  QFont font = own_.font();
  font.setPointSize(font.pointSize() + 4);
  // Heights of both parities: the line is centred with the odd pixel below it.
  for (const int height : {30, 31}) {
    SCOPED_TRACE(height);
    for (QLineEdit* field : {static_cast<QLineEdit*>(&own_), &plain_}) {
      field->setFont(font);
      field->setFixedSize(220, height);
    }
    EXPECT_FALSE(DrawnAlike(QStringLiteral("1...5 А"), none));
  }
}

TEST_F(ValueEdit, AKeptPictureNeverStandsForAnotherLook) {
  // The field keeps a picture of each of its last few texts; every step shows a text it has drawn
  // before, in a look that must not be taken from an earlier picture.
  const auto none = [](QLineEdit&) {};
  const auto colours = [](QColor base, QColor ink) {
    return [base, ink](QLineEdit& field) {
      QPalette palette = field.palette();
      palette.setColor(QPalette::Base, base);
      palette.setColor(QPalette::Text, ink);
      field.setPalette(palette);
    };
  };
  const auto enabled = [](bool on) { return [on](QLineEdit& field) { field.setEnabled(on); }; };
  const auto width = [](int pixels) { return [pixels](QLineEdit& field) { field.setFixedWidth(pixels); }; };
  struct TStep {
    const char* name;
    QString text;
    std::function<void(QLineEdit&)> state;
  };
  const QString first = QStringLiteral("v1.21");
  const QString second = QStringLiteral("57,7 В [Админ]");
  const TStep steps[] = {
      {"first text", first, none},
      {"second text", second, none},
      {"the first again", first, none},
      {"disabled", first, enabled(false)},
      {"enabled again", first, enabled(true)},
      {"other colours", first, colours(Qt::yellow, Qt::darkBlue)},
      {"the second in them", second, none},
      {"colours back", second, colours(QColor(240, 240, 240), Qt::black)},
      {"narrower", second, width(150)},
      {"wider", first, width(170)},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_FALSE(DrawnAlike(step.text, step.state));
  }
}

}  // namespace

}  // namespace valueedittest
