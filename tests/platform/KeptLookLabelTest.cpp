// The label that keeps its texts' pictures draws, at every step, exactly what a label set up the same
// way draws; the style lays out a text only when its look is new or the label is in a state it
// leaves to the standard label.

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QProxyStyle>
#include <QRect>
#include <QStyle>
#include <QStyleFactory>
#include <QString>
#include <functional>

#include "platform/KeptLookLabel.h"

namespace keptlooklabeltest {

namespace {

/// A style that also counts the texts it draws for items and labels.
class TTextCountingStyle final : public QProxyStyle {
 public:
  explicit TTextCountingStyle(QStyle* base) : QProxyStyle(base) {}
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole role) const override {
    ++texts;
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
  }
  mutable int texts = 0;
};

/// Set up as the main window's status panels: plain text, filled with its own colour, of a fixed size.
void LikeTheStatusBar(QLabel& label, QStyle& style) {
  label.setStyle(&style);
  label.setTextFormat(Qt::PlainText);
  label.setAutoFillBackground(true);
  label.setFixedSize(200, label.fontMetrics().height());
}

class KeptLookLabel : public testing::Test {
 protected:
  KeptLookLabel() {
    LikeTheStatusBar(own_, style_);
    LikeTheStatusBar(plain_, style_);
  }
  ~KeptLookLabel() override {
    // The style goes after the labels that use it.
    own_.setStyle(nullptr);
    plain_.setStyle(nullptr);
  }

  /// Both labels put in `state`; returns how many texts the style laid out for the own label's image.
  int DrawnAlike(const std::function<void(QLabel&)>& state) {
    state(own_);
    state(plain_);
    style_.texts = 0;
    const QImage own = own_.grab().toImage();
    const int drawn = style_.texts;
    EXPECT_EQ(own, plain_.grab().toImage());
    return drawn;
  }

  TTextCountingStyle style_{QStyleFactory::create(QApplication::style()->name())};
  TKeptLookLabel own_;
  QLabel plain_;
};

TEST_F(KeptLookLabel, DrawsWhatALabelDrawsAndEachNewTextOnce) {
  const auto text = [](const QString& shown) { return [shown](QLabel& label) { label.setText(shown); }; };
  const auto enabled = [](bool on) { return [on](QLabel& label) { label.setEnabled(on); }; };
  const auto colours = [](QLabel& label) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, QColor(240, 230, 200));
    palette.setColor(QPalette::WindowText, QColor(20, 60, 120));
    label.setPalette(palette);
  };
  const auto bigger = [](QLabel& label) {
    QFont font = label.font();
    font.setPointSize(font.pointSize() + 2);
    label.setFont(font);
  };
  const auto aligned = [](Qt::Alignment alignment) {
    return [alignment](QLabel& label) { label.setAlignment(alignment); };
  };
  const auto framed = [](bool on) {
    return [on](QLabel& label) { label.setFrameStyle(on ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame); };
  };
  const auto margin = [](int pixels) { return [pixels](QLabel& label) { label.setMargin(pixels); }; };
  const auto selectable = [](bool on) {
    return [on](QLabel& label) {
      label.setTextInteractionFlags(on ? Qt::TextSelectableByMouse : Qt::LinksAccessibleByMouse);
    };
  };
  const QString first = QStringLiteral("Активный счетчик 12");
  const QString second = QStringLiteral("Активный счетчик 3");
  struct TStep {
    const char* name;
    std::function<void(QLabel&)> state;
    int drawn;  ///< Texts the style lays out for the own label.
  };
  // The label keeps four pictures, the oldest giving way: the steps that find their looks kept come
  // before the label has shown more looks than that.
  const TStep steps[] = {
      {"a text", text(first), 1},
      {"drawn again", text(first), 0},
      {"another text", text(second), 1},
      {"the first again", text(first), 0},
      {"disabled", enabled(false), 1},
      {"enabled again", enabled(true), 0},
      {"other colours", colours, 1},
      {"a bigger font", bigger, 1},
      {"right-aligned", aligned(Qt::AlignRight | Qt::AlignVCenter), 1},
      {"an empty text", text(QString()), 1},
      {"a right-to-left text", text(QStringLiteral("מונה 5")), 1},
      {"framed, drawn as a label", framed(true), 1},
      {"unframed again", framed(false), 0},
      {"a margin, drawn as a label", margin(3), 1},
      {"no margin", margin(0), 0},
      {"selectable, drawn as a label", selectable(true), 0},
      {"not selectable", selectable(false), 0},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(DrawnAlike(step.state), step.drawn);
  }
}

}  // namespace

}  // namespace keptlooklabeltest
