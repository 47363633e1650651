#pragma once
// Pictures of the few looks a control shows again and again, each drawn once and then copied onto
// the window: a click from meter to meter brings the same few texts, rows and buttons back.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <QtGlobal>
#include <cstddef>

#include "platform/LastFew.h"

class QStyle;

/// The pictures of the last `Count` looks; a new one takes the place of the oldest. `Look` holds
/// everything a picture is drawn from and compares with ==.
template <typename Look, std::size_t Count>
class TKeptPictures {
 public:
  /// The picture of `look`: `size` pixels at the device pixel `ratio`; when the look is new, `draw`
  /// draws it on a new image of that size and ratio.
  template <typename Draw>
  const QImage& Get(const Look& look, QSize size, qreal ratio, QImage::Format format, Draw&& draw) {
    return pictures_
        .Get([&look](const TPicture& picture) { return picture.look == look; },
             [&] {
               TPicture picture{look, QImage(size * ratio, format)};
               picture.image.setDevicePixelRatio(ratio);
               draw(picture.image);
               return picture;
             })
        .image;
  }
  /// Forgets every picture.
  void Clear() { pictures_.Clear(); }

 private:
  struct TPicture {
    Look look;
    QImage image;
  };
  TLastFew<TPicture, Count> pictures_;
};

/// What every picture of a whole widget is drawn from besides what the widget shows: its size, pixel
/// ratio, font, colours, style, state and direction.
struct TWidgetLook {
  QSize size;
  qreal ratio = 0;
  QFont font;
  qint64 palette = 0;
  const QStyle* style = nullptr;
  bool enabled = false;
  bool active = false;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  bool operator==(const TWidgetLook& other) const = default;

  static TWidgetLook Of(const QWidget& widget);
};

/// Sets `painter` up as a painter opened on `widget` is: its font, its foreground as the pen, its
/// background and its direction. A picture drawn with it matches what the widget draws on itself.
void SetUpAsOn(QPainter& painter, const QWidget& widget);

/// True when the window fills `widget` with one opaque colour before it draws, and no style sheet
/// may draw anything else there: a picture drawn over that colour is then what the widget shows.
bool FilledPlainly(const QWidget& widget);

/// Paints the whole of `widget` from the picture of `look`, whose `widget` member is the widget's
/// look. A new look is drawn by `draw` with a painter set up as on the widget, over its colour.
template <typename Look, std::size_t Count, typename Draw>
void PaintFromPicture(QWidget& widget, TKeptPictures<Look, Count>& pictures, const Look& look, Draw&& draw) {
  const QImage& picture = pictures.Get(look, look.widget.size, look.widget.ratio, QImage::Format_ARGB32_Premultiplied,
                                       [&widget, &draw](QImage& image) {
                                         image.fill(widget.palette().color(widget.backgroundRole()));
                                         QPainter painter(&image);
                                         SetUpAsOn(painter, widget);
                                         draw(painter);
                                       });
  QPainter painter(&widget);
  painter.drawImage(QPoint(0, 0), picture);
}
