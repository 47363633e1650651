// The integer entry box and the configuration grid's decimal spin box: a number typed past the range
// keeps every key and ends at the range's end, the way the user leaves the box (Tab, Return) makes no
// difference, and a key that cannot lead to a number is still refused, and heard (the integer entries
// and the decimal one alike).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/DoubleSpinBox.h"
#include "platform/FloatSpinEdit.h"
#include "platform/IntLineEdit.h"
#include "platform/IntSpinBox.h"
#include "support/SoundDouble.h"
#include "support/WindowInput.h"

namespace intspinboxtest {

namespace {

/// A window with the box and a second control to leave it for.
template <class TBox = TIntSpinBox>
class TBoxWindow {
 public:
  TBoxWindow(double minimum, double maximum, double value) {
    auto* layout = new QVBoxLayout(&window);
    box = new TBox(&window);
    using TValue = decltype(box->value());
    if constexpr (std::is_same_v<TValue, double>) box->setDecimals(5);
    box->setRange(static_cast<TValue>(minimum), static_cast<TValue>(maximum));
    box->setValue(static_cast<TValue>(value));
    layout->addWidget(box);
    layout->addWidget(new QLineEdit(&window));
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  /// The user clicks into the box, selects its text, types `text` and leaves with `leave`.
  void Type(const QString& text, Qt::Key leave) {
    zovtest::ClickThroughWindow(*box);
    zovtest::KeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
    zovtest::TypeThroughWindow(window, text);
    zovtest::KeyThroughWindow(window, leave);
  }

  QWidget window;
  TBox* box = nullptr;
};

/// A number typed into a box of minimum..maximum holding `value`, and the value it shows after.
template <class TValue>
struct TPastRange {
  TValue minimum, maximum, value;
  const char* typed;
  TValue shown;
};

/// Each case typed into a fresh box and left by Tab and by Return: the box shows its number.
template <class TBox, class TValue, std::size_t N>
void ExpectEachEndsInRange(const TPastRange<TValue> (&cases)[N]) {
  for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.typed << " in " << c.minimum << ".." << c.maximum << " left by "
                                      << (leave == Qt::Key_Tab ? "Tab" : "Return"));
      TBoxWindow<TBox> w(c.minimum, c.maximum, c.value);
      w.Type(QString::fromLatin1(c.typed), leave);
      if constexpr (std::is_same_v<TValue, double>)
        EXPECT_EQ(w.box->text(), w.box->textFromValue(c.shown));
      else
        EXPECT_EQ(w.box->text(), QString::number(c.shown));
      EXPECT_EQ(w.box->value(), c.shown);
    }
  }
}

TEST(IntSpinBox, ANumberPastTheRangeEndsAtTheRangesEnd) {
  const TPastRange<int> cases[] = {
      {0, 1440, 20, "2000", 1440},       {0, 655, 0, "700", 655},
      {0, 240, 60, "250", 240},          {0, 65535, 0, "70000", 65535},
      {1, 31, 5, "0", 1},                {-100, 100, 0, "-2000", -100},
      {0, 240, 60, "99999999999999999999", 240}, {0, 240, 60, "99999", 240}, {0, 1440, 20, "30", 30},
  };
  ExpectEachEndsInRange<TIntSpinBox>(cases);
}

TEST(IntSpinBox, AKeyThatCannotLeadToANumberIsRefused) {
  const struct {
    int minimum;
    const char* typed;
    const char* shown;
  } cases[] = {{0, "1a2", "12"}, {0, "-5", "5"}, {-10, "-5", "-5"}, {0, "2.5", "25"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TBoxWindow w(c.minimum, 100, 0);
    w.Type(QString::fromLatin1(c.typed), Qt::Key_Tab);
    EXPECT_EQ(w.box->text(), QString::fromLatin1(c.shown));
  }
}

// The configuration grid's decimal cells, five decimals.
TEST(DoubleSpinBox, ANumberPastTheRangeEndsAtTheRangesEnd) {
  const TPastRange<double> cases[] = {
      {0.2, 200, 150, "250", 200},   {0.2, 200, 150, "200.5", 200}, {0.2, 200, 150, "99999", 200},
      {0.2, 200, 150, "0.1", 0.2},   {0.2, 200, 150, "0", 0.2},     {-10, 10, 0, "-20", -10},
      {0.2, 200, 150, "1.3", 1.3},   {0.2, 200, 150, "200", 200},
  };
  ExpectEachEndsInRange<TDoubleSpinBox>(cases);
}

// A refused key is heard, a taken one is not, in every number entry: the keys go through the window
// to the focused entry, each typed after a click into it.
TEST(IntSpinBox, ARefusedKeyBeepsAndATakenOneDoesNot) {
  using TMake = std::function<QWidget*(QWidget&)>;
  const std::pair<const char*, TMake> entries[] = {
      {"TIntSpinBox",
       [](QWidget& window) {
         auto* box = new TIntSpinBox(&window);
         box->setRange(0, 1440);
         return box;
       }},
      {"TIntLineEdit", [](QWidget& window) { return new TIntLineEdit(0, 1440, &window); }},
      {"TFloatSpinEdit", [](QWidget& window) { return new TFloatSpinEdit(0, 1440, 2, &window); }},
  };
  const struct {
    const char* typed;
    int beeps;
  } cases[] = {{"12", 0}, {"2000", 0}, {"1a2", 1}, {"ab", 2}};
  for (const auto& [name, make] : entries) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.typed << " into " << name);
      QWidget window;
      auto* layout = new QVBoxLayout(&window);
      QWidget* entry = make(window);
      layout->addWidget(entry);
      window.show();
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      zovtest::ClickThroughWindow(*entry);
      zovtest::KeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
      zovtest::KeyThroughWindow(window, Qt::Key_Delete);
      zovtest::Sounds().Clear();
      zovtest::TypeThroughWindow(window, QString::fromLatin1(c.typed));
      EXPECT_EQ(zovtest::Sounds().Beeps(), c.beeps);
      EXPECT_TRUE(zovtest::Sounds().Played().isEmpty());
    }
  }
}

}  // namespace

}  // namespace intspinboxtest
