// The chip-register check of a verification run against emulated meters on a pseudo-terminal and
// the ЦУ6804М emulator: tolerance ends, deviations and the operator's answer, the bench at nominal
// for meters of high voltage, a failed or cancelled read, and the second read after the tests.
#include "VerificationMetersKit.h"
#include "driver/AdeRegisters.h"
#include "model/ADERegTests.h"

namespace registerchecktest {

namespace {

using namespace verificationtest;

const QString Warning = QStringLiteral("Предупреждение!");
const QString Deviation = QStringLiteral("Внимание!\nЗначения некоторых настроечных") + QString(38, QLatin1Char(' ')) +
                          QStringLiteral("регистров не соответствуют требуемым.\n");
const QString ReadFailure = QStringLiteral("Не удалось считать настроечные регистры.");

class RegisterCheck : public TVerificationMeters {
 protected:
  // Family-2 meters are checked against this table: register 1 at 1000 +/- 10, 2 at 2000 exactly,
  // 3 at 500 +/- 5 (the same for both voltage columns).
  void SetUp() override {
    TVerificationMeters::SetUp();
    kept_ = AdeRegisterTestsQ64;
    AdeRegisterTestsQ64 = {{1, 1000, 10, 1000, 10}, {2, 2000, 0, 2000, 0}, {3, 500, 5, 500, 5}};
  }
  void TearDown() override {
    AdeRegisterTestsQ64 = kept_;
    TVerificationMeters::TearDown();
  }
  /// `count` family-2 meters whose registers all hold their required values.
  void BindInTolerance(int count) {
    Bind(count, 2);
    for (int i = 1; i <= count; ++i) SetRegisters(std::uint8_t(i), 1000, 2000, 500);
  }
  void SetRegisters(std::uint8_t address, std::uint32_t r1, std::uint32_t r2, std::uint32_t r3) {
    SetReg(address, 1, r1);
    SetReg(address, 2, r2);
    SetReg(address, 3, r3);
  }
  QStringList BlueRegisterLines() const {
    QStringList lines;
    for (const QString& line : LogLines())
      if (line.startsWith(QStringLiteral("Регистр "))) lines << line;
    return lines;
  }
  static QString DeviationLine(int code, int value, int required, int tolerance) {
    return QStringLiteral("Регистр %1 значение = %2 (требуемое = %3, допуск: +/-%4)")
        .arg(AdeRegisterName(code))
        .arg(value)
        .arg(required)
        .arg(tolerance);
  }
  bool RedHas(const QString& text) const {
    const QStringList lines = RedLines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
  }
  /// Expects the one question of a deviation and answers it.
  void AnswerQuestion(TPromptAnswer answer) { zovtest::Prompts().QueueAnswer(answer); }
  void ExpectQuestion() {
    const std::vector<zovtest::TPromptRecord> boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, Warning);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, TPromptButtons::YesNo);
    EXPECT_EQ(boxes[0].text, Deviation + QStringLiteral("Желаете продолжить поверку?"));
    zovtest::Prompts().Clear();
  }

 private:
  TADERegTests kept_;
};

// Both ends of a tolerance belong to it; one step beyond either end is a deviation.
TEST_F(RegisterCheck, BothEndsOfTheTolerancePass) {
  struct TCase {
    std::uint32_t value;
    bool within;
  };
  const TCase cases[] = {{990, true}, {1010, true}, {1000, true}, {989, false}, {1011, false}};
  BindInTolerance(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.value);
    SetReg(1, 1, c.value);
    Form.LogsMemo->clear();
    BeginRun();
    if (!c.within) AnswerQuestion(TPromptAnswer::Yes);
    EXPECT_TRUE(Form.CheckRegistersBeforeTests());
    if (c.within) {
      EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
      EXPECT_TRUE(BlueRegisterLines().isEmpty());
    } else {
      ExpectQuestion();
      EXPECT_EQ(BlueRegisterLines(), QStringList{DeviationLine(1, int(c.value), 1000, 10)});
    }
    ASSERT_EQ(Meter(0).AdeRegisters.size(), 3u);
    EXPECT_EQ(Meter(0).AdeRegisters[0].Value, double(c.value));
    Channels.EndProgress();
  }
}

// Several deviations on several meters: a line for each register, one question at the end. Yes goes
// on in a new progress window; No resets the bench (unless there is none) and ends the run.
TEST_F(RegisterCheck, DeviationsAskOnceAndTheAnswerDecides) {
  struct TCase {
    const char* name;
    TPromptAnswer answer;
    bool noBench;
  };
  const TCase cases[] = {
      {"Yes", TPromptAnswer::Yes, false},
      {"No", TPromptAnswer::No, false},
      {"No without a bench", TPromptAnswer::No, true},
  };
  BindInTolerance(2);
  SetRegisters(1, 1011, 2000, 494);
  SetRegisters(2, 1000, 2001, 500);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form.NoBenchFlag = c.noBench;
    Form.LogsMemo->clear();
    BeginRun();
    Form.RunHighVoltage = false;
    AnswerQuestion(c.answer);
    Settle();
    Emu.ClearKeys();  // forget what the bench took before

    const bool goesOn = Form.CheckRegistersBeforeTests();

    EXPECT_EQ(goesOn, c.answer == TPromptAnswer::Yes);
    ExpectQuestion();
    EXPECT_EQ(BlueRegisterLines(), (QStringList{DeviationLine(1, 1011, 1000, 10), DeviationLine(3, 494, 500, 5),
                                                DeviationLine(2, 2001, 2000, 0)}));
    EXPECT_TRUE(RedHas(Deviation.split(QLatin1Char('\n'))[1])) << RedLines().join(QLatin1Char('\n')).toStdString();
    const bool reset = c.answer == TPromptAnswer::No && !c.noBench;
    EXPECT_EQ(!Keys().empty(), reset);
    EXPECT_EQ(Progress.Visible(), goesOn);
    if (goesOn) {
      EXPECT_EQ(Progress.Texts().back(), Form.RunStepText);
      EXPECT_TRUE(std::find(Progress.Texts().begin(), Progress.Texts().end(), QStringLiteral("Продолжение поверки...")) !=
                  Progress.Texts().end());
      EXPECT_EQ(Progress.Position(), Form.RunProgressPosition);
      EXPECT_EQ(Progress.Maximum(), Form.RunProgressMaximum);
    }
    Channels.EndProgress();
  }
  Form.NoBenchFlag = false;
}

// Meters of high voltage have no backup supply: the bench is reset and set to nominal before their
// registers are read. Meters of 57.7 V, or a run without a bench, leave the bench alone.
TEST_F(RegisterCheck, OnlyMetersOfHighVoltageGetTheBenchAtNominalFirst) {
  struct TCase {
    bool high, noBench, bench;
  };
  const TCase cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  BindInTolerance(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "high " << c.high << " no bench " << c.noBench);
    Form.NoBenchFlag = c.noBench;
    Form.LogsMemo->clear();
    BeginRun();
    Form.RunHighVoltage = c.high;
    Settle();
    Emu.ClearKeys();
    EXPECT_TRUE(Form.CheckRegistersBeforeTests());
    EXPECT_EQ(!Keys().empty(), c.bench);
    EXPECT_EQ(LogHas(QStringLiteral("Установка напряжения и тока...")), c.bench);
    EXPECT_EQ(Meter(0).AdeRegisters.size(), 3u);
    Channels.EndProgress();
  }
  Form.NoBenchFlag = false;
}

// A register read that fails, or that the operator cancels, stops the run without a box; the meters
// after it are not read.
TEST_F(RegisterCheck, AFailedOrCancelledReadStopsWithoutABox) {
  struct TCase {
    const char* name;
    bool cancel;
  };
  const TCase cases[] = {{"refused", false}, {"cancelled", true}};
  BindInTolerance(2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    const TEmuMatch read = TEmuMatch::Op(ClassAde, 2, 1).At(1);
    if (c.cancel)
      CancelAt(read);
    else
      Meters.AddRule(read, {TEmuReply::Answer(2)}, true);
    Form.LogsMemo->clear();
    BeginRun();
    Form.RunHighVoltage = false;

    EXPECT_FALSE(Form.CheckRegistersBeforeTests());

    EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
    EXPECT_TRUE(RedHas(ReadFailure)) << RedLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(RequestsOf(2, ClassAde, 1) + RequestsOf(2, ClassAde, 2) + RequestsOf(2, ClassAde, 3), 0u);
    EXPECT_FALSE(Progress.Visible());
    Meters.SetObserver({});
  }
  Meters.ClearRules();
}

// After the tests the registers are read once more for the protocol: a meter that fails is logged
// and the next one follows; only a cancelled session opening ends the run.
TEST_F(RegisterCheck, TheSecondReadGoesOnPastFailuresButNotPastACancel) {
  struct TCase {
    const char* name;
    int kind;  // 0 all answer, 1 session refused, 2 register refused, 3 session cancelled
    bool goesOn;
    bool othersRead;
    const char* red;
  };
  const TCase cases[] = {
      {"all answer", 0, true, true, ""},
      {"session refused", 1, true, true, "Не удалось открыть сеанс обмена со счетчиком\n"},
      {"register refused", 2, true, true, "Не удалось считать настроечные регистры."},
      {"session cancelled", 3, false, false, "Не удалось открыть сеанс обмена со счетчиком\n"},
  };
  BindInTolerance(3);
  SetRegisters(2, 1, 2, 3);  // deviations are not looked at here
  AcknowledgeWarnings();     // a refused session opening shows its own box
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    const TEmuMatch session = TEmuMatch::Op(gainphasetest::SessionClass, 1, 6).At(1);
    if (c.kind == 1) Meters.AddRule(session, {TEmuReply::Answer(2)}, true);
    if (c.kind == 2) Meters.AddRule(TEmuMatch::Op(ClassAde, 1, 1).At(1), {TEmuReply::Answer(2)}, true);
    if (c.kind == 3) CancelAt(session);
    for (int i = 0; i < 3; ++i) Meter(i).AdeRegisters.clear();
    Form.LogsMemo->clear();
    BeginRun();

    EXPECT_EQ(Form.ReadRegistersAfterTests(), c.goesOn);

    const QString red = QString::fromUtf8(c.red);
    if (red.isEmpty()) {
      EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(Meter(0).AdeRegisters.size(), 3u);
    } else {
      EXPECT_TRUE(RedHas(red.trimmed())) << RedLines().join(QLatin1Char('\n')).toStdString();
    }
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(Meter(i).AdeRegisters.size(), c.othersRead ? 3u : 0u) << i;
      EXPECT_EQ(LogHas(QStringLiteral("Чтение настроечных регистров счетчикa %1 на канале %2...")
                           .arg(i + 1)
                           .arg(gainphasetest::MeterCom)),
                c.othersRead);
    }
    if (c.othersRead && !Meter(1).AdeRegisters.empty()) {
      EXPECT_EQ(Meter(1).AdeRegisters[0].Value, 1.0);
    }
    EXPECT_EQ(Progress.Visible(), c.goesOn);
    // No comparison is made in this pass.
    EXPECT_TRUE(BlueRegisterLines().isEmpty());
    Meters.SetObserver({});
    zovtest::Prompts().Clear();
    AcknowledgeWarnings();
    Channels.EndProgress();
  }
  Meters.ClearRules();
}

}  // namespace

}  // namespace registerchecktest
