#pragma once
// A lamp of the bench's remote panel: a round or rectangular patch of one colour. The colour is
// the lamp's state; tests read it back instead of looking at pixels.

#include <QColor>
#include <QWidget>

class TBenchLamp : public QWidget {
  Q_OBJECT

 public:
  enum class TShape { Round, Rectangle };

  TBenchLamp(TShape shape, QColor color, QWidget* parent = nullptr);

  QColor Color() const { return LampColor; }
  /// Paints the whole lamp, brush and outline, in `color`.
  void SetColor(const QColor& color);
  TShape Shape() const { return LampShape; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TShape LampShape;
  QColor LampColor;
};
