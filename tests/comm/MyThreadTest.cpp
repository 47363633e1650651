#include <gtest/gtest.h>
#include <pthread.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/MyThread.h"
#include "platform/Sound.h"

namespace mythreadtest {

namespace {

// Records what was played and on which thread name.
class TRecordingPlayer : public TSoundPlayer {
 public:
  void Play(const QString& wavFile) override {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard lock(mutex_);
    played_.push_back(wavFile);
    threadNames_.push_back(name);
    if (fail_) throw std::runtime_error("sound system gone");
  }
  std::vector<QString> Played() {
    std::lock_guard lock(mutex_);
    return played_;
  }
  std::vector<std::string> ThreadNames() {
    std::lock_guard lock(mutex_);
    return threadNames_;
  }
  void SetFailing() { fail_ = true; }

 private:
  std::mutex mutex_;
  std::vector<QString> played_;
  std::vector<std::string> threadNames_;
  bool fail_ = false;
};

class MyThreadTest : public ::testing::Test {
 protected:
  TRecordingPlayer player;
  TSoundPlayer* previous = nullptr;
  void SetUp() override {
    previous = &SoundPlayer();
    SetSoundPlayer(&player);
  }
  void TearDown() override {
    EXPECT_TRUE(TMyThread::WaitUntilAllEnded(30000));
    SetSoundPlayer(previous);
  }
};

TEST_F(MyThreadTest, AlarmPlaysOnANamedThreadThatEnds) {
  StartAlarmSound(QStringLiteral("/no/such/alarm.wav"));
  ASSERT_TRUE(TMyThread::WaitUntilAllEnded(30000));
  EXPECT_EQ(TMyThread::LiveThreads(), 0);
  EXPECT_EQ(player.Played(), std::vector<QString>{QStringLiteral("/no/such/alarm.wav")});
  EXPECT_EQ(player.ThreadNames(), std::vector<std::string>{"AlarmSoundVelmo"});
}

TEST_F(MyThreadTest, SoundsFollowOneAnother) {
  StartAlarmSound(QStringLiteral("first.wav"));
  ASSERT_TRUE(TMyThread::WaitUntilAllEnded(30000));
  TMyThread::Create(false, QStringLiteral("second.wav"));
  ASSERT_TRUE(TMyThread::WaitUntilAllEnded(30000));
  EXPECT_EQ(player.Played(),
            (std::vector<QString>{QStringLiteral("first.wav"), QStringLiteral("second.wav")}));
}

TEST_F(MyThreadTest, FailingSoundSystemIsSwallowed) {
  player.SetFailing();
  StartAlarmSound(QStringLiteral("x.wav"));
  EXPECT_TRUE(TMyThread::WaitUntilAllEnded(30000));
  EXPECT_EQ(player.Played().size(), 1u);
  EXPECT_NO_THROW(PlayWaveAsync(QStringLiteral("y.wav")));
}

TEST_F(MyThreadTest, SuspendedThreadThatIsNeverResumedPlaysNothing) {
  {
    std::unique_ptr<TMyThread> thread = TMyThread::Create(true, QStringLiteral("z.wav"));
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(TMyThread::LiveThreads(), 0);
  }
  EXPECT_TRUE(player.Played().empty());
}

TEST_F(MyThreadTest, ManySoundsLeaveNoThreadBehind) {
  for (int i = 0; i < 50; ++i) StartAlarmSound(QStringLiteral("%1.wav").arg(i));
  ASSERT_TRUE(TMyThread::WaitUntilAllEnded(30000));
  EXPECT_EQ(TMyThread::LiveThreads(), 0);
  EXPECT_EQ(player.Played().size(), 50u);
}

}  // namespace

}  // namespace mythreadtest
