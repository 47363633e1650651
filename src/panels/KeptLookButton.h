#pragma once
// A push button that comes into sight on many clicks from meter to meter.

#include <QPushButton>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include "platform/KeptPictures.h"

class QPaintEvent;
class QPainter;
class QWidget;

/// A push button that keeps the picture of its resting look. Neither under the mouse, pressed,
/// focused nor checked, it draws that picture instead of asking the style for its panel and laying
/// its caption out on each paint; the picture is drawn with the style, as a push button draws
/// itself, whenever anything it shows or is drawn with changes, and the last two are kept. In any
/// other state it draws as any push button does.
class TKeptLookButton final : public QPushButton {
 public:
  explicit TKeptLookButton(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  /// What the resting look is drawn from.
  struct TLook {
    TWidgetLook widget;
    QString text;
    qint64 icon = 0;
    QSize iconSize;
    bool operator==(const TLook& other) const = default;
  };

  bool Resting() const;
  TLook CurrentLook() const;
  /// Draws the resting look with a painter set up as on the button.
  void DrawResting(QPainter& painter) const;

  /// The pictures of the last two looks: a button enabled for one meter and disabled for another.
  TKeptPictures<TLook, 2> pictures_;
};
