#pragma once
// A label whose text changes on every click from node to node: the status bar's panels.

#include <QLabel>
#include <QRect>
#include <QString>

#include "platform/KeptPictures.h"

class QPaintEvent;
class QPainter;
class QWidget;

/// A one-line plain-text label that keeps the pictures of the last few texts it showed. Showing a
/// plain text in its own opaque colour, without a frame, margin, indent, buddy, selection or style
/// sheet, it copies the picture of its text onto the window instead of laying the text out on each
/// paint; the picture is drawn with the style, as a label draws such a text, whenever anything it
/// shows or is drawn with changes. In any other state it draws as any label does.
class TKeptLookLabel final : public QLabel {
 public:
  explicit TKeptLookLabel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  /// What a picture is drawn from.
  struct TLook {
    TWidgetLook widget;
    QString text;
    QRect contents;
    Qt::Alignment alignment;
    bool operator==(const TLook& other) const = default;
  };

  bool Plain() const;
  /// Draws the text as the label draws a plain text.
  void DrawText(QPainter& painter) const;

  /// A status panel shows a handful of texts over and over: the nodes clicked back and forth.
  TKeptPictures<TLook, 4> pictures_;
};
