// The channel and meter actions of the main window: their shortcuts by the level of the selected
// node, the confirmations before anything is deleted (Yes, No, Esc), the last channel that stays,
// and the quiet refusal of every action that finds no channel or meter to work on.

#include <QAction>

#include "ChannelActionsKit.h"

namespace shelltest {
namespace mainwformchannelactionstest {

namespace {

using zovtest::Prompts;

/// The levels of the tree: the bench root, a channel, a meter, a meter's page.
enum TLevel { BenchRoot, Channel, Meter, Page };

struct TShortcutCase {
  const char* keys;
  /// What happens at each level; empty: nothing.
  std::array<const char*, 4> reaction;
};

// What the user sees: a box by its caption, a dialog by its name, the meter properties panel asked
// for an address, the line channel opened or closed.
const TShortcutCase ShortcutCases[] = {
    {"F5", {"", "opened", "opened", "opened"}},
    {"Ctrl+Shift+R", {"closed", "closed", "closed", "closed"}},
    {"Ctrl+Shift+Del", {"", "box Удаление канала", "", ""}},
    {"Alt+Return", {"", "dialog ConnectionParameterForm", "", ""}},
    {"Alt+Enter", {"", "dialog ConnectionParameterForm", "", ""}},
    {"F2", {"", "", "address", ""}},
    {"Shift+Del", {"", "", "box Удаление счетчика", ""}},
};

class TChannelShortcuts : public TChannelActionsTest {
 protected:
  QTreeWidgetItem* NodeAt(TLevel level) {
    switch (level) {
      case BenchRoot:
        return Node({"Настройка и поверка"});
      case Channel:
        return LineChannelNode();
      case Meter:
        return LineMeterNode();
      case Page:
        return Node({"Каналы связи", "Канал 71", "Счетчик 1", "Энергия"});
    }
    return nullptr;
  }

  /// Presses the keys with the node selected and tells what came of it. Boxes are answered No and
  /// dialogs closed with Cancel when the case expects them.
  QString Press(const TShortcutCase& c, TLevel level) {
    TChannelZovSc* line = List().Channels.back().get();
    const QString expected = QString::fromUtf8(c.reaction[level]);
    // Closing needs an open channel; every other case starts from a closed one.
    List().SelectNodeByData(line);
    List().SetCurrentChannelOpen(QLatin1String(c.keys) == QLatin1String("Ctrl+Shift+R"));
    Tree()->SelectItem(NodeAt(level));
    Prompts().Clear();
    if (expected.startsWith(QStringLiteral("box"))) Prompts().QueueAnswer(TPromptAnswer::No);
    modals_.Clear();
    if (expected.startsWith(QStringLiteral("dialog"))) modals_.Then([](QDialog& dialog) { dialog.reject(); });
    const int addressChanges = meterPanel_.AddressChanges;
    const bool wasOpen = line->Driver.IsActive();

    // Without a window manager a closed dialog hands the activation back to nobody.
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    Tree()->setFocus();
    const QKeySequence keys = QKeySequence::fromString(QLatin1String(c.keys), QKeySequence::PortableText);
    QTest::keySequence(Tree(), keys);

    QStringList seen;
    for (const zovtest::TPromptRecord& box : Prompts().Boxes()) seen << QStringLiteral("box ") + box.caption;
    for (const QString& dialog : modals_.Seen()) seen << QStringLiteral("dialog ") + dialog;
    if (meterPanel_.AddressChanges != addressChanges) seen << QStringLiteral("address");
    if (line->Driver.IsActive() != wasOpen)
      seen << (wasOpen ? QStringLiteral("closed") : QStringLiteral("opened"));
    Prompts().CheckAllUsed();
    return seen.join(QStringLiteral(", "));
  }
};

TEST_F(TChannelShortcuts, EachShortcutActsOnlyAtTheLevelsItIsFor) {
  StartWindow();
  ASSERT_NE(AddLineChannel(), nullptr);
  Tree()->expandAll();
  for (const TShortcutCase& c : ShortcutCases) {
    for (const TLevel level : {BenchRoot, Channel, Meter, Page}) {
      SCOPED_TRACE(std::string(c.keys) + " at level " + std::to_string(level));
      EXPECT_EQ(Press(c, level).toStdString(), c.reaction[level]);
      // Nothing was deleted: every answer was No or Cancel.
      EXPECT_EQ(Children(LineChannelNode()), QStringList{QStringLiteral("Счетчик 1")});
    }
  }
  // The address action names no sender when the window calls the panel.
  EXPECT_EQ(meterPanel_.LastSender, nullptr);
}

TEST_F(TChannelShortcuts, F2SelectsTheMetersOwnNodeBeforeAskingForTheAddress) {
  StartWindow();
  ASSERT_NE(AddLineChannel(), nullptr);
  Tree()->expandAll();
  // The older twin checks only for a selected meter: from a page it goes to the meter's node.
  Tree()->SelectItem(NodeAt(Page));
  form_->ChangeAdrSchNClick(nullptr);
  EXPECT_EQ(Tree()->currentItem(), LineMeterNode());
  EXPECT_EQ(meterPanel_.AddressChanges, 1);
  EXPECT_TRUE(meterPanel_.isVisible());
}

// ---- Confirmations. ----

enum class TDeletes { Channel, Meter, AllMeters };

struct TConfirmCase {
  const char* name;
  std::function<void(TMainForm&)> run;
  TDeletes deletes;
  TPromptButtons buttons;
  const char* caption;
  const char* text;
  TPromptAnswer answer;
  bool deleted;
};

void Run(const char* action, TMainForm& form) {
  form.Action(QLatin1String(action))->trigger();
}

const char* const DelChannelText =
    "Сейчас будет удален канал№ 71 и все входящие в него счетчики, продолжить?";
const char* const DelMeterText = "Сейчас будет удален счетчик№ 1 на канале№ 71\r\nУдалить счетчик?";
const char* const DelMetersText = "Сейчас будут удалены все счетчики на канале№ 71\r\nУдалить счетчики?";
const char* const OlderDelMetersText = "Сейчас будут удалены все счетчики на канале 71\r\nУдалить счетчики?";

std::vector<TConfirmCase> ConfirmCases() {
  using A = TPromptAnswer;
  using B = TPromptButtons;
  const auto delChannel = [](TMainForm& f) { Run("actDelChannel", f); };
  const auto delMeter = [](TMainForm& f) { Run("actDelCounter", f); };
  const auto delMeters = [](TMainForm& f) { Run("actDelCounters", f); };
  const auto olderChannel = [](TMainForm& f) { f.DelChannelMItemClick(nullptr); };
  const auto olderMeter = [](TMainForm& f) { f.DelSchMItemClick(nullptr); };
  const auto olderMeters = [](TMainForm& f) { f.DellAllSchByChNClick(nullptr); };
  return {
      {"DelChannelYes", delChannel, TDeletes::Channel, B::YesNo, "Удаление канала", DelChannelText, A::Yes,
       true},
      {"DelChannelNo", delChannel, TDeletes::Channel, B::YesNo, "Удаление канала", DelChannelText, A::No,
       false},
      {"DelChannelEsc", delChannel, TDeletes::Channel, B::YesNo, "Удаление канала", DelChannelText,
       EscapeAnswer(B::YesNo), false},
      {"OlderDelChannelYes", olderChannel, TDeletes::Channel, B::YesNo, "Удаление канала", "Удалить канал?",
       A::Yes, true},
      {"OlderDelChannelNo", olderChannel, TDeletes::Channel, B::YesNo, "Удаление канала", "Удалить канал?",
       A::No, false},
      {"DelMeterYes", delMeter, TDeletes::Meter, B::YesNo, "Удаление счетчика", DelMeterText, A::Yes, true},
      {"DelMeterNo", delMeter, TDeletes::Meter, B::YesNo, "Удаление счетчика", DelMeterText, A::No, false},
      {"DelMeterEsc", delMeter, TDeletes::Meter, B::YesNo, "Удаление счетчика", DelMeterText,
       EscapeAnswer(B::YesNo), false},
      {"OlderDelMeterYes", olderMeter, TDeletes::Meter, B::YesNo, "Удаление счетчика", "Удалить счетчик?",
       A::Yes, true},
      {"OlderDelMeterNo", olderMeter, TDeletes::Meter, B::YesNo, "Удаление счетчика", "Удалить счетчик?",
       A::No, false},
      {"DelMetersOk", delMeters, TDeletes::AllMeters, B::OkCancel, "Удаление", DelMetersText, A::Ok, true},
      {"DelMetersCancel", delMeters, TDeletes::AllMeters, B::OkCancel, "Удаление", DelMetersText, A::Cancel,
       false},
      {"DelMetersEsc", delMeters, TDeletes::AllMeters, B::OkCancel, "Удаление", DelMetersText,
       EscapeAnswer(B::OkCancel), false},
      {"OlderDelMetersOk", olderMeters, TDeletes::AllMeters, B::OkCancel, "Удаление", OlderDelMetersText,
       A::Ok, true},
      {"OlderDelMetersCancel", olderMeters, TDeletes::AllMeters, B::OkCancel, "Удаление", OlderDelMetersText,
       A::Cancel, false},
  };
}

class TConfirmations : public TChannelActionsTest, public ::testing::WithParamInterface<TConfirmCase> {};

TEST_P(TConfirmations, OnlyTheConfirmingAnswerDeletes) {
  const TConfirmCase& c = GetParam();
  StartWindow();
  TChannelZovSc* line = AddLineChannel();
  ASSERT_NE(line, nullptr);
  List().AddMeter(2);
  Tree()->expandAll();
  Tree()->SelectItem(c.deletes == TDeletes::Meter ? LineMeterNode() : LineChannelNode());
  Prompts().QueueAnswer(c.answer);

  c.run(*form_);

  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Question);
  EXPECT_EQ(boxes[0].buttons, c.buttons);
  EXPECT_EQ(boxes[0].caption, QString::fromUtf8(c.caption));
  EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
  QStringList left;
  const bool channelLeft = List().GetChannelCount() == 2;
  if (channelLeft) left = Children(LineChannelNode());
  switch (c.deletes) {
    case TDeletes::Channel:
      EXPECT_EQ(!channelLeft, c.deleted);
      break;
    case TDeletes::Meter:
      EXPECT_TRUE(channelLeft);
      EXPECT_EQ(left, c.deleted ? QStringList{"Счетчик 2"} : QStringList({"Счетчик 1", "Счетчик 2"}));
      EXPECT_EQ(line->GetMeterCount(), left.size());
      break;
    case TDeletes::AllMeters:
      EXPECT_TRUE(channelLeft);
      EXPECT_EQ(left.isEmpty(), c.deleted);
      EXPECT_EQ(line->GetMeterCount(), left.size());
      break;
  }
  // After a deletion the selection moved on, and the status bar shows where it went.
  if (c.deleted) {
    ASSERT_NE(List().CurrentChannel, nullptr);
    EXPECT_EQ(Status(0), QStringLiteral("Активный канал ") +
                             QString::number(List().CurrentChannel->Driver.GetComPort()));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, TConfirmations, ::testing::ValuesIn(ConfirmCases()),
                         [](const ::testing::TestParamInfo<TConfirmCase>& info) { return info.param.name; });

TEST_F(TChannelActionsTest, TheLastChannelIsAskedAboutThenRefusedAndStays) {
  StartWindow();
  ASSERT_EQ(List().GetChannelCount(), 1);
  Tree()->SelectItem(Node({"Каналы связи", "Канал 1"}));
  // An earlier status text must be replaced, not merely left standing.
  form_->StatusPanel0->setText(QStringLiteral("-"));
  Prompts().QueueAnswer(TPromptAnswer::Yes);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("actDelChannel");
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            QStringLiteral("Сейчас будет удален канал№ 1 и все входящие в него счетчики, продолжить?"));
  EXPECT_EQ(boxes[1].icon, TPromptIcon::Warning);
  EXPECT_EQ(boxes[1].caption, QStringLiteral("Удаление канала"));
  EXPECT_EQ(boxes[1].text, QStringLiteral("Нельзя удалять последний канал!"));
  EXPECT_EQ(List().GetChannelCount(), 1);
  EXPECT_EQ(Children(Node({"Каналы связи"})), QStringList{QStringLiteral("Канал 1")});
  EXPECT_EQ(Status(0), QStringLiteral("Активный канал 1"));
}

// ---- Nothing to work on. ----

/// Every action and older handler that needs a channel or a meter.
const char* const SelectionActions[] = {"actPropChannel",
                                        "actDelChannel",
                                        "actOpenChannel",
                                        "actAddCounter",
                                        "actFindCounter",
                                        "actDelCounter",
                                        "actDelCounters",
                                        "actChangeRequestAdrCounter",
                                        "actChangeLevelAccessForAllCounters",
                                        "actChangeLevelAccessForNewCounters",
                                        "actCloseAllChs"};

void RunOlderHandlers(TMainForm& form) {
  form.DelChannelMItemClick(nullptr);
  form.DelSchMItemClick(nullptr);
  form.DellAllSchByChNClick(nullptr);
  form.ChangeAdrSchNClick(nullptr);
  form.ParChNClick(nullptr);
}

TEST_F(TChannelActionsTest, WithoutAChannelEveryActionRefusesQuietly) {
  StartWindow();
  ASSERT_NE(AddLineChannel(), nullptr);
  Tree()->expandAll();
  // Whatever the node, with nothing selected in the list there is nothing to act on.
  for (QTreeWidgetItem* node : {LineChannelNode(), LineMeterNode()}) {
    SCOPED_TRACE(node->text(0).toStdString());
    Tree()->SelectItem(node);
    List().CurrentChannel = nullptr;
    List().CurrentMeter = nullptr;
    for (const char* action : SelectionActions) {
      SCOPED_TRACE(action);
      Trigger(action);
    }
    RunOlderHandlers(*form_);
    EXPECT_TRUE(Prompts().Records().empty());
    EXPECT_TRUE(modals_.Seen().isEmpty());
    EXPECT_EQ(level_.Shows(), 0);
    EXPECT_EQ(meterPanel_.AddressChanges, 0);
    EXPECT_EQ(meterPanel_.AccessLevelShows, 0);
    EXPECT_EQ(List().GetChannelCount(), 2);
    EXPECT_EQ(Children(LineChannelNode()), QStringList{QStringLiteral("Счетчик 1")});
  }
}

TEST_F(TChannelActionsTest, AChannelWithoutMetersRefusesTheMeterActionsQuietly) {
  StartWindow();
  ASSERT_NE(AddChannel(72), nullptr);
  ASSERT_EQ(List().CurrentMeter, nullptr);
  for (const char* action : {"actDelCounter", "actChangeRequestAdrCounter",
                             "actChangeLevelAccessForAllCounters", "actChangeLevelAccessForNewCounters"}) {
    SCOPED_TRACE(action);
    Trigger(action);
  }
  form_->DelSchMItemClick(nullptr);
  form_->ChangeAdrSchNClick(nullptr);
  EXPECT_TRUE(Prompts().Records().empty());
  EXPECT_EQ(level_.Shows(), 0);
  EXPECT_EQ(meterPanel_.AddressChanges, 0);
  EXPECT_EQ(CurrentText(), QStringLiteral("Канал 72"));
}

}  // namespace

}  // namespace mainwformchannelactionstest
}  // namespace shelltest
