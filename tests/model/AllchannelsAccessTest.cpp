// Raising a meter's access level through the dialog against an emulated meter, the check that asks
// for a level before an operation, and deleting meters while their channel waits for an answer.

#include <cstring>
#include <optional>

#include "AllchannelsLineKit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/LevelDialogDouble.h"

namespace modeltest {
namespace allchannelsaccesstest {

namespace {

using zovemu::TEmuBytes;

TEmuBytes Bytes(const char* text) { return TEmuBytes(text, text + std::strlen(text)); }

class TAccessLine : public TChannelLine {
 protected:
  TAccessLine() {
    list_.LevelDialog = &dialog_;
    emu_.UpdateMeter(Meter, [](zovemu::TEmuMeterState& m) {
      m.passwords[0] = Bytes("11111111");
      m.passwords[1] = Bytes("s3ller!A");
      m.passwords[2] = Bytes("sy5tem#B");
    });
    AddLineChannel();
    meter_ = list_.AddMeter(Meter);
    meter_->Password = QStringLiteral("11111111");
    meter_->AccessLevel = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(dialog_.AllAnswersUsed());
    TChannelLine::TearDown();
  }
  /// The session openings the meter saw, as (level, password).
  std::vector<std::pair<int, std::string>> Openings() const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& r : emu_.Requests()) {
      if (r.frame.classId != 7 || r.frame.operation != 6 || r.frame.data.size() != 9) continue;
      std::string password(r.frame.data.begin() + 1, r.frame.data.end());
      password.resize(password.find('\0') == std::string::npos ? password.size() : password.find('\0'));
      out.emplace_back(r.frame.data[0], password);
    }
    return out;
  }

  zovtest::TLevelDialogDouble dialog_;
  TSchZovSc* meter_ = nullptr;
};

TEST_F(TAccessLine, OutsideTheTechnologicalModeTheSystemLevelIsNotOffered) {
  dialog_.QueueCancel();
  EXPECT_FALSE(list_.ChangeAccessLevel());
  EXPECT_EQ(dialog_.LevelItemCount(), 2);
  EXPECT_EQ(dialog_.ShownIndex(), 1);
  EXPECT_EQ(emu_.RequestCount(), 0u);
  EXPECT_FALSE(list_.CurrentChannel->Driver.IsActive());
}

TEST_F(TAccessLine, TheTechnologicalModeOffersTheSystemLevelToASeller) {
  list_.TechnologicalMode = true;
  const struct {
    int meterLevel;
    int preselected;
  } cases[] = {{0, 1}, {1, 2}, {2, 1}};
  for (const auto& c : cases) {
    meter_->AccessLevel = c.meterLevel;
    dialog_.QueueCancel();
    EXPECT_FALSE(list_.ChangeAccessLevel());
    EXPECT_EQ(dialog_.ShownIndex(), c.preselected) << c.meterLevel;
  }
  EXPECT_EQ(dialog_.LevelItemCount(), 3);
}

TEST_F(TAccessLine, TheSameLevelAndPasswordSendNothing) {
  dialog_.QueueOk(0, QStringLiteral("11111111"));
  EXPECT_TRUE(list_.ChangeAccessLevel());
  EXPECT_EQ(emu_.RequestCount(), 0u);
}

TEST_F(TAccessLine, ANewLevelOpensASessionWithItAndTheMeterKeepsIt) {
  dialog_.QueueOk(1, QStringLiteral("s3ller!A"));
  ASSERT_TRUE(list_.ChangeAccessLevel());
  EXPECT_TRUE(list_.CurrentChannel->Driver.IsActive());
  EXPECT_EQ(Openings(), (std::vector<std::pair<int, std::string>>{{1, "s3ller!A"}}));
  EXPECT_EQ(meter_->AccessLevel, 1);
  EXPECT_EQ(meter_->Password, QStringLiteral("s3ller!A"));
  EXPECT_EQ(emu_.Meter(Meter)->sessionLevel, 1);
}

TEST_F(TAccessLine, ARefusedSessionIsShownAndTheMeterKeepsItsLevel) {
  dialog_.QueueOk(1, QStringLiteral("wrong"));
  ExpectBox();
  EXPECT_FALSE(list_.ChangeAccessLevel());
  const auto boxes = prompt_.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие сеанса"));
  EXPECT_FALSE(boxes[0].text.isEmpty());
  EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("wrong")));
  prompt_.Clear();
  EXPECT_EQ(meter_->AccessLevel, 0);
  EXPECT_EQ(meter_->Password, QStringLiteral("11111111"));
}

TEST_F(TAccessLine, ALevelHighEnoughPassesWithoutAQuestion) {
  meter_->AccessLevel = 1;
  EXPECT_TRUE(list_.EnsureAccessLevel(1));
  EXPECT_TRUE(list_.EnsureAccessLevel(0));
  EXPECT_EQ(dialog_.Shows(), 0);
}

TEST_F(TAccessLine, ALowLevelAsksFirstAndOnlyAHighEnoughChoicePasses) {
  struct TCase {
    const char* name;
    TPromptAnswer question;
    std::optional<std::pair<int, const char*>> dialog;  // none: the dialog is not reached
    bool passes;
    int levelAfter;
  };
  const TCase cases[] = {
      {"QuestionCancelled", TPromptAnswer::Cancel, std::nullopt, false, 0},
      {"LowerLevelPicked", TPromptAnswer::Ok, std::make_pair(0, "11111111"), false, 0},
      {"SellerLevelPicked", TPromptAnswer::Ok, std::make_pair(1, "s3ller!A"), true, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    meter_->AccessLevel = 0;
    meter_->Password = QStringLiteral("other");  // so that picking level 0 opens a session
    prompt_.QueueAnswer(c.question);
    if (c.dialog) dialog_.QueueOk(c.dialog->first, QString::fromLatin1(c.dialog->second));
    EXPECT_EQ(list_.EnsureAccessLevel(1), c.passes);
    EXPECT_EQ(meter_->AccessLevel, c.levelAfter);
    const auto boxes = prompt_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Question);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Изменение уровня доступа - Счетчик 1 Канал 71"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Для выполнения операции требуется уровень доступа не ниже уровня - ") +
                                 AccessLevelNames[1] + QStringLiteral("\r\n\r\nИзменить уровень доступа?"));
    prompt_.Clear();
  }
}

TEST_F(TAccessLine, MetersOfAChannelWaitingForAnAnswerAreNotDeleted) {
  TSchZovSc* other = list_.AddMeter(NoMeter);
  list_.CurrentChannel->Driver.Timeout = 60000;
  ASSERT_TRUE(list_.OpenCurrentChannel());
  std::optional<bool> meterDeleted;
  std::optional<bool> allDeleted;
  ExpectBox();
  ExpectBox();
  DuringWait([&] {
    meterDeleted = list_.DeleteCurrentMeter();
    allDeleted = list_.DeleteCurrentChannelMeters();
    list_.CurrentChannel->Driver.Cancel();
  });
  EXPECT_EQ(Ask(NoMeter), 17);
  EXPECT_EQ(meterDeleted, std::optional<bool>(false));
  EXPECT_EQ(allDeleted, std::optional<bool>(false));
  const auto boxes = prompt_.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Удаление счетчика"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Канал 71 занят обменом. Дождитесь окончания обмена!"));
  prompt_.Clear();
  EXPECT_EQ(list_.CurrentChannel->GetMeterCount(), 2);
  EXPECT_EQ(list_.CurrentMeter, other);
  EXPECT_TRUE(list_.DeleteCurrentMeter());
}

}  // namespace

}  // namespace allchannelsaccesstest
}  // namespace modeltest
