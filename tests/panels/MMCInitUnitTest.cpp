// The memory-card dialog: entries added in order, a repeated serial number, a serial that is not an
// unsigned 32-bit number and a password outside Windows-1251 refused with a box; passwords masked.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "panels/MMCInitUnit.h"
#include "support/PromptDouble.h"

namespace mmcinitunittest {

namespace {

using zovtest::Prompts;

TEST(MMCInitForm, EntriesAreCheckedAndKeptInOrderWithPasswordsMasked) {
  Prompts().Clear();
  TMMCInitForm form;
  form.FillDrives({{QStringLiteral("/media/card"), QStringLiteral("/media/card  Съемный диск")},
                   {QStringLiteral("/"), QStringLiteral("/  Локальный диск")}});
  EXPECT_EQ(form.FlashDriveComboBox->currentIndex(), 0);
  EXPECT_EQ(form.CardRoot(), QStringLiteral("/media/card"));
  EXPECT_EQ(form.PasswordEdit->echoMode(), QLineEdit::Password);
  const struct {
    const char* serial;
    QString password;
    bool added;
  } steps[] = {
      {"4294967295", QStringLiteral("пароль"), true},
      {"7", QStringLiteral("abc"), true},
      {"7", QStringLiteral("other"), false},           // listed already
      {"4294967296", QStringLiteral("x"), false},      // beyond 32 bits
      {"-1", QStringLiteral("x"), false},
      {"8", QStringLiteral("日本"), false},            // outside Windows-1251
      {"9", QString(), true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.serial);
    form.SerialEdit->setText(QLatin1String(step.serial));
    form.PasswordEdit->setText(step.password);
    if (!step.added) Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(form.AddButtonClick(), step.added);
  }
  const std::vector<TInitMMCInf> entries = form.CardEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].SerialNumber, 4294967295u);
  EXPECT_EQ(entries[0].Password, QStringLiteral("пароль"));
  EXPECT_EQ(entries[1].SerialNumber, 7u);
  EXPECT_EQ(form.EntryList->item(0)->text(), QStringLiteral("4294967295  ******"));
  EXPECT_FALSE(form.EntryList->item(1)->text().contains(QStringLiteral("abc")));
  Prompts().CheckAllUsed();
}

}  // namespace

}  // namespace mmcinitunittest
