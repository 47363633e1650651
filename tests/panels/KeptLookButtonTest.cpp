// The button that keeps its resting look draws, in every state, exactly what a push button set up
// the same way draws; the style draws its resting look once for each new look only.

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QString>
#include <functional>

#include "panels/KeptLookButton.h"
#include "support/CountingStyle.h"

namespace keptlookbuttontest {

namespace {

/// Set up as the panel sets its button up: filled with its own background, of a fixed size.
void LikeThePanel(QPushButton& button, QStyle& style) {
  button.setStyle(&style);
  button.setAutoFillBackground(true);
  button.setFixedSize(122, 22);
}

class KeptLookButton : public testing::Test {
 protected:
  KeptLookButton() {
    LikeThePanel(own_, style_);
    LikeThePanel(plain_, style_);
  }
  ~KeptLookButton() override {
    // The style goes after the buttons that use it.
    own_.setStyle(nullptr);
    plain_.setStyle(nullptr);
  }

  /// Both buttons put in `state`; returns how many times the style drew the button for its own
  /// image.
  int DrawnAlike(const std::function<void(QPushButton&)>& state) {
    return zovtest::DrawnAlike(style_, static_cast<QPushButton&>(own_), plain_, QStyle::CE_PushButton, state);
  }

  zovtest::TCountingStyle style_;
  TKeptLookButton own_{QStringLiteral("SMS уведомления")};
  QPushButton plain_{QStringLiteral("SMS уведомления")};
};

TEST_F(KeptLookButton, DrawsWhatAPushButtonDrawsAndItsRestingLookOnce) {
  const auto same = [](QPushButton&) {};
  const auto disabled = [](QPushButton& button) { button.setEnabled(false); };
  const auto enabled = [](QPushButton& button) { button.setEnabled(true); };
  const auto otherText = [](QPushButton& button) { button.setText(QStringLiteral("Другой текст")); };
  const auto wider = [](QPushButton& button) { button.setFixedSize(160, 26); };
  const auto bigger = [](QPushButton& button) {
    QFont font = button.font();
    font.setPointSize(font.pointSize() + 3);
    button.setFont(font);
  };
  const auto otherColours = [](QPushButton& button) {
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, QColor(200, 230, 200));
    palette.setColor(QPalette::Window, QColor(240, 220, 200));
    button.setPalette(palette);
  };
  const auto down = [](QPushButton& button) { button.setDown(true); };
  const auto up = [](QPushButton& button) { button.setDown(false); };
  const auto checked = [](QPushButton& button) {
    button.setCheckable(true);
    button.setChecked(true);
  };
  const auto unchecked = [](QPushButton& button) {
    button.setChecked(false);
    button.setCheckable(false);
  };
  const auto flat = [](QPushButton& button) { button.setFlat(true); };
  const auto sheet = [](QPushButton& button) {
    button.setFlat(false);
    button.setStyleSheet(QStringLiteral("QPushButton { color: red; }"));
  };
  struct TCase {
    const char* name;
    std::function<void(QPushButton&)> state;
    int drawn;  ///< How often the style draws the button for the kept look's image; -1: not counted.
  };
  // Each step goes on from the one before.
  const TCase cases[] = {
      {"at rest, drawn into its picture", same, 1},
      {"at rest again, from its picture", same, 0},
      {"disabled: a new look", disabled, 1},
      {"enabled: the first look is still kept", enabled, 0},
      {"disabled: so is the second", disabled, 0},
      {"another caption", otherText, 1},
      {"another size", wider, 1},
      {"another font", bigger, 1},
      {"other colours", otherColours, 1},
      {"held down: drawn as a push button", down, 1},
      {"let go: from its picture", up, 0},
      {"checked: drawn as a push button", checked, 1},
      {"unchecked", unchecked, 0},
      {"flat: drawn as a push button", flat, 1},
      {"a style sheet: drawn as a push button, through the sheet's own style", sheet, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int drawn = DrawnAlike(c.state);
    if (c.drawn >= 0) {
      EXPECT_EQ(drawn, c.drawn);
    }
  }
}

}  // namespace

}  // namespace keptlookbuttontest
