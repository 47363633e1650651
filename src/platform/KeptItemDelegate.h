#pragma once
// An item delegate for views whose few items in sight are drawn again and again.

#include <QBrush>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QtGlobal>

#include "platform/KeptPictures.h"

class QModelIndex;
class QObject;
class QPainter;

/// Draws items as QStyledItemDelegate does, and keeps the pictures of the last few items it drew:
/// an item drawn again exactly as before (its text, icon, state, size, font, colours, style) is
/// copied onto the view from its picture instead of being laid out and drawn by the style again. A
/// click from node to node of a tree draws the row it leaves and the row it selects, and a click
/// back draws the same two rows again.
///
/// Pictures are kept only where the view fills what lies under its items with one opaque colour
/// and has no alternating rows, so that a picture drawn over that colour is what the view draws.
class TKeptItemDelegate final : public QStyledItemDelegate {
 public:
  explicit TKeptItemDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  /// Everything of an item's option the style draws it from, and what lies under it.
  struct TLook {
    QString text;
    qint64 icon = 0;
    QSize size;
    qreal ratio = 0;
    QStyle::State state;
    QStyleOptionViewItem::ViewItemFeatures features;
    Qt::Alignment displayAlignment;
    Qt::Alignment decorationAlignment;
    QStyleOptionViewItem::Position decorationPosition = QStyleOptionViewItem::Left;
    QSize decorationSize;
    Qt::TextElideMode elide = Qt::ElideNone;
    bool showDecorationSelected = false;
    Qt::CheckState checkState = Qt::Unchecked;
    QStyleOptionViewItem::ViewItemPosition position = QStyleOptionViewItem::Invalid;
    QBrush background;
    QFont font;
    qint64 palette = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    const QStyle* style = nullptr;
    QRgb under = 0;
    bool operator==(const TLook& other) const = default;
  };
  /// The last few items drawn: the rows a click leaves and selects, both ways.
  mutable TKeptPictures<TLook, 8> pictures_;
};
