#pragma once
// The shape of the write table, shared by every test program that holds rows of it: a row puts odd
// values into a meter, opens its window, reads, writes unchanged or with one value typed, and the
// meter's records are compared with what it held. A table's fixture derives from TWriteTableOn
// over its own line fixture and says which meter a row works on; the two loops run its rows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "WriteTableRecords.h"
#include "support/FormControl.h"
#include "support/MeterEmulator.h"
#include "support/ModalHand.h"
#include "support/PromptDouble.h"
#include "support/WindowInput.h"

namespace writetable {

/// A clock a careless write would change: a half-hour zone, switch dates off the computed ones, a
/// deviation past its range and the season switch on.
inline void OddClock(zovemu::TEmuMeterState& s) {
  s.reading.clock.timeZone = -210;
  s.reading.clock.winterSwitch = {1, 59, 23, 27, 10, 24};
  s.reading.clock.summerSwitch = {1, 30, 1, 1, 4, 25};
  s.reading.clock.daylightDev = std::int8_t(250);
  s.reading.clock.seasonSwitchFlag = 1;
}

/// What a row's window does on the user's path: its read, its write, the window to type into.
struct TWindowSteps {
  std::function<void()> read;
  std::function<void()> write;
  QWidget* window = nullptr;
};

/// One value the user types into a control of the window, and what the meter then holds.
template <class TTable>
struct TTyped {
  const char* control;
  const char* text;
  std::function<void(TRecords&)> expect;
  /// A control the generic click-select-type-leave cannot reach (a grid cell): how the user types.
  std::function<void(TTable&, QWidget&)> type{};
  /// A value the write refuses: the box it shows ("caption|text"); `expect` then changes nothing.
  std::vector<std::string> boxes{};
};

template <class TTable>
struct TRow {
  const char* window;
  std::function<void(zovemu::TEmuMeterState&)> odd;
  std::function<TWindowSteps(TTable&)> open;
  std::vector<TSetOnWrite> setOnWrite;
  TTyped<TTable> typed;
  /// A write the window refuses for what the meter holds: the box it shows ("caption|text"), and
  /// then nothing of the meter changes.
  std::vector<std::string> refusal{};
};

/// A row whose typed case is still to be written, or whose window writes fixed values.
template <class TTable>
TTyped<TTable> NoTypedCase() {
  return {nullptr, nullptr, {}};
}

/// The fixture's part every table shares, over the test's own line fixture `TBase`.
template <class TBase>
class TWriteTableOn : public TBase {
 public:
  /// A meter of the row's own with its odd values, selected where the window needs a selection.
  virtual void Meter(const std::function<void(zovemu::TEmuMeterState&)>& odd) = 0;
  /// What the row's meter keeps now.
  virtual TRecords Held() const = 0;
  virtual zovtest::TPromptDouble& Prompts() = 0;
  /// A box every write of the table's windows ends with (a run's completion): not the row's to list.
  virtual bool Routine(const zovtest::TPromptRecord&) const { return false; }

  /// Shows the window as the active one, large enough for a click to reach every control.
  template <class T>
  T& Show(std::unique_ptr<T> window) {
    T& w = *window;
    window_ = std::move(window);
    w.resize(1400, 1000);
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }
  /// A click the user can make: on a control shown and enabled (a row whose button is out of
  /// reach would pass without writing anything).
  void Click(QWidget& window, const char* button) {
    QWidget* target = zovtest::Control<QWidget>(window, button);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isVisible() && target->isEnabled()) << button;
    zovtest::ClickThroughWindow(*target);
  }
  /// The user clicks into the control, selects what it shows, types the text and leaves it.
  void TypeInto(QWidget& window, const char* control, const QString& text) {
    QWidget* target = zovtest::Control<QWidget>(window, control);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isVisible() && target->isEnabled()) << control;
    zovtest::ClickThroughWindow(*target);
    zovtest::KeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
    zovtest::TypeThroughWindow(window, text);
    zovtest::KeyThroughWindow(window, Qt::Key_Tab);
  }
  /// The boxes other than the write's questions (a box with a choice) shown since the last call, as
  /// "caption|text"; the answers queued and not asked for go with them.
  std::vector<std::string> Boxes() {
    std::vector<std::string> shown;
    for (const auto& box : Prompts().Boxes())
      if (box.buttons == TPromptButtons::Ok && !Routine(box))
        shown.push_back((box.caption + QLatin1Char('|') + box.text).toStdString());
    Prompts().Clear();
    return shown;
  }
  /// Answers the questions of a write with OK.
  void AnswerOk(int questions) {
    for (int i = 0; i < questions; ++i) Prompts().QueueAnswer(TPromptAnswer::Ok);
  }

  /// What the user does in the modal dialog a write opens, before its OK (none: nothing).
  std::function<void(QWidget&)> inDialog_;
  /// How the user answers a write's Yes/No question.
  TPromptAnswer answer_ = TPromptAnswer::Yes;
  /// The typed case of the row under way, for the steps that type its value.
  struct {
    const char* control = nullptr;
    const char* text = nullptr;
  } typed_;
  std::unique_ptr<QWidget> window_;
  zovtest::TModalHand hand_;
};

/// Read, then write unchanged: the meter holds what it held, but for the fields set on every write.
template <class TTable>
void ExpectUnchangedWrites(std::type_identity_t<TTable>& t, const std::vector<TRow<TTable>>& rows) {
  for (const TRow<TTable>& row : rows) {
    SCOPED_TRACE(row.window);
    t.Meter(row.odd);
    const TRecords before = t.Held();
    const TWindowSteps steps = row.open(t);
    steps.read();
    EXPECT_EQ(t.Boxes(), std::vector<std::string>{});
    t.AnswerOk(int(row.refusal.size()));
    steps.write();
    EXPECT_EQ(t.Boxes(), row.refusal);
    EXPECT_EQ(Differences(Masked(before, row.setOnWrite), Masked(t.Held(), row.setOnWrite)),
              std::vector<std::string>{});
    t.window_.reset();
  }
}

/// Read, type one value, write: that value goes out as typed, nothing else moves.
template <class TTable>
void ExpectTypedWrites(std::type_identity_t<TTable>& t, const std::vector<TRow<TTable>>& rows) {
  for (const TRow<TTable>& row : rows) {
    if (row.typed.control == nullptr) continue;
    SCOPED_TRACE(row.window);
    t.typed_ = {row.typed.control, row.typed.text};
    t.Meter(row.odd);
    TRecords expected = t.Held();
    row.typed.expect(expected);
    const TWindowSteps steps = row.open(t);
    steps.read();
    EXPECT_EQ(t.Boxes(), std::vector<std::string>{});
    if (row.typed.type)
      row.typed.type(t, *steps.window);
    else
      t.TypeInto(*steps.window, row.typed.control, QString::fromUtf8(row.typed.text));
    t.AnswerOk(int(row.typed.boxes.size()));
    steps.write();
    EXPECT_EQ(t.Boxes(), row.typed.boxes);
    EXPECT_EQ(Differences(Masked(expected, row.setOnWrite), Masked(t.Held(), row.setOnWrite)),
              std::vector<std::string>{});
    t.window_.reset();
    t.inDialog_ = {};
    t.answer_ = TPromptAnswer::Yes;
  }
}

}  // namespace writetable
