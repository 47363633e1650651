// The telecontrol button against the meter emulator: the route each meter takes (no output, the TU
// register of a single-output meter, the command dialog for two outputs or family 7, a switch object
// when the meter describes one), the bytes sent, and the boxes of each answer, including a session
// that fails to close after the meter carried the command out.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <functional>

#include "driver/TelecontrolRecords.h"
#include "panels/PropSchCommandKit.h"

namespace propschunittelecontroltest {

namespace {

using namespace propschtest;

const TEmuKey OutputKey{15, 1, 6};
const TEmuKey ObjectKey{15, 1, 7};
const TEmuKey RegisterKey{9, 37, 2};
const QString Exchange = QStringLiteral("Обмен данными");

class PropSchTelecontrol : public paneltest::TPropSchCommands {
 protected:
  void Ready(int family) {
    Queried(family);
    Level(1);
  }
  /// The user sets the dialog and presses Ok (or Cancel when `ok` is false).
  void Choose(int output, int command, std::function<void(TTUCmdParamForm&)> times = {}, bool ok = true) {
    hand_.Then([=](QDialog& d) {
      auto& form = static_cast<TTUCmdParamForm&>(d);
      form.NomTUComboBox->setCurrentIndex(output);
      form.TypeCmdComboBox->setCurrentIndex(command);
      if (times) times(form);
      (ok ? form.OkButton : form.CancelButton)->click();
    });
  }
  void Press() { panel_.TULineButton->click(); }
  /// Output, command, hold and delay of the one output command sent.
  TEmuBytes SentOutput() {
    const auto data = DataOf(OutputKey);
    if (data.size() != 1 || data[0].size() != 6) return {};
    return TEmuBytes(data[0].begin(), data[0].begin() + 4);
  }
};

TEST_F(PropSchTelecontrol, AMeterWithoutOutputsSaysSoAndSendsNothing) {
  Ready(1);
  ExpectBox();
  Press();
  const auto boxes = prompt_.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Команда телеуправления"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("У счетчика нет выходов ТУ!"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Information);
  EXPECT_TRUE(emu_.Requests().empty());
}

TEST_F(PropSchTelecontrol, ASingleOutputMeterAsksAndWritesTheRegister) {
  Ready(0);
  const struct {
    TPromptAnswer answer;
    std::vector<TEmuBytes> sent;
  } cases[] = {
      {TPromptAnswer::Yes, {{2, 1}}},
      {TPromptAnswer::No, {{2, 0}}},
      {TPromptAnswer::Cancel, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    emu_.ClearRequests();
    prompt_.QueueAnswer(c.answer);
    Press();
    EXPECT_EQ(hand_.Seen().size(), 0);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Команды ТУ"));
    EXPECT_EQ(boxes[0].buttons, TPromptButtons::YesNoCancel);
    EXPECT_EQ(DataOf(RegisterKey), c.sent);
    EXPECT_EQ(CountOf(CloseKey), c.sent.empty() ? 0 : 1);
  }
}

TEST_F(PropSchTelecontrol, TheDialogSendsTheOutputCommandWithItsTimesInTensOfMilliseconds) {
  Ready(2);
  const struct {
    const char* name;
    int output, command;
    std::function<void(TTUCmdParamForm&)> times;
    TEmuBytes sent;
  } cases[] = {
      {"defaults", 1, 1, {}, {1, 1, 20, 40}},
      {"shortest hold", 0, 0, [](TTUCmdParamForm& f) { f.TimeTUCSE->setValue(100); }, {0, 0, 10, 40}},
      {"longest hold", 0, 1, [](TTUCmdParamForm& f) { f.TimeTUCSE->setValue(2540); }, {0, 1, 254, 40}},
      {"hold unticked",
       1,
       0,
       [](TTUCmdParamForm& f) {
         f.TimeTUCSE->setValue(2540);
         f.TimeTUCheckBox->setChecked(false);
       },
       {1, 0, 0, 40}},
      {"delay unticked",
       1,
       1,
       [](TTUCmdParamForm& f) {
         f.TimeTUCheckBox->setChecked(true);
         f.TimeTUCSE->setValue(200);
         f.TimeAfterTUCheckBox->setChecked(false);
       },
       {1, 1, 20, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    Choose(c.output, c.command, c.times);
    ExpectBox();
    Press();
    EXPECT_EQ(SentOutput(), c.sent);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, Exchange);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Information);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("0x05"))) << boxes[0].text.toStdString();
    EXPECT_EQ(Keys().back(), CloseKey);
  }
  // Cancel in the dialog sends nothing.
  emu_.ClearRequests();
  Choose(0, 0, {}, false);
  Press();
  EXPECT_TRUE(emu_.Requests().empty());
}

TEST_F(PropSchTelecontrol, ASwitchObjectIsCommandedByItsNumberTypeOneFirst) {
  const struct {
    const char* name;
    int family;
    bool type1, type2;
    QString item;
    std::uint8_t object;
  } cases[] = {
      {"type 2 only", 2, false, true, QStringLiteral("Автоматический выключатель типа 2"), 9},
      {"both kinds", 2, true, true, QStringLiteral("Выключатель типа 1"), 4},
      {"family 7, one output, type 1", 7, true, false, QStringLiteral("Выключатель типа 1"), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ready(c.family);
    Meter()->TuDescriptors1.clear();
    Meter()->TuDescriptors2.clear();
    TDescriptorTU1 switch1;
    switch1.ObjectNumber = 4;
    TDescriptorTU2 breaker2;
    breaker2.ObjectNumber = 9;
    if (c.type1) Meter()->TuDescriptors1.push_back(switch1);
    if (c.type2) Meter()->TuDescriptors2.push_back(breaker2);
    QStringList items;
    hand_.Then([&](QDialog& d) {
      auto& form = static_cast<TTUCmdParamForm&>(d);
      for (int i = 0; i < form.NomTUComboBox->count(); ++i) items << form.NomTUComboBox->itemText(i);
      EXPECT_FALSE(form.TimeTUCSE->isVisible());
      form.TypeCmdComboBox->setCurrentIndex(1);
      form.OkButton->click();
    });
    ExpectBox();
    Press();
    prompt_.Clear();
    EXPECT_EQ(items, QStringList{c.item});
    const auto sent = DataOf(ObjectKey);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TEmuBytes(sent[0].begin(), sent[0].begin() + 2), (TEmuBytes{c.object, 1}));
    EXPECT_EQ(CountOf(OutputKey), 0);
  }
}

TEST_F(PropSchTelecontrol, EachAnswerGetsItsBoxAndTheTsStateOnlyWhenTheMeterCarriedItOut) {
  Ready(2);
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::vector<QString> captions;
    TPromptIcon lastIcon;
    bool stored, closeSent;
    QString text;
  } cases[] = {
      {"answer code 13",
       [this] { emu_.UpdateMeter(1, [](zovemu::TEmuMeterState& m) { m.setup.tuAnswerCodes = {13}; }); },
       {Exchange},
       TPromptIcon::Warning,
       false,
       false,
       QStringLiteral("0x05")},
      {"report result not 0",
       [this] { emu_.UpdateMeter(1, [](zovemu::TEmuMeterState& m) { m.setup.tuReportCodes = {3}; }); },
       {Exchange},
       TPromptIcon::Warning,
       true,
       true,
       QStringLiteral("0x05")},
      {"32-byte answer",
       [this] { emu_.AddRule(Match(OutputKey), {TEmuReply::Answer(0, TEmuBytes(32, 0))}); },
       {Exchange},
       TPromptIcon::Warning,
       false,
       false,
       QString()},
      // The meter switched; the close fails with its own box, and the answer still shows.
      {"close fails",
       [this] { emu_.AddRule(Match(CloseKey), {TEmuReply::Answer(3)}); },
       {QStringLiteral("Закрытие сеанса обмена"), Exchange},
       TPromptIcon::Information,
       true,
       true,
       QStringLiteral("0x05")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    emu_.ClearRules();
    Meter()->TsState = 0xF0;
    c.arrange();
    Choose(1, 1);
    for (std::size_t i = 0; i < c.captions.size(); ++i) ExpectBox();
    Press();
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), c.captions.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].caption, c.captions[i]);
    EXPECT_EQ(boxes.back().icon, c.lastIcon);
    if (!c.text.isEmpty()) {
      EXPECT_TRUE(boxes.back().text.contains(c.text)) << boxes.back().text.toStdString();
    }
    EXPECT_EQ(Meter()->TsState, c.stored ? 0x05u : 0xF0u);
    if (c.stored) {
      // The TS grid shows the states of the answer's mask.
      QStringList states;
      for (int column = 0; column < 4; ++column) states << panel_.SostTS_SGrid->item(1, column)->text();
      EXPECT_EQ(states, (QStringList{"1", "0", "1", "0"}));
    }
    EXPECT_EQ(CountOf(CloseKey), c.closeSent ? 1 : 0);
    EXPECT_TRUE(RunEnded());
    EXPECT_TRUE(panel_.TULineButton->isEnabled());
  }
}

}  // namespace

}  // namespace propschunittelecontroltest
