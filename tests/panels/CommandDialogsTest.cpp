// The dialogs of the properties panel's commands on their own: the password dialog's close check,
// the telecontrol dialog's lists across showings, the trap view's line rules, and the register
// arithmetic of the service dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "panels/PasswordChangeForm.h"
#include "panels/ServiceUnit.h"
#include "panels/TrapEventUnit.h"
#include "panels/Tucmdparamunit.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "support/DialogTest.h"
#include "support/FormControl.h"
#include "support/PromptDouble.h"

namespace commanddialogstest {

namespace {

using zovtest::ComboItems;

class PasswordDialog : public zovtest::TDialogTest<TPasswordsChangeForm> {};

TEST_F(PasswordDialog, OkChecksTheFieldsAndCancelDoesNot) {
  const struct {
    const char* name;
    QString admin, fresh, again;
    bool ok;
    QString refusal;
  } cases[] = {
      {"empty new password", QStringLiteral("a"), QString(), QString(), true,
       QStringLiteral("Поле пароля не заполнено!")},
      {"empty administrator's", QString(), QStringLiteral("b"), QStringLiteral("b"), true,
       QStringLiteral("Поле пароля не заполнено!")},
      {"mismatch", QStringLiteral("a"), QStringLiteral("Secret"), QStringLiteral("secret"), true,
       QStringLiteral("Повторный ввод пароля не идентичен первому!")},
      {"cancel", QString(), QString(), QString(), false, QString()},
      {"accepted", QStringLiteral("a"), QStringLiteral("12345678"), QStringLiteral("12345678"), true,
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.refusal.isEmpty()) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    bool stayedOpen = false;
    QString kept;
    const bool accepted = RunModal([&] {
      // Every showing starts empty.
      EXPECT_TRUE(form_.L1OldPassEdit->text().isEmpty());
      form_.L1OldPassEdit->setText(c.admin);
      form_.L1NewPassEdit->setText(c.fresh);
      form_.L1ReEnterNewPassEdit->setText(c.again);
      (c.ok ? form_.L1ChangeBitBtn : form_.CancelBitBtn)->click();
      stayedOpen = form_.isVisible();
      kept = form_.L1NewPassEdit->text();
      if (stayedOpen) form_.CancelBitBtn->click();
    });
    const auto boxes = zovtest::Prompts().Boxes();
    zovtest::Prompts().Clear();
    EXPECT_EQ(stayedOpen, !c.refusal.isEmpty());
    EXPECT_EQ(accepted, c.ok && c.refusal.isEmpty());
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Предупреждение!"));
    EXPECT_EQ(boxes[0].text, c.refusal);
    EXPECT_EQ(kept, c.fresh);
  }
}

TEST_F(PasswordDialog, EveryPasswordFieldIsMaskedAndTakesEightCharacters) {
  for (QLineEdit* edit : {form_.L1OldPassEdit, form_.L1NewPassEdit, form_.L1ReEnterNewPassEdit}) {
    edit->setText(QStringLiteral("123456789"));
    EXPECT_EQ(edit->text(), QStringLiteral("12345678"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  }
}

class TuDialog : public zovtest::TDialogTest<TTUCmdParamForm> {
 protected:
  /// Shows the dialog in a mode; `user` runs inside before Ok.
  void Show(bool object, const QString& name, const std::function<void()>& user = {}) {
    form_.ObjectMode = object;
    form_.ObjectName = name;
    RunModal([&] {
      if (user) user();
      form_.OkButton->click();
    });
  }
};

TEST_F(TuDialog, TheListsFollowTheModeAndTheObjectAndTheTimesCarryOver) {
  const QString type1 = QStringLiteral("Выключатель типа 1");
  const QString type2 = QStringLiteral("Автоматический выключатель типа 2");
  const QStringList outputs{QStringLiteral("ТУ 1"), QStringLiteral("ТУ 2")};
  const QStringList signal{QStringLiteral("снять сигнал"), QStringLiteral("установить сигнал")};
  const QStringList switching{QStringLiteral("отключить"), QStringLiteral("включить")};
  const struct {
    const char* name;
    bool object;
    QString objectName;
    QStringList first, commands;
    int firstIndex, commandIndex;
    bool timesShown;
  } cases[] = {
      // First showing: both first items, the time controls with their defaults.
      {"first, output mode", false, {}, outputs, signal, 0, 0, true},
      // The user picked output 2 and "установить сигнал" last time: kept.
      {"output mode again", false, {}, outputs, signal, 1, 1, true},
      {"object mode", true, type2, {type2}, switching, 0, 0, false},
      {"another meter's object", true, type1, {type1}, switching, 0, 0, false},
      {"back to output mode", false, {}, outputs, signal, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList first, commands;
    int firstIndex = -1, commandIndex = -1;
    bool timesShown = false;
    Show(c.object, c.objectName, [&] {
      first = ComboItems(*form_.NomTUComboBox);
      commands = ComboItems(*form_.TypeCmdComboBox);
      firstIndex = form_.NomTUComboBox->currentIndex();
      commandIndex = form_.TypeCmdComboBox->currentIndex();
      timesShown = form_.TimeTUCSE->isVisible() && form_.TimeAfterTUCheckBox->isVisible();
      EXPECT_EQ(form_.NTULabel->text(),
                c.object ? QStringLiteral("Объект ТУ:") : QStringLiteral("Номер выхода ТУ :"));
      // The user's choice for the next showing.
      if (!c.object) {
        form_.NomTUComboBox->setCurrentIndex(1);
        form_.TypeCmdComboBox->setCurrentIndex(1);
      }
    });
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(firstIndex, c.firstIndex);
    EXPECT_EQ(commandIndex, c.commandIndex);
    EXPECT_EQ(timesShown, c.timesShown);
    EXPECT_EQ(form_.TimeTUCSE->value(), 200);
    EXPECT_EQ(form_.TimeAfterTUCSE->value(), 400);
  }
}

TEST_F(TuDialog, AnUntickedTimeIsZeroWhateverItsFieldShows) {
  EXPECT_EQ(form_.TimeTUCSE->minimum(), 100);
  EXPECT_EQ(form_.TimeTUCSE->maximum(), 2540);
  EXPECT_EQ(form_.TimeAfterTUCSE->minimum(), 200);
  EXPECT_EQ(form_.TimeAfterTUCSE->maximum(), 2400);
  form_.TimeTUCSE->setValue(700);
  form_.TimeTUCheckBox->setChecked(false);
  EXPECT_FALSE(form_.TimeTUCSE->isEnabled());
  EXPECT_EQ(form_.HoldTimeMs(), 0u);
  EXPECT_EQ(form_.AnswerDelayMs(), 400u);
  form_.TimeAfterTUCheckBox->setChecked(false);
  EXPECT_EQ(form_.AnswerDelayMs(), 0u);
  form_.TimeTUCheckBox->setChecked(true);
  EXPECT_TRUE(form_.TimeTUCSE->isEnabled());
  EXPECT_EQ(form_.HoldTimeMs(), 700u);
}

TEST(TrapRecordLines, ShowEachRecordsTextLineByLineWithoutControlCharacters) {
  const struct {
    const char* name;
    QList<QByteArray> records;
    bool raw;
    QStringList lines;
  } cases[] = {
      {"none", {}, false, {}},
      {"empty record", {QByteArray()}, false, {QStringLiteral("Record 0:"), QString()}},
      {"lines",
       {QByteArray("a\nb"), QByteArray("c")},
       false,
       {QStringLiteral("Record 0:"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Record 1:"),
        QStringLiteral("c")}},
      {"control characters",
       {QByteArray("a\r\x01\tb\x7f\n", 7)},
       false,
       {QStringLiteral("Record 0:"), QStringLiteral("ab"), QString()}},
      {"escapes dropped",
       {QByteArray("\\Bx\\(y\\-z\\t")},
       false,
       {QStringLiteral("Record 0:"), QStringLiteral("xyz")}},
      {"other backslashes kept",
       {QByteArray("\\a\\\\B\\")},
       false,
       {QStringLiteral("Record 0:"), QStringLiteral("\\a\\\\")}},
      {"raw keeps escapes",
       {QByteArray("\\Bx\\(y")},
       true,
       {QStringLiteral("Record 0:"), QStringLiteral("\\Bx\\(y")}},
      {"Windows-1251",
       {QByteArray("\xcb\xee\xe2")},
       false,
       {QStringLiteral("Record 0:"), QStringLiteral("Лов")}},
      {"markup stays text",
       {QByteArray("<b>x</b>")},
       false,
       {QStringLiteral("Record 0:"), QStringLiteral("<b>x</b>")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrapRecordLines(c.records, c.raw), c.lines);
  }
}

TEST(AdeRegisters, ItemsNumberTheRegistersWithTheGapAbove72) {
  const std::pair<int, int> cases[] = {{0, 1}, {71, 72}, {72, 126}, {75, 129}, {86, 140}, {97, 151}};
  for (const auto& [item, number] : cases) EXPECT_EQ(AdeRegisterNumberOfItem(item), number) << item;
  EXPECT_FALSE(IsFloatAdeRegister(128));
  EXPECT_TRUE(IsFloatAdeRegister(129));
  EXPECT_TRUE(IsFloatAdeRegister(140));
  EXPECT_FALSE(IsFloatAdeRegister(141));
}

TEST(AdeRegisters, ValuesReadAreShownAsTheRegisterHoldsThem) {
  const QChar before = DecimalSeparator();
  const struct {
    int number;
    std::uint32_t value;
    QChar separator;
    QString text;
  } cases[] = {
      {129, 0x3FC00000u, QLatin1Char('.'), QStringLiteral("1.5")},
      {129, 0x3FC00000u, QLatin1Char(','), QStringLiteral("1,5")},
      {130, 0x3DCCCCCDu, QLatin1Char('.'), QStringLiteral("0.100000001490116")},
      {1, 0xFFFFFFFFu, QLatin1Char('.'), QStringLiteral("-1")},
      {128, 0x3FC00000u, QLatin1Char('.'), QStringLiteral("1069547520")},
  };
  for (const auto& c : cases) {
    SetDecimalSeparator(c.separator);
    EXPECT_EQ(AdeRegisterValueText(c.number, c.value), c.text) << c.number;
  }
  SetDecimalSeparator(before);
}

TEST(AdeRegisters, TypedNumbersBecomeTheirBitsOrAreRefused) {
  const struct {
    const char* typed;
    int number;
    bool taken;
    std::uint32_t value;
  } cases[] = {
      {"1,5", 129, true, 0x3FC00000u},
      {"1.5", 129, true, 0x3FC00000u},
      {"-1", 1, true, 0xFFFFFFFFu},
      {"4294967295", 1, true, 0xFFFFFFFFu},
      {"4294967296", 1, true, 0},
      {"7.99", 1, true, 7},
      {"-12.9", 1, true, 0xFFFFFFF4u},
      // Beyond 2^63 in magnitude the conversion to a 64-bit integer has no value.
      {"1e20", 1, false, 0},
      {"9.3e18", 1, false, 0},
      {"-9.3e18", 1, false, 0},
      {"1e39", 129, false, 0},
      {"-1e39", 129, false, 0},
      {"", 1, false, 0},
      {"0x10", 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    double x = 0;
    std::uint32_t value = 0xDEADBEEF;
    const bool taken = TryStrToFloatAnySeparator(QString::fromLatin1(c.typed), &x) &&
                       AdeRegisterWriteValue(c.number, x, value);
    EXPECT_EQ(taken, c.taken);
    if (c.taken) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace

}  // namespace commanddialogstest
