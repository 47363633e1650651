#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "support/PtyPair.h"

namespace ptypairtest {

namespace {

using zovtest::TPtyPair;

constexpr int Patience = 10000;  // ms; only a failing test waits this long

QByteArray everyByteValue() {
  QByteArray bytes;
  for (int value = 0; value < 256; ++value) bytes.append(char(value));
  return bytes;
}

TEST(PtyPair, CarriesEveryByteValueUnchangedBothWays) {
  TPtyPair pty;
  EXPECT_TRUE(QFileInfo::exists(pty.SlavePath())) << pty.SlavePath().toStdString();
  const QByteArray bytes = everyByteValue();

  ASSERT_TRUE(pty.Write(bytes));
  EXPECT_EQ(TPtyPair::ReadFrom(pty.SlaveFd(), bytes.size(), Patience), bytes);

  ASSERT_TRUE(TPtyPair::WriteTo(pty.SlaveFd(), bytes));
  EXPECT_EQ(pty.Read(bytes.size(), Patience), bytes);
}

TEST(PtyPair, ReadReturnsWhatCameWhenLessArrives) {
  TPtyPair pty;
  ASSERT_TRUE(TPtyPair::WriteTo(pty.SlaveFd(), QByteArray("\r\n\x11", 3)));
  // The kernel hands the bytes over in its own time: they are awaited (a hang check only), so that
  // the short read below only has its time-out to run out, never the hand-over to beat.
  pollfd ready{pty.MasterFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, Patience), 1);
  EXPECT_EQ(pty.Read(10, 200), QByteArray("\r\n\x11", 3));
  EXPECT_TRUE(pty.Read(1, 0).isEmpty());
}

TEST(PtyPair, HangUpIsSeenOnTheSlaveSide) {
  TPtyPair pty;
  pty.HangUp();
  EXPECT_EQ(pty.MasterFd(), -1);
  EXPECT_FALSE(pty.Write("x"));

  pollfd entry{pty.SlaveFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&entry, 1, Patience), 1);
  EXPECT_TRUE(entry.revents & POLLHUP);
  // Depending on the kernel the slave reads end-of-file or fails with EIO; never data, never a wait.
  char byte = 0;
  errno = 0;
  const ssize_t got = ::read(pty.SlaveFd(), &byte, 1);
  EXPECT_TRUE(got == 0 || (got == -1 && errno == EIO)) << got << " errno " << errno;
}

}  // namespace

}  // namespace ptypairtest
