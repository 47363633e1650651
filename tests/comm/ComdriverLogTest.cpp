// What the meter driver's serial driver writes into its log over one session.
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "comm/Comdriver.h"
#include "comm/SerialTestKit.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace comdriverlogtest {

namespace {

using commtest::DumpedGroups;
using commtest::ReadWholeFile;
using commtest::SpinUntil;

constexpr std::int32_t com = 3;

TEST(ComDriverLogTest, ASessionLeavesEveryEntryInTheDatedLogWithSecretsMasked) {
  zovtest::TFreshHome home;
  TFakeClock fake(EncodeDateTime(2024, 3, 15, 14, 5, 6, 0));
  TClockScope scope(fake);
  commtest::TComPeer peer(com);
  const QString path = home.File(QStringLiteral("Log/2024 03/15/CommDrv2024_03_15_14_05_06_ch3.txt"));
  {
    TComDriver driver(false);
    commtest::TChunkCollector got;
    got.Attach(driver);
    driver.SetPortNumber(com);
    driver.Log().SetFileName(QStringLiteral("Log\\CommDrv.txt"));
    driver.Log().SetChannel(com);
    driver.Log().SetActive(true);
    ASSERT_TRUE(driver.SetActive(true));
    driver.SetBaudRate(19200);
    driver.SetDtr(true);
    driver.SetRts(false);

    // 31 bytes, of which 2..4 are a password.
    const QByteArray frame = commtest::Pattern(31);
    ASSERT_EQ(driver.Send(frame.constData(), 31, {TMaskRange{2, 3}}), eOk);
    EXPECT_EQ(peer.pty.Read(31, commtest::waitLimitMs), frame);
    ASSERT_TRUE(SpinUntil([&] { return ReadWholeFile(path).contains("Буфер передачи пуст"); }));

    ASSERT_TRUE(peer.pty.Write("\xAA\xBB\xCC"));
    ASSERT_TRUE(got.WaitBytes(3));
    driver.SetMaskReceived(true);
    ASSERT_TRUE(peer.pty.Write("\x11\x22"));
    ASSERT_TRUE(got.WaitBytes(5));
    driver.SetMaskReceived(false);
    EXPECT_FALSE(driver.SetActive(false));
  }
  const QByteArray log = ReadWholeFile(path);
  ASSERT_FALSE(log.isEmpty()) << "no log at " << path.toStdString();

  const char* inOrder[] = {
      "Попытка открыть COM порт 3\r\n\r\n",
      "SetCommTimeouts(): ReadIntervalTimeout=MAXDWORD ms,\r\nReadTotalTimeoutMultiplier =0 ms,\r\n"
      "ReadTotalTimeoutConstant =0 ms,\r\nWriteTotalTimeoutMultiplier=10 ms, WriteTotalTimeoutConstant=200 "
      "ms\r\n",
      "COM порт открыт (speed=9600)\r\n\r\n",
      "Смена скорости обмена (speed=19200)\r\n\r\n",
      "Изменили DTR : ON\r\n\r\n",
      "Изменили RTS : OFF\r\n\r\n",
      "--> Отправка 31 байт :\r\n00 01 ** ** ** 05 06 ",
      "1C 1D \r\n1E \r\n\r\n",
      "Буфер передачи пуст\r\n\r\n",
      "Попытка закрыть COM порт 3\r\n\r\n",
      "Ожидание останова потока COM порта\r\n\r\n",
      "COM порт закрыт\r\n\r\n",
      "Драйвер порта закрыт\r\n\r\n",
  };
  qsizetype from = 0;
  for (const char* entry : inOrder) {
    const qsizetype at = log.indexOf(entry, from);
    EXPECT_GE(at, 0) << "missing or out of order: " << entry;
    if (at >= 0) from = at;
  }
  // Each entry is stamped; received chunks are dumped in 30-byte lines, the masked ones as stars.
  EXPECT_TRUE(log.contains("2024.03.15 14:05:06 ms 0 ("));
  EXPECT_TRUE(log.contains("В буфере появились данные\r\n\r\n"));
  EXPECT_EQ(DumpedGroups(log, "<-- Принято "), (QStringList{"AA", "BB", "CC", "**", "**"}));
  const QStringList sent = DumpedGroups(log, "--> Отправка ");
  ASSERT_EQ(sent.size(), 31);
  EXPECT_EQ(sent.count(QStringLiteral("**")), 3);

  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8.decode(log);
  EXPECT_FALSE(utf8.hasError());
  (void)decoded;
}

}  // namespace

}  // namespace comdriverlogtest
