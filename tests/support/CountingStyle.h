#pragma once
// The application's style, counting what a widget asks it to draw: a test of a widget that draws
// some states itself tells by the count whether it asked the style or not.

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <map>

class QPainter;
class QStyleOption;
class QWidget;

namespace zovtest {

class TCountingStyle final : public QProxyStyle {
 public:
  TCountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    ++primitives_[element];
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    ++controls_[element];
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  /// How many of `element` were drawn since the last Clear.
  int Drawn(PrimitiveElement element) const { return Count(primitives_, element); }
  int Drawn(ControlElement element) const { return Count(controls_, element); }
  void Clear() {
    primitives_.clear();
    controls_.clear();
  }

 private:
  template <typename Element>
  static int Count(const std::map<Element, int>& counts, Element element) {
    const auto found = counts.find(element);
    return found == counts.end() ? 0 : found->second;
  }
  mutable std::map<PrimitiveElement, int> primitives_;
  mutable std::map<ControlElement, int> controls_;
};

}  // namespace zovtest
