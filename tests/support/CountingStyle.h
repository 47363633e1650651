#pragma once
// The application's style, counting what a widget asks it to draw: a test of a widget that draws
// some states itself tells by the count whether it asked the style or not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <functional>
#include <map>
#include <type_traits>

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

/// Puts both widgets in `state` and grabs them: `own`, which draws some states its own way, must
/// look exactly as `plain`, drawn the standard way. Returns how many `element`s `style` drew for the
/// image of `own`.
template <typename Widget, typename Element>
int DrawnAlike(TCountingStyle& style, Widget& own, Widget& plain, Element element,
               const std::function<void(std::type_identity_t<Widget>&)>& state) {
  state(own);
  state(plain);
  style.Clear();
  const QImage ownImage = own.grab().toImage();
  const int drawn = style.Drawn(element);
  const QImage plainImage = plain.grab().toImage();
  EXPECT_EQ(ownImage, plainImage);
  return drawn;
}

}  // namespace zovtest
