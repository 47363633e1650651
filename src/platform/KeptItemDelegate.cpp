#include "platform/KeptItemDelegate.h"

#include <QAbstractItemView>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QModelIndex>
#include <QObject>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <QWidget>

TKeptItemDelegate::TKeptItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TKeptItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // What the view draws under an item before its delegate: its viewport's background, and with
  // alternating rows a colour of their own. A style sheet may draw anything there.
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const QWidget* viewport = view != nullptr ? view->viewport() : nullptr;
  const QPaintDevice* device = painter->device();
  const bool plain = viewport != nullptr && FilledPlainly(*viewport) && !view->alternatingRowColors() &&
                     !view->testAttribute(Qt::WA_StyleSheet) && device != nullptr &&
                     painter->transform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0 &&
                     painter->compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!plain) return QStyledItemDelegate::paint(painter, option, index);

  const QColor under = viewport->palette().color(viewport->backgroundRole());
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const qreal ratio = device->devicePixelRatioF();
  const TLook look{item.text,
                   item.icon.cacheKey(),
                   item.rect.size(),
                   ratio,
                   item.state,
                   item.features,
                   item.displayAlignment,
                   item.decorationAlignment,
                   item.decorationPosition,
                   item.decorationSize,
                   item.textElideMode,
                   item.showDecorationSelected,
                   item.checkState,
                   item.viewItemPosition,
                   item.backgroundBrush,
                   item.font,
                   item.palette.cacheKey(),
                   item.direction,
                   view->style(),
                   under.rgba()};
  if (look.size.isEmpty()) return;
  const QImage& picture =
      pictures_.Get(look, look.size, ratio, QImage::Format_ARGB32_Premultiplied, [&](QImage& image) {
        image.fill(under);
        // Drawn where the view draws the item, so that nothing the style draws depends on where it
        // lands.
        QPainter onPicture(&image);
        SetUpAsOn(onPicture, *viewport);
        onPicture.translate(-option.rect.topLeft());
        QStyledItemDelegate::paint(&onPicture, option, index);
      });
  painter->drawImage(option.rect.topLeft(), picture);
}
