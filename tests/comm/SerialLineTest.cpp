// The line primitives against a pseudo-terminal, whose settings the other side can read back.
#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "comm/ComErrorText.h"
#include "comm/SerialLine.h"
#include "comm/SerialTestKit.h"
#include "support/PtyPair.h"

namespace seriallinetest {

namespace {

termios2 SettingsOf(int fd) {
  termios2 t{};
  EXPECT_EQ(::ioctl(fd, TCGETS2, &t), 0);
  return t;
}

TEST(SerialLineTest, ControlFlagsFollowDataBitsStopBitsAndParity) {
  struct TCase {
    TLineSettings settings;
    tcflag_t flags;
  };
  const TCase cases[] = {
      {{9600, 3, 0, 0}, CS8},
      {{9600, 0, 1, 1}, CS5 | CSTOPB | PARENB | PARODD},
      {{9600, 1, 2, 2}, CS6 | CSTOPB | PARENB},
      {{9600, 2, 0, 3}, CS7 | PARENB | PARODD | CMSPAR},
      {{9600, 3, 0, 4}, CS8 | PARENB | CMSPAR},
  };
  // The receiver is always on and the modem-control lines never hang the port up.
  for (const TCase& c : cases) EXPECT_EQ(LineControlFlags(c.settings), c.flags | CLOCAL | CREAD);
  for (const TLineSettings& s :
       {TLineSettings{9600, 4, 0, 0}, TLineSettings{9600, 3, 3, 0}, TLineSettings{9600, 3, 0, 5}})
    EXPECT_EQ(LineControlFlags(s), 0u);
}

// A pseudo-terminal always keeps 8 data bits and no parity, but shows the rest of what was set.
TEST(SerialLineTest, SettingsReachTheLineAtAnyRate) {
  zovtest::TPtyPair pty;
  for (const TLineSettings& s : {TLineSettings{14400, 3, 1, 3}, TLineSettings{56000, 3, 0, 0},
                                 TLineSettings{115200, 3, 2, 1}, TLineSettings{110, 3, 0, 4}}) {
    ASSERT_EQ(ApplyLineSettings(pty.SlaveFd(), s), 0);
    const termios2 t = SettingsOf(pty.SlaveFd());
    EXPECT_EQ(t.c_ospeed, speed_t(s.baudRate));
    EXPECT_EQ(t.c_ispeed, speed_t(s.baudRate));
    EXPECT_EQ(t.c_cflag & (CSTOPB | PARODD | CMSPAR | CLOCAL),
              LineControlFlags(s) & (CSTOPB | PARODD | CMSPAR | CLOCAL));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP | INPCK | IGNBRK), tcflag_t(IGNBRK));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
  }
}

TEST(SerialLineTest, SettingsTheLineCannotTakeAreRefusedUntouched) {
  zovtest::TPtyPair pty;
  ASSERT_EQ(ApplyLineSettings(pty.SlaveFd(), {19200, 3, 0, 0}), 0);
  const TLineSettings refused[] = {{0, 3, 0, 0},     {-9600, 3, 0, 0}, {9600, 4, 0, 0},
                                   {9600, -1, 0, 0}, {9600, 3, 3, 0},  {9600, 3, 0, 5}};
  for (const TLineSettings& s : refused) {
    EXPECT_EQ(ApplyLineSettings(pty.SlaveFd(), s), EINVAL);
    EXPECT_EQ(SettingsOf(pty.SlaveFd()).c_ospeed, speed_t(19200));
  }
}

TEST(SerialLineTest, CounterGainsBecomeErrorBits) {
  struct TCase {
    TLineCounters after;
    std::uint32_t bits;
  };
  const TLineCounters before{5, 6, 7, 8, 9};
  const TCase cases[] = {
      {{5, 6, 7, 8, 9}, 0},
      {{6, 6, 7, 8, 9}, CE_FRAME},
      {{5, 7, 7, 8, 9}, CE_OVERRUN},
      {{5, 6, 9, 8, 9}, CE_RXPARITY},
      {{5, 6, 7, 9, 9}, CE_BREAK},
      {{5, 6, 7, 8, 10}, CE_RXOVER},
      {{7, 6, 7, 8, 11}, CE_FRAME | CE_RXOVER},
  };
  for (const TCase& c : cases) EXPECT_EQ(CommErrorBitsBetween(before, c.after), c.bits);
}

TEST(SerialLineTest, APseudoTerminalHasNoModemLinesOrCounters) {
  zovtest::TPtyPair pty;
  std::uint32_t status = 0;
  TLineCounters counters;
  EXPECT_FALSE(ReadModemStatus(pty.SlaveFd(), status));
  EXPECT_FALSE(ReadLineCounters(pty.SlaveFd(), counters));
}

// The far side of a pseudo-terminal takes in a few kilobytes by itself; what lies beyond that is
// still queued on the line, where a purge must drop it.
TEST(SerialLineTest, PurgingTransmitDropsWhatThePeerHasNotTakenIn) {
  zovtest::TPtyPair pty;
  ASSERT_TRUE(zovtest::TPtyPair::WriteTo(pty.SlaveFd(), commtest::Pattern(8192) + "stale"));
  ASSERT_EQ(PurgeLine(pty.SlaveFd(), false, true), 0);
  ASSERT_TRUE(zovtest::TPtyPair::WriteTo(pty.SlaveFd(), "fresh"));
  const QByteArray got = commtest::ReadUntilEndsWith(pty.MasterFd(), "fresh");
  EXPECT_TRUE(got.endsWith("fresh"));
  EXPECT_FALSE(got.contains("stale"));
  EXPECT_LT(got.size(), 8192);
}

TEST(SerialLineTest, PurgingReceiveDropsWhatWasNotRead) {
  zovtest::TPtyPair pty;
  ASSERT_TRUE(pty.Write("stale"));
  ASSERT_EQ(PurgeLine(pty.SlaveFd(), true, false), 0);
  ASSERT_TRUE(pty.Write("fresh"));
  EXPECT_EQ(commtest::ReadUntilEndsWith(pty.SlaveFd(), "fresh"), QByteArray("fresh"));
}

}  // namespace

}  // namespace seriallinetest
