// The restart, pulse-output mode, parameter-dialog and service buttons of the properties panel
// against the meter emulator: who must raise the level first, a restart that gets no answer, the
// session a family-7 meter closes, the mode question both ways, and the parameter dialog's button
// while the dialog is not there.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "panels/MeterParameterDialog.h"
#include "panels/PropSchCommandKit.h"

namespace propschunitcommandstest {

namespace {

using namespace propschtest;

const TEmuKey ResetKey{9, 38, 2};
const TEmuKey ModeReadKey{9, 28, 1};
const TEmuKey ModeWriteKey{9, 28, 2};
const QString ResetSent = QStringLiteral("Команда перезапуска счетчика отправлена!");

class PropSchCommands : public paneltest::TPropSchCommands {
 protected:
  void Ready(int family, std::uint32_t firmwareMajor = 5) {
    Queried(family);
    Meter()->FirmwareMajor = firmwareMajor;
  }
};

TEST_F(PropSchCommands, TheRestartAsksForTheLevelOnlyFromOlderMeters) {
  const struct {
    int family;
    std::uint32_t major;
    bool asksLevel;
    int closes;
  } cases[] = {
      {0, 5, true, 0}, {2, 2, true, 0}, {2, 3, false, 0}, {1, 1, false, 0}, {7, 1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " major " << c.major);
    Ready(c.family, c.major);
    Meter()->AccessLevel = 0;
    if (c.asksLevel) {
      // The user declines to raise the level: nothing is asked or sent after that.
      prompt_.QueueAnswer(TPromptAnswer::Cancel);
      panel_.ResetSchButton->click();
      const auto boxes = TakeBoxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes[0].caption.startsWith(QStringLiteral("Изменение уровня доступа")));
      EXPECT_TRUE(emu_.Requests().empty());
      continue;
    }
    prompt_.QueueAnswer(TPromptAnswer::Yes);
    ExpectBox();
    panel_.ResetSchButton->click();
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Команда перезапуска счетчика"));
    EXPECT_EQ(boxes[1].text, ResetSent);
    EXPECT_EQ(boxes[1].icon, TPromptIcon::Information);
    EXPECT_EQ(CountOf(ResetKey), 1);
    EXPECT_EQ(CountOf(CloseKey), c.closes);
    EXPECT_EQ(emu_.Meter(modeltest::Meter)->setup.resetCommands, 1);
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) { m.setup.resetCommands = 0; });
  }
}

TEST_F(PropSchCommands, ARestartWithoutAnswerCountsAsSentAndARefusalIsShown) {
  OnTestClock(*list_.CurrentChannel);  // the unanswered restart waits its time-out out
  Ready(7);
  const struct {
    const char* name;
    TEmuReply reply;
    QString text;
    TPromptIcon icon;
  } cases[] = {
      {"no answer", TEmuReply::Silence(), ResetSent, TPromptIcon::Information},
      {"refused", TEmuReply::Answer(5), QString(), TPromptIcon::Warning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRules();
    emu_.ClearRequests();
    emu_.AddRule(Match(ResetKey), {c.reply});
    prompt_.QueueAnswer(TPromptAnswer::Yes);
    ExpectBox();
    panel_.ResetSchButton->click();
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Обмен данными"));
    EXPECT_EQ(boxes[1].icon, c.icon);
    if (!c.text.isEmpty()) {
      EXPECT_EQ(boxes[1].text, c.text);
    }
    // A family-7 meter that did not answer is not asked to close its session.
    EXPECT_EQ(CountOf(CloseKey), 0);
  }
}

TEST_F(PropSchCommands, TheModeQuestionNamesTheOtherModeAndNoWritesNothing) {
  Ready(2);
  Meter()->AccessLevel = 1;
  const struct {
    std::uint8_t mode;
    TPromptAnswer answer;
    QString question;
    int writes;
    std::int32_t stored;
  } cases[] = {
      {0, TPromptAnswer::No, QStringLiteral("Перевести счетчик в режим поверки?"), 0, 0},
      {1, TPromptAnswer::No, QStringLiteral("Перевести счетчик в режим телеметрии?"), 0, 1},
      {0, TPromptAnswer::Yes, QStringLiteral("Перевести счетчик в режим поверки?"), 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question.toStdString() + (c.answer == TPromptAnswer::Yes ? " yes" : " no"));
    emu_.UpdateMeter(modeltest::Meter, [&](zovemu::TEmuMeterState& m) { m.setup.params[28] = {c.mode}; });
    emu_.ClearRequests();
    prompt_.QueueAnswer(c.answer);
    panel_.TmPoverkaButton->click();
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Установка режима"));
    EXPECT_EQ(boxes[0].text, c.question);
    EXPECT_GE(CountOf(ModeReadKey), 1);
    EXPECT_EQ(CountOf(ModeWriteKey), c.writes);
    EXPECT_EQ(Meter()->VerificationMode, c.stored);
    EXPECT_TRUE(RunEnded());
  }
  EXPECT_EQ(panel_.WorkModeLabel->text(), QStringLiteral("Поверка"));
}

TEST_F(PropSchCommands, AFailedModeReadIsShownUnderItsCaption) {
  Ready(2);
  Meter()->AccessLevel = 1;
  emu_.AddRule(Match(ModeReadKey), {TEmuReply::Answer(5)});
  ExpectBox();
  panel_.TmPoverkaButton->click();
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Установка режима работы"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(CountOf(ModeWriteKey), 0);
}

/// The parameter dialog as the panel sees it: it records what it was handed and asked.
class TParameterDialogDouble final : public TMeterParameterDialog {
 public:
  void SetMeter(TAllChannelsZovSc* channels, TSchZovSc* meter) override {
    Channels = channels;
    Meter = meter;
  }
  bool QueryMeterParameters() override {
    ++Queries;
    return false;
  }
  void ShowParameterDialog() override { ++Shows; }
  TAllChannelsZovSc* Channels = nullptr;
  TSchZovSc* Meter = nullptr;
  int Queries = 0, Shows = 0;
};

TEST_F(PropSchCommands, TheParameterButtonSaysTheDialogIsMissingUntilOneIsHandedOver) {
  Ready(2);
  panel_.EnableMeterButtons(true);
  ExpectBox();
  panel_.SetPrmButton->click();
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Параметры счетчика: ")));
  EXPECT_TRUE(emu_.Requests().empty());

  // With a dialog: a meter never read is queried first, and the dialog opens whatever that gave.
  TParameterDialogDouble dialog;
  panel_.SetParameterDialog(&dialog);
  Meter()->ParamsReadTime = 0;
  panel_.SetPrmButton->click();
  EXPECT_EQ(dialog.Meter, Meter());
  EXPECT_EQ(dialog.Channels, &list_);
  EXPECT_EQ(dialog.Queries, 1);
  EXPECT_EQ(dialog.Shows, 1);
  panel_.SetParameterDialog(nullptr);
}

TEST_F(PropSchCommands, TheServiceButtonHandsTheDialogTheChannelList) {
  Ready(2);
  list_.TechnologicalMode = true;
  service_.AllChannels = nullptr;
  TAllChannelsZovSc* handed = nullptr;
  hand_.Then([&](QDialog& d) {
    handed = static_cast<TServiceForm&>(d).AllChannels;
    d.reject();
  });
  panel_.ShowMeterProperties();
  panel_.ServiceButton->click();
  EXPECT_EQ(handed, &list_);
  EXPECT_TRUE(emu_.Requests().empty());
}

}  // namespace

}  // namespace propschunitcommandstest
