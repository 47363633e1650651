#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <thread>

#include "platform/Sound.h"
#include "support/SoundDouble.h"

namespace soundtest {

namespace {

// Generous: a started or killed child is seen within milliseconds; the limit only keeps a lost
// signal from hanging the test.
constexpr int kSignalLimitMs = 30000;

/// Processes whose parent is this process, zombies included (read from /proc).
int ChildProcessCount() {
  int count = 0;
  const QString self = QString::number(getpid());
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // "pid (comm) state ppid ...": the command may hold spaces and parentheses, so split after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self.toLatin1()) ++count;
  }
  return count;
}

QStringList Texts(const QSignalSpy& spy) {
  QStringList texts;
  for (const QList<QVariant>& call : spy) texts << call.value(0).toString();
  return texts;
}

bool WaitForCount(QSignalSpy& spy, int count) {
  while (spy.count() < count)
    if (!spy.wait(kSignalLimitMs)) return false;
  return true;
}

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"WarningSound.wav", "reminder.wav", "Test Completed 'x'.wav"}) {
      QFile file(folder.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }
  QString Wav(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

  QTemporaryDir folder;
};

// The fake player sleeps far longer than any test, so it only ends when the player kills it.
TEST_F(SoundPlayerTest, ANewerSoundReplacesTheOlderAndAnEmptyNameStops) {
  TProcessSoundPlayer player(QStringLiteral(ZOV_TEST_CHILD),
                             {QStringLiteral("--sleep"), QStringLiteral("600000")});
  QSignalSpy started(&player, &TProcessSoundPlayer::Started);
  QSignalSpy ended(&player, &TProcessSoundPlayer::Ended);
  const int childrenBefore = ChildProcessCount();

  // Asked for from a short-lived worker thread, as the bench form does.
  std::thread([&] { player.Play(Wav("WarningSound.wav")); }).join();
  ASSERT_TRUE(WaitForCount(started, 1));
  EXPECT_EQ(ChildProcessCount(), childrenBefore + 1);

  player.Play(Wav("reminder.wav"));
  ASSERT_TRUE(WaitForCount(started, 2));
  ASSERT_TRUE(WaitForCount(ended, 1));
  EXPECT_EQ(Texts(started), QStringList({Wav("WarningSound.wav"), Wav("reminder.wav")}));
  EXPECT_EQ(Texts(ended), QStringList({Wav("WarningSound.wav")}));
  EXPECT_EQ(ChildProcessCount(), childrenBefore + 1);  // the old one is killed and reaped

  player.Play(QString());
  ASSERT_TRUE(WaitForCount(ended, 2));
  EXPECT_EQ(Texts(ended).value(1), Wav("reminder.wav"));
  EXPECT_EQ(started.count(), 2);
  EXPECT_EQ(ChildProcessCount(), childrenBefore);
}

TEST_F(SoundPlayerTest, AMissingFileStopsTheCurrentSoundAndPlaysNothing) {
  TProcessSoundPlayer player(QStringLiteral(ZOV_TEST_CHILD),
                             {QStringLiteral("--sleep"), QStringLiteral("600000")});
  QSignalSpy started(&player, &TProcessSoundPlayer::Started);
  QSignalSpy ended(&player, &TProcessSoundPlayer::Ended);
  player.Play(Wav("WarningSound.wav"));
  ASSERT_TRUE(WaitForCount(started, 1));
  player.Play(Wav("absent.wav"));
  player.Play(Wav("reminder.wav"));  // requests are handled in order, so this one follows the missing one
  ASSERT_TRUE(WaitForCount(started, 2));
  ASSERT_TRUE(WaitForCount(ended, 1));
  EXPECT_EQ(Texts(started), QStringList({Wav("WarningSound.wav"), Wav("reminder.wav")}));
  EXPECT_EQ(Texts(ended), QStringList({Wav("WarningSound.wav")}));
}

TEST_F(SoundPlayerTest, TheFileIsOneArgumentAndASoundPlayedToItsEndLeavesNoProcess) {
  const QString record = folder.filePath(QStringLiteral("argv.json"));
  TProcessSoundPlayer player(QStringLiteral(ZOV_TEST_CHILD), {QStringLiteral("--record"), record});
  QSignalSpy ended(&player, &TProcessSoundPlayer::Ended);
  const int childrenBefore = ChildProcessCount();
  player.Play(Wav("Test Completed 'x'.wav"));
  ASSERT_TRUE(WaitForCount(ended, 1));
  EXPECT_EQ(ChildProcessCount(), childrenBefore);

  QFile file(record);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray argv = QJsonDocument::fromJson(file.readAll()).array();
  ASSERT_EQ(argv.size(), 4);
  EXPECT_EQ(argv[3].toString(), Wav("Test Completed 'x'.wav"));
}

TEST_F(SoundPlayerTest, DestroyingThePlayerEndsItsSound) {
  const int childrenBefore = ChildProcessCount();
  {
    TProcessSoundPlayer player(QStringLiteral(ZOV_TEST_CHILD),
                               {QStringLiteral("--sleep"), QStringLiteral("600000")});
    QSignalSpy started(&player, &TProcessSoundPlayer::Started);
    player.Play(Wav("WarningSound.wav"));
    ASSERT_TRUE(WaitForCount(started, 1));
    player.Play(Wav("reminder.wav"));  // still queued at destruction
  }
  EXPECT_EQ(ChildProcessCount(), childrenBefore);
}

TEST_F(SoundPlayerTest, WithoutAPlayerProgramNothingStarts) {
  for (const QString& program : {QString(), folder.filePath(QStringLiteral("no-such-player"))}) {
    TProcessSoundPlayer player(program);
    QSignalSpy started(&player, &TProcessSoundPlayer::Started);
    player.Play(Wav("WarningSound.wav"));
    QCoreApplication::sendPostedEvents(&player);
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 0) << program.toStdString();
  }
}

TEST(SoundAccessTest, TestsRunWithTheDoubleAndNullRestoresTheDesktopPlayer) {
  EXPECT_EQ(&SoundPlayer(), &zovtest::Sounds());
  std::thread([] { SoundPlayer().Play(QStringLiteral("reminder.wav")); }).join();
  EXPECT_EQ(zovtest::Sounds().Played(), QStringList{QStringLiteral("reminder.wav")});

  SetSoundPlayer(nullptr);
  EXPECT_NE(dynamic_cast<TProcessSoundPlayer*>(&SoundPlayer()), nullptr);
  SetSoundPlayer(&zovtest::Sounds());
}

}  // namespace

}  // namespace soundtest
