#pragma once
// A read-only value field that a click from meter to meter writes many of at once.

#include <QColor>
#include <QLineEdit>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <memory>

#include "platform/KeptPictures.h"
#include "platform/LastFew.h"

class QEvent;
class QFont;
class QPaintEvent;
class QPainter;
class QWidget;

/// `text` laid out in one line without a width, as a line edit or a painter lays out a line of text;
/// kept by the callers that draw the same few texts again and again.
std::unique_ptr<QTextLayout> OneLineLayout(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                                           QTextOption::Flags flags = {});

/// A frameless read-only line edit. While it shows its whole text, neither focused nor selected, it
/// draws what a line edit draws in that state without asking the style for its panel and its text
/// room on each paint and without measuring the text again: the line of each of the last few texts
/// it showed is kept, and a click from meter to meter brings the same few values back. On a plain
/// base it keeps the picture of each of those texts too, so that a text it showed before is copied
/// onto the window rather than drawn glyph by glyph. In any other state it draws as any line edit
/// does.
class TValueEdit final : public QLineEdit {
 public:
  explicit TValueEdit(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  /// One text laid out as the line edit lays out its text.
  struct TLine {
    QString text;
    std::unique_ptr<QTextLayout> layout;
    int height = 0;  ///< The font's height or the text's own, whichever is taller.
    int ascent = 0;
    int width = 0;  ///< The room the line edit counts for the text.
  };

  /// What a picture of the field is drawn from besides its font (a new font forgets every picture).
  struct TLook {
    QString text;
    QSize size;
    qreal ratio = 0;
    QRgb base = 0;
    QRgb ink = 0;
    bool operator==(const TLook& other) const = default;
  };

  /// True when the field is in the state drawn here and `line` fits its room.
  bool DrawnPlainly(const TLine& line, const QRect& room) const;
  const TLine& LineOf(const QString& text);
  /// The text room of the field's current size and style.
  QRect Room();
  void Forget();

  /// Draws the field's base and `line` in its room.
  void DrawLine(QPainter& painter, const TLine& line, const QRect& room) const;

  TLastFew<TLine, 4> lines_;
  TKeptPictures<TLook, 4> pictures_;
  QSize roomSize_;
  bool roomFramed_ = false;
  QRect room_;
  /// A line edit scrolls a text it cannot show whole, and keeps that offset for the mouse until it
  /// draws a text that fits: until then, it draws itself.
  bool mayBeScrolled_ = false;
};
