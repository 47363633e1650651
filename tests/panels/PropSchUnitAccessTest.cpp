// The password and access-level buttons of the properties panel against the meter emulator: the
// levels offered, a password changed for the program's own level (the next session opens with it)
// or for the other level (the stored password stays), a refusal, Cancel, the logs keeping both
// passwords out, and the level button's redraw.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <cstring>

#include "panels/PropSchCommandKit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/LogSecrets.h"

namespace propschunitaccesstest {

namespace {

using paneltest::CloseKey;
using paneltest::OpenKey;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;

const TEmuKey PasswordKey{6, 1, 7};

TEmuBytes Bytes(const char* text) {
  TEmuBytes bytes(text, text + std::strlen(text));
  return bytes;
}

class PropSchAccess : public paneltest::TPropSchCommands {
 protected:
  explicit PropSchAccess(int logLevel = 0) : TPropSchCommands(logLevel) {}
  /// The meter keeps "admin" for level 1 (level 0 takes any password); the program logs on at
  /// `level` with `password`.
  void Stored(int level, const QString& password) {
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) { m.passwords[1] = Bytes("admin"); });
    Meter()->AccessLevel = level;
    Meter()->Password = password;
  }
  /// The user picks `item`, types the administrator's password and the new one twice, and presses OK.
  void Type(int item, const QString& admin, const QString& fresh) {
    hand_.Then([item, admin, fresh](QDialog& d) {
      auto& form = static_cast<TPasswordsChangeForm&>(d);
      form.UserLevelComboBox->setCurrentIndex(item);
      form.L1OldPassEdit->setText(admin);
      form.L1NewPassEdit->setText(fresh);
      form.L1ReEnterNewPassEdit->setText(fresh);
      form.L1ChangeBitBtn->click();
    });
  }
  TEmuBytes Kept(int level) {
    return emu_.Meter(modeltest::Meter)->passwords[static_cast<std::size_t>(level)];
  }
};

TEST_F(PropSchAccess, TheDialogOffersTheConsumerLevelAndTheStoredOneBelowTheSystemLevel) {
  const struct {
    int stored;
    QStringList offered;
  } cases[] = {
      {0, {AccessLevelNames[0]}},
      {1, {AccessLevelNames[0], AccessLevelNames[1]}},
      {2, {AccessLevelNames[0], AccessLevelNames[1]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Meter()->AccessLevel = c.stored;
    QStringList offered;
    int selected = -1;
    hand_.Then([&](QDialog& d) {
      auto& form = static_cast<TPasswordsChangeForm&>(d);
      for (int i = 0; i < form.UserLevelComboBox->count(); ++i)
        offered << form.UserLevelComboBox->itemText(i);
      selected = form.UserLevelComboBox->currentIndex();
      // Cancel closes without a check and sends nothing.
      form.CancelBitBtn->click();
    });
    panel_.ChangePaswButton->click();
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(emu_.Requests().empty());
  }
}

TEST_F(PropSchAccess, APasswordChangedForTheProgramsOwnLevelOpensTheNextSession) {
  Stored(1, QStringLiteral("admin"));
  Type(1, QStringLiteral("admin"), QStringLiteral("87654321"));
  panel_.ChangePaswButton->click();
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(Keys(), (std::vector<TEmuKey>{OpenKey, PasswordKey, CloseKey}));
  EXPECT_EQ(Kept(1), Bytes("87654321"));
  EXPECT_EQ(Meter()->Password, QStringLiteral("87654321"));
  // The meter now knows only the new password, and the next session opens with it.
  emu_.ClearRequests();
  QString message;
  EXPECT_EQ(Meter()->OpenSessionQuiet(message), 0) << message.toStdString();
  EXPECT_TRUE(password_.L1NewPassEdit->text().isEmpty());
}

TEST_F(PropSchAccess, AnotherLevelsPasswordLeavesTheStoredOneAndARefusalSaysSo) {
  Stored(1, QStringLiteral("admin"));
  Type(0, QStringLiteral("admin"), QStringLiteral("1234"));
  panel_.ChangePaswButton->click();
  EXPECT_EQ(Kept(0), (TEmuBytes{'1', '2', '3', '4', 0, 0, 0, 0}));
  EXPECT_EQ(Meter()->Password, QStringLiteral("admin"));

  // A wrong administrator's password: the meter refuses, the box says so and the session stays open.
  emu_.ClearRequests();
  Type(1, QStringLiteral("wrong"), QStringLiteral("abc"));
  ExpectBox();
  panel_.ChangePaswButton->click();
  const auto boxes = prompt_.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Смена пароля пользователя"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(CountOf(CloseKey), 0);
  EXPECT_EQ(Kept(1), Bytes("admin"));
  EXPECT_EQ(Meter()->Password, QStringLiteral("admin"));
  EXPECT_TRUE(panel_.ChangePaswButton->isEnabled());
}

TEST_F(PropSchAccess, TheLevelButtonStoresTheLevelAndRedrawsIt) {
  list_.TechnologicalMode = true;
  levels_.QueueOk(1, QStringLiteral("admin"));
  panel_.ChangeUserButton->click();
  EXPECT_EQ(Meter()->AccessLevel, 1);
  EXPECT_EQ(panel_.UserLevelEdit->text(), AccessLevelNames[1]);
  EXPECT_TRUE(panel_.ServiceButton->isVisibleTo(&panel_));
  // A refused change still redraws: the text follows the stored level.
  panel_.UserLevelEdit->setText(QString());
  levels_.QueueCancel();
  panel_.ChangeUserButton->click();
  EXPECT_EQ(panel_.UserLevelEdit->text(), AccessLevelNames[1]);
}

class PropSchAccessLogged : public PropSchAccess {
 protected:
  PropSchAccessLogged() : PropSchAccess(2) {}
};

TEST_F(PropSchAccessLogged, NeitherPasswordReachesTheLogs) {
  Stored(1, QStringLiteral("admin"));
  Type(1, QStringLiteral("admin"), QStringLiteral("Qz7wX3vK"));
  panel_.ChangePaswButton->click();
  ASSERT_EQ(Kept(1), Bytes("Qz7wX3vK"));
  list_.CloseAllChannels();
  zovtest::ExpectLineLogsKeepSecrets(home_.Path(), {QByteArray("admin"), QByteArray("Qz7wX3vK")});
}

}  // namespace

}  // namespace propschunitaccesstest
