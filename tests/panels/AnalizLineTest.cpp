// The monitoring dialog against the meter emulator on a pseudo-terminal: the run's requests and
// boxes, the chart's points against the meter's values, cancels in a read and in a pause, the
// dialog locked during a run, and the progress window placed at the main window's corner for the
// run only.

#include <gtest/gtest.h>

#include <QChartView>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>

#include "model/AllchannelsLineKit.h"
#include "panels/Analiz.h"
#include "panels/EventArhUnitKit.h"
#include "panels/PanelKit.h"
#include "shell/Progressunit.h"
#include "support/EmuRequestKeys.h"

namespace analizlinetest {

namespace {

using zovemu::TEmuKey;
using zovemu::TEmuReply;

using zovemu::CloseSessionKey;
using zovemu::OpenSessionKey;
const TEmuKey ValuesKey{1, 27, 1};

class AnalizLine : public paneltest::TPanelLine {
 protected:
  AnalizLine() {
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(list_.CurrentChannel->Meters.front().get());
    eventpanel::Identify(Meter(), 2);
    dialog_.Channels = &list_;
    // The main window stands partly off the screen's left edge.
    mainWindow_.move(-20, 60);
    progressForm_.SetOwnerForm(&mainWindow_);
    progressForm_.move(300, 200);
    dialog_.Progress = &progressForm_;
    // Every read the meter answers gives Ua = 220 + n and Ib = 1 + n / 2 for the n-th read.
    const zovemu::TEmuHandler base = emu_.Handler(ValuesKey);
    emu_.SetHandler(ValuesKey, [base, reads = std::make_shared<int>(0)](zovemu::TEmuMeterState& state,
                                                                        const zovemu::TEmuFrame& request) {
      ++*reads;
      state.reading.current.values[13] = 220 + *reads;
      state.reading.current.values[17] = 1 + *reads * 0.5;
      return base(state, request);
    });
  }

  TSchZovSc& Meter() { return *list_.CurrentChannel->Meters.front(); }
  void Run(int count, int pause) {
    dialog_.CountQCSpinEdit->setValue(count);
    dialog_.PauseCSpinEdit->setValue(pause);
    dialog_.Button1->click();
  }
  std::vector<QPointF> Points() const {
    const QList<QPointF> points = dialog_.Series1->points();
    return {points.begin(), points.end()};
  }
  bool RunEnded() const {
    return progress_.Position() == 0 && !progress_.Visible() && progress_.OwnerEnabled();
  }

  QWidget mainWindow_;
  TProgressForm progressForm_;
  TFormAnaliz dialog_;
};

std::vector<QPointF> Line(int cycles, double first, double step) {
  std::vector<QPointF> points;
  for (int k = 0; k < cycles; ++k) points.emplace_back(k + 1, first + step * k);
  return points;
}

TEST_F(AnalizLine, ACountOfZeroOpensTheSessionAndReadsNothing) {
  Run(0, 100);
  EXPECT_EQ(Keys(), std::vector<TEmuKey>{OpenSessionKey});
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_TRUE(RunEnded());
  EXPECT_TRUE(Points().empty());
}

TEST_F(AnalizLine, CyclesWithAPauseDrawTheChosenQuantityAsTheMeterGaveIt) {
  Run(5, 100);
  EXPECT_EQ(CountOf(ValuesKey), 5);
  EXPECT_EQ(Keys().front(), OpenSessionKey);
  EXPECT_EQ(CountOf(CloseSessionKey), 0);
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Идёт опрос счетчика"));
  EXPECT_EQ(Points(), Line(5, 221, 1));
  // Another quantity: the whole run is drawn anew from its values.
  dialog_.IBCheckBox->setChecked(true);
  EXPECT_EQ(Points(), Line(5, 1.5, 0.5));
  EXPECT_EQ(Meter().InstantValues[17], 3.5);
}

TEST_F(AnalizLine, APauseOfZeroSaysSoBeforeTheChannelOpensAndDrawsAtTheEnd) {
  SetComPortDevicePath(72, QStringLiteral("/nonexistent/zov-tty"));
  list_.AddChannel(Props(72));
  list_.AddMeter(1);
  ExpectBox();
  ExpectBox();
  Run(3, 0);
  auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Параметры опроса счетчика"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Information);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Если параметр 'Пауза между командами' равен 0,\r\n"
                                          "то опрос будет производиться без обновления формы.\r\n"
                                          "Это сделано для максимальной скорости опроса счетчика"));
  EXPECT_EQ(boxes[1].caption, QStringLiteral("Изменение состояния канала связи"));
  EXPECT_EQ(emu_.RequestCount(), 0u);
  // On the meter's own channel the cycles follow each other and the chart comes at the end.
  list_.SelectNodeByData(list_.Channels.front()->Meters.front().get());
  ExpectBox();
  Run(3, 0);
  prompt_.Clear();
  EXPECT_EQ(CountOf(ValuesKey), 3);
  EXPECT_EQ(Points(), Line(3, 221, 1));
}

TEST_F(AnalizLine, AFailureInTheLastCycleIsShownAndACancelNot) {
  emu_.AddRule(zovemu::TEmuMatch::Op(1, 27, 1),
               {TEmuReply::Meter(), TEmuReply::Meter(), TEmuReply::Answer(5)});
  ExpectBox();
  Run(3, 100);
  EXPECT_FALSE(TakeWarning().isEmpty());
  EXPECT_EQ(CountOf(ValuesKey), 3);
  EXPECT_EQ(Points(), Line(2, 221, 1));
  EXPECT_EQ(CountOf(CloseSessionKey), 0);
  EXPECT_TRUE(RunEnded());
  emu_.ClearRules();
  emu_.ClearRequests();
  CancelAt(paneltest::Match(ValuesKey));
  Run(3, 100);
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(CountOf(ValuesKey), 1);
  EXPECT_TRUE(RunEnded());
}

TEST_F(AnalizLine, ACancelInThePauseEndsTheRunAtOnceWithNoBox) {
  QTimer user;
  bool pressed = false;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (pressed || dialog_.RunValues().size() != 1 || !dialog_.Running()) return;
    pressed = true;
    progress_.PressCancel();
  });
  user.start(5);
  Run(3, 20000);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(CountOf(ValuesKey), 1);
  EXPECT_EQ(CountOf(CloseSessionKey), 0);
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(Points(), Line(1, 221, 1));
}

TEST_F(AnalizLine, DuringARunTheDialogIsLockedAndTheProgressWindowSitsAtTheMainWindowsCorner) {
  dialog_.show();
  struct TSeen {
    bool monitoring = true;
    bool closing = true;
    bool visibleAfterClose = false;
    int left = -2;
    int top = -2;
  };
  auto seen = std::make_shared<TSeen>();
  emu_.SetObserver([this, seen, done = std::make_shared<bool>(false)](const zovemu::TEmuRecord& record) {
    if (record.frame.classId != 1 || *done) return;
    *done = true;
    modeltest::DuringWait([this, seen] {
      seen->monitoring = dialog_.Button1->isEnabled();
      seen->closing = dialog_.Button2->isEnabled();
      dialog_.close();
      dialog_.reject();
      seen->visibleAfterClose = dialog_.isVisible();
      seen->left = progressForm_.FixedLeft;
      seen->top = progressForm_.FixedTop;
    });
  });
  Run(2, 100);
  EXPECT_FALSE(seen->monitoring);
  EXPECT_FALSE(seen->closing);
  EXPECT_TRUE(seen->visibleAfterClose);
  EXPECT_EQ(seen->left, 0);
  EXPECT_EQ(seen->top, 60);
  EXPECT_EQ(CountOf(ValuesKey), 2);
  // After the run: no fixed place, the window where it was, the dialog free again.
  EXPECT_EQ(progressForm_.FixedLeft, -1);
  EXPECT_EQ(progressForm_.FixedTop, -1);
  EXPECT_EQ(progressForm_.pos(), QPoint(300, 200));
  EXPECT_TRUE(dialog_.Button1->isEnabled());
  EXPECT_TRUE(dialog_.Button2->isEnabled());
  dialog_.Button2->click();
  EXPECT_FALSE(dialog_.isVisible());
  // The next showing keeps the user's choices.
  dialog_.PCCheckBox->setChecked(true);
  dialog_.show();
  EXPECT_TRUE(dialog_.PCCheckBox->isChecked());
  EXPECT_EQ(dialog_.CountQCSpinEdit->value(), 2);
  EXPECT_EQ(dialog_.PauseCSpinEdit->value(), 100);
  dialog_.close();
}

}  // namespace

}  // namespace analizlinetest
