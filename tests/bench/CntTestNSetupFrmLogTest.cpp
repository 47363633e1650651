// The operator's log of the bench form: the stamp from the clock, each line in its colour in the
// memo, the same bytes in the run's log file while one is open, and the sounds of errors and
// reminders.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

#include "bench/CntTestNSetupFrm.h"
#include "comm/ClsAnyFile.h"
#include "model/Allchannels.h"
#include "platform/DateTime.h"
#include "platform/ProgramFolder.h"
#include "platform/Sound.h"
#include "support/SoundDouble.h"
#include "support/TestEnvironment.h"

namespace cnttestnsetupfrmlogtest {

namespace {

class CntTestNSetupFrmLog : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.SetChannels(&Channels);
    SetSoundPlayer(&zovtest::Sounds());
    zovtest::Sounds().Clear();
  }
  void TearDown() override { zovtest::Sounds().Clear(); }

  /// The memo's lines (paragraphs), the empty ones included.
  QStringList MemoLines() const { return Form.LogsMemo->toPlainText().split(QLatin1Char('\n')); }
  QByteArray FileBytes(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  TFakeClock Clock{EncodeDateTime(2024, 3, 5, 9, 7, 3, 45)};
  TClockScope ClockScope{Clock};
  zovtest::TFreshHome Home;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrmLog, LinesCarryTheStampTheirColourAndGoToTheRunFileOnlyDuringARun) {
  const QString line = QStringLiteral("[5.03.2024 09:07:03.045] Сброс установки...");
  struct TCase {
    bool NewLine;
    bool RunFile;
    QStringList Memo;
    QByteArray File;
  };
  const TCase cases[] = {
      {false, true, {line}, (line + "\r\n").toUtf8()},
      {true, true, {QString(), line}, ("\r\n" + line + "\r\n").toUtf8()},
      {false, false, {line}, {}},
      {true, false, {QString(), line}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "new line " << c.NewLine << ", run file " << c.RunFile);
    TCntTestNSetupForm form;
    const QString path = Home.File(QStringLiteral("run%1%2.txt").arg(c.NewLine).arg(c.RunFile));
    ClsAnyFile file(path);
    if (c.RunFile) {
      ASSERT_TRUE(file.SetOpen(true));
      form.RunLogFile = &file;
    }
    form.AddLog(QStringLiteral("Сброс установки..."), c.NewLine, TCntTestNSetupForm::clGreen);
    form.RunLogFile = nullptr;
    file.SetOpen(false);

    EXPECT_EQ(form.LogsMemo->toPlainText().split(QLatin1Char('\n')), c.Memo);
    const QTextBlock last = form.LogsMemo->document()->lastBlock();
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), TCntTestNSetupForm::clGreen);
    if (c.RunFile)
      EXPECT_EQ(FileBytes(path), c.File);
    else
      EXPECT_FALSE(QFile::exists(path));
  }
}

TEST_F(CntTestNSetupFrmLog, EachLineKeepsItsOwnColourAndTheMemoFollowsTheEnd) {
  const std::pair<QString, QColor> lines[] = {{"обычная", TCntTestNSetupForm::clWindowText},
                                              {"успешно", TCntTestNSetupForm::clGreen},
                                              {"ошибка", TCntTestNSetupForm::clRed},
                                              {"напоминание", TCntTestNSetupForm::clBlue}};
  for (const auto& [text, color] : lines) Form.AddLog(text, false, color);
  QTextBlock block = Form.LogsMemo->document()->firstBlock();
  for (const auto& [text, color] : lines) {
    ASSERT_TRUE(block.isValid());
    EXPECT_TRUE(block.text().endsWith(text));
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), color) << text.toStdString();
    block = block.next();
  }
  // The view follows the end once the event loop turns.
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form.LogsMemo->textCursor().atEnd());
  EXPECT_TRUE(Form.LogsMemo->isReadOnly());
}

TEST_F(CntTestNSetupFrmLog, ErrorsAndRemindersSoundAndColourThemselves) {
  struct TCase {
    const char* Name;
    std::function<void(TCntTestNSetupForm&)> Log;
    QStringList Sounds;
    QStringList Memo;
    QColor Color;
  };
  const QString stamp = QStringLiteral("[5.03.2024 09:07:03.045] ");
  const TCase cases[] = {
      {"error with sound", [](TCntTestNSetupForm& f) { f.LogError(QStringLiteral("Нет ответа"), true); },
       {ProgramPath(QStringLiteral("WarningSound.wav"))}, {QString(), stamp + "Нет ответа"},
       TCntTestNSetupForm::clRed},
      {"error without sound", [](TCntTestNSetupForm& f) { f.LogError(QStringLiteral("Нет ответа"), false); }, {},
       {QString(), stamp + "Нет ответа"}, TCntTestNSetupForm::clRed},
      {"reminder", [](TCntTestNSetupForm& f) { f.LogReminder(QStringLiteral("Включите ток")); },
       {ProgramPath(QStringLiteral("reminder.wav"))}, {stamp + "Включите ток"}, TCntTestNSetupForm::clBlue},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    zovtest::Sounds().Clear();
    TCntTestNSetupForm form;
    c.Log(form);
    EXPECT_EQ(zovtest::Sounds().Played(), c.Sounds);
    EXPECT_EQ(form.LogsMemo->toPlainText().split(QLatin1Char('\n')), c.Memo);
    const QTextBlock last = form.LogsMemo->document()->lastBlock();
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), c.Color);
  }
}

TEST_F(CntTestNSetupFrmLog, AFailedFileWriteLeavesTheLineInTheMemo) {
  ClsAnyFile file(Home.File(QStringLiteral("closed.txt")));
  Form.RunLogFile = &file;  // never opened: every write fails
  Form.AddLog(QStringLiteral("дальше"), false, TCntTestNSetupForm::clWindowText);
  Form.RunLogFile = nullptr;
  EXPECT_EQ(MemoLines(), QStringList{QStringLiteral("[5.03.2024 09:07:03.045] дальше")});
}

TEST_F(CntTestNSetupFrmLog, StopSoundStopsWhatPlays) {
  Form.PlaySoundFile(QStringLiteral("TestCompleted.wav"));
  Form.StopSound();
  EXPECT_EQ(zovtest::Sounds().Played(),
            QStringList({ProgramPath(QStringLiteral("TestCompleted.wav")), QString()}));
}

}  // namespace

}  // namespace cnttestnsetupfrmlogtest
