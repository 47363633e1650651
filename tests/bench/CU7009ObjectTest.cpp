// The ЦУ7009 object: bringing both ports on line, the receive paths of both ports, and the two
// resets, against the emulated installation.
#include "CU7009Kit.h"

namespace cu7009objecttest {

namespace {

using CU7009Object = cu7009test::TCU7009Test;
using TMeterFaults = zovemu::TCu7009Emulator::TWattmeterFaults;

constexpr std::int32_t MissingCom = 39;

TEST_F(CU7009Object, ActivateSettlesThirteenOrThreeSeconds) {
  struct TCase {
    bool newSource;
    std::int64_t settleMs;
  };
  for (const TCase& c : {TCase{false, 13000}, TCase{true, 3000}}) {
    SCOPED_TRACE(c.newSource ? "new source" : "older source");
    bench_.SetNewSource(c.newSource);
    QString noError;
    bench_.Prepare(noError);
    QString error;
    const std::int64_t start = Now();
    ASSERT_TRUE(bench_.Activate(error)) << error.toStdString();
    EXPECT_EQ(Now() - start, c.settleMs);
    EXPECT_TRUE(bench_.Com.Active());
    EXPECT_TRUE(bench_.Wattmeter.Active());
    EXPECT_FALSE(bench_.ResetPending);
    EXPECT_TRUE(bench_.Deactivate(error));
    EXPECT_FALSE(bench_.Com.Active());
    EXPECT_FALSE(bench_.Wattmeter.Active());
  }
  QString error = QStringLiteral("before");
  EXPECT_TRUE(bench_.Deactivate(error));  // both already closed
  EXPECT_EQ(error, QStringLiteral("before"));
}

TEST_F(CU7009Object, APortThatDoesNotOpenFailsActivate) {
  SetComPortDevicePath(MissingCom, QStringLiteral("/nonexistent/tty"));
  QString error;
  bench_.SetWattmeterPort(MissingCom);
  EXPECT_FALSE(bench_.Activate(error));
  EXPECT_EQ(error, QStringLiteral("Не удалось открыть СОМ порт ЦУ7008!"));
  EXPECT_FALSE(bench_.Com.Active());
  bench_.SetWattmeterPort(cu7009test::WattmeterCom);
  bench_.SetSourcePort(MissingCom);
  EXPECT_FALSE(bench_.Activate(error));
  EXPECT_EQ(error, QStringLiteral("Не удалось открыть СОМ порт ЦУ7006!"));
  EXPECT_TRUE(bench_.Wattmeter.Active());  // left open until Deactivate
  SetComPortDevicePath(MissingCom, QString());
}

TEST_F(CU7009Object, AnOpenSourcePortNeedsNoSecondSettle) {
  ASSERT_NO_FATAL_FAILURE(Open());
  QString error;
  bench_.Wattmeter.SetActive(false);
  bench_.Prepare(error);
  const std::int64_t start = Now();
  EXPECT_TRUE(bench_.Activate(error));
  EXPECT_EQ(Now(), start);
  EXPECT_FALSE(bench_.ResetPending);
  EXPECT_FALSE(bench_.Wattmeter.Active());  // not looked at
}

TEST_F(CU7009Object, ACancelDuringTheSettleLeavesThePortsOpen) {
  QString error;
  bench_.Prepare(error);
  CancelInNextWait();
  EXPECT_FALSE(bench_.Activate(error));
  EXPECT_EQ(error, QStringLiteral("Операция отменена пользователем"));
  EXPECT_TRUE(bench_.Com.Active());
  EXPECT_TRUE(bench_.Wattmeter.Active());
  EXPECT_TRUE(bench_.ResetPending);
}

TEST_F(CU7009Object, TheSourceReplyCompletesAtExactly54Bytes) {
  bench_.Log.SetActive(true);
  struct TCase {
    const char* what;
    std::vector<int> chunks;
    std::vector<bool> completeAfter;
  };
  const TCase cases[] = {
      {"20 + 20 + 14", {20, 20, 14}, {false, false, true}},
      {"53 + 2", {53, 2}, {false, false}},
      {"54 + 1 more", {54, 1}, {true, true}},
  };
  const std::string bytes(60, '7');
  for (const TCase& c : cases) {
    bench_.ExpectSourceReply();
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      bench_.OnSourceReceive(&bench_.Com, reinterpret_cast<const std::uint8_t*>(bytes.data()), c.chunks[i]);
      EXPECT_EQ(bench_.SourceReplyComplete(), c.completeAfter[i]) << c.what << " chunk " << i;
    }
  }
  EXPECT_EQ(bench_.SourceReply().size(), 54);  // the chunk after a complete reply was dropped
  // Every chunk of the first case is dumped with all bytes collected so far.
  const QString log = LogText(QStringLiteral("CU7009"));
  EXPECT_EQ(log.count(QStringLiteral("Принято от ЦУ7006")), 3 + 2 + 1);
}

TEST_F(CU7009Object, WattmeterBytesOutsideAnExchangeAreDropped) {
  const std::uint8_t bytes[] = {'4', ';'};
  bench_.OnWattmeterReceive(&bench_.Wattmeter, bytes, 2);
  EXPECT_TRUE(bench_.WattmeterReply().isEmpty());
  bench_.ExpectWattmeterReply(2);
  bench_.OnWattmeterReceive(&bench_.Wattmeter, bytes, 1);
  bench_.OnWattmeterReceive(&bench_.Wattmeter, bytes + 1, 1);
  bench_.OnWattmeterReceive(&bench_.Wattmeter, bytes, 2);
  EXPECT_EQ(bench_.WattmeterReply(), QByteArray("4;"));
}

TEST_F(CU7009Object, TheFullResetStopsTheSourceThenResetsTheWattmeter) {
  ASSERT_NO_FATAL_FAILURE(Open());
  QString error;
  ASSERT_TRUE(bench_.Reset(error)) << error.toStdString();
  const std::vector<std::string> commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0][30], '0');  // the stop
  EXPECT_TRUE(LogText(QStringLiteral("CU7009")).contains(QStringLiteral("Команда - аппаратный сброс ЦУ7008")));
  EXPECT_TRUE(LogText(QStringLiteral("CU7008")).contains(QStringLiteral("Изменили RTS : ON")));
}

TEST_F(CU7009Object, AResetThatFailsAtTheSourceLeavesTheWattmeter) {
  struct TCase {
    const char* what;
    bool closeSource;
    const char* error;
  };
  const TCase cases[] = {{"source port closed", true, "before"},
                         {"cancelled in the stop's wait", false, "Операция отменена пользователем"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Open());
    if (c.closeSource) bench_.Com.SetActive(false);
    else CancelInNextWait();
    QString error = QStringLiteral("before");
    EXPECT_FALSE(bench_.Reset(error));
    EXPECT_EQ(error, QString::fromUtf8(c.error));
    EXPECT_FALSE(LogText(QStringLiteral("CU7009")).contains(QStringLiteral("аппаратный сброс")));
    QString noError;
    bench_.Deactivate(noError);
  }
}

TEST_F(CU7009Object, TheSoftResetResetsTheWattmeterThenStopsTheSource) {
  ASSERT_NO_FATAL_FAILURE(Open());
  QString error;
  ASSERT_TRUE(bench_.SoftReset(error)) << error.toStdString();
  EXPECT_EQ(Tokens(), (std::vector<std::string>{"<"}));
  EXPECT_EQ(Commands().size(), 1u);
  // An echo that never comes: the source is not stopped.
  emu_.ClearRecords();
  TMeterFaults silent;
  silent.silent = true;
  emu_.SetWattmeterFaults(silent);
  EXPECT_FALSE(bench_.SoftReset(error));
  EXPECT_EQ(error, QStringLiteral("Вышел таймаут ожидания ответа от установки"));
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(LogText(QStringLiteral("CU7009"))
                  .contains(QStringLiteral("Команда мягкого сброса ЦУ7008 вернула ошибку: Вышел таймаут")));
}

}  // namespace

}  // namespace cu7009objecttest
