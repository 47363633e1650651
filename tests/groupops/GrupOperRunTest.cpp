// Group runs against emulated meters on pseudo-terminals, driven through the main window's tree and
// the group panel: the records each operation leaves, the channels closed afterwards, the protocol
// workbook read back with openpyxl, the GSM time-out writes, and what the run does against a second
// start, a failing channel and an exception in a body.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <stdexcept>

#include "GroupRunKit.h"
#include "support/DuringWait.h"
#include "support/LogSecrets.h"

namespace grupoperruntest {

namespace {

using grouprun::TGroupRun;
using zovtest::Prompts;

const QString Done = QStringLiteral("Выполнено успешно");
const QString Failed = QStringLiteral("Не выполнено \"ошибка\"");
const QString FinalText = QStringLiteral("Все операций над счетчиками завершены! \n");
constexpr std::uint8_t GsmChannelConn = 13, GsmSettingsConn = 6;

QString Heading(const TOngoingActions& record) {
  return record.Heading.mid(20);  // after "yyyy.mm.dd hh.nn.ss "
}

/// The GSM channel settings record of CONN parameter 13: time-out, delay, protocol, speed, format.
std::vector<std::uint8_t> GsmChannel(std::uint32_t minutes, std::uint8_t speed) {
  return {std::uint8_t(minutes), std::uint8_t(minutes >> 8), 0, 0, 0, 0, 0, speed, 4};
}

TEST_F(TGroupRun, ThreeMetersOnTwoChannelsQueriedFromTheButtonLeaveOneRecordEachAndAProtocol) {
  Start();
  Select({1, 2, 3});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  panel_.PageControl1->setCurrentIndex(0);  // "Стандартные операции"
  QTest::mouseClick(panel_.Button6, Qt::LeftButton);
  ASSERT_FALSE(Prompts().Boxes().empty());
  EXPECT_EQ(Prompts().Boxes().back().text, FinalText);
  for (int address : {1, 2, 3}) {
    SCOPED_TRACE(address);
    const TSchZovSc* meter = MeterObject(address);
    ASSERT_EQ(meter->OngoingActions.size(), 1u);
    EXPECT_EQ(meter->OngoingActions[0].Result, Done);
    EXPECT_EQ(Heading(meter->OngoingActions[0]), GroupProcedure(3).Name);
  }
  EXPECT_FALSE(AnyChannelOpen());
  EXPECT_TRUE(Tree()->isEnabled());
  EXPECT_TRUE(panel_.GroupBox1->isEnabled());

  const QStringList written = Protocols();
  ASSERT_EQ(written.size(), 1);
  EXPECT_TRUE(QFileInfo(written[0]).fileName().startsWith(GroupProcedure(3).Name +
                                                          QStringLiteral("_Group_Operations_report_ZOV_C_ (")));
  zovtest::TWorkbookCells cells;
  if (!cells.Read(written[0])) GTEST_SKIP() << cells.Error().toStdString();
  EXPECT_TRUE(cells.Text(0, QStringLiteral("A1")).startsWith(QStringLiteral("Протокол настроек счетчика от ")));
  const struct {
    int row;
    int com;
    int address;
  } rows[] = {{4, 71, 1}, {5, 71, 2}, {6, 72, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    const QString r = QString::number(row.row);
    EXPECT_TRUE(cells.Text(0, QStringLiteral("A") + r)
                    .startsWith(QStringLiteral("Тип соединения: COM-порт Номер СОМ-порта: ") + QString::number(row.com)));
    EXPECT_EQ(cells.Text(0, QStringLiteral("B") + r), QString::number(row.address));
    EXPECT_EQ(cells.Text(0, QStringLiteral("C") + r), QStringLiteral("0123456789"));
    EXPECT_EQ(cells.Text(0, QStringLiteral("J") + r), Done);
  }
  EXPECT_EQ(cells.MaxRow(0), 6);
}

TEST_F(TGroupRun, EachCodeLeavesItsRecordsOnAGsmMeterAndOnOneWithout) {
  Start();
  WithGsm(1);
  Select({1, 2});
  const struct {
    int code;
    int records;  // per meter; 0: none
    bool gsmPasses;
    bool plainPasses;
  } cases[] = {{1, 0, false, false}, {2, 0, false, false}, {10, 0, false, false}, {3, 1, true, true},
               {8, 1, true, false},  {9, 1, true, false},  {11, 1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Prompts().Clear();
    RunAnswered(c.code);
    EXPECT_EQ(Prompts().Boxes().back().text, FinalText);
    EXPECT_FALSE(AnyChannelOpen());
    const TSchZovSc* gsm = MeterObject(1);
    const TSchZovSc* plain = MeterObject(2);
    ASSERT_EQ(gsm->OngoingActions.size(), std::size_t(c.records));
    ASSERT_EQ(plain->OngoingActions.size(), std::size_t(c.records));
    EXPECT_TRUE(MeterObject(3)->OngoingActions.empty());
    if (c.records == 0) continue;
    EXPECT_EQ(gsm->OngoingActions[0].Result, c.gsmPasses ? Done : Failed);
    EXPECT_EQ(plain->OngoingActions[0].Result, c.plainPasses ? Done : Failed);
    if (!c.plainPasses) {
      EXPECT_TRUE(plain->OngoingActions[0].Description.isEmpty());  // no GSM: no line
    }
    if (c.code == 9 || c.code == 11) {
      EXPECT_EQ(gsm->OngoingActions[0].Description, QStringList{QStringLiteral("Версия ПО модуля GSM: неизвестна")});
    }
  }
}

TEST_F(TGroupRun, TheModemVersionWordGivesLowByteDotHighByte) {
  Start();
  WithGsm(1);
  emuA_.UpdateMeter(1, [](zovemu::TEmuMeterState& s) {
    s.comm.conn[GsmChannelConn] = GsmChannel(30, 5);
    s.comm.gsm[{9, 1}] = {0x03, 0x01};
  });
  Select({1});
  RunAnswered(9);
  const TSchZovSc* meter = MeterObject(1);
  ASSERT_EQ(meter->OngoingActions.size(), 1u);
  EXPECT_EQ(meter->OngoingActions[0].Result, Done);
  EXPECT_EQ(meter->OngoingActions[0].Description, QStringList{QStringLiteral("Версия ПО модуля GSM: 3.1")});
}

TEST_F(TGroupRun, TheTimeOutIsWrittenWithSpeed10ToAMeterWhoseChannelIsOffAndNotToOneSetAlready) {
  Start();
  WithGsm(1);
  WithGsm(2);
  WithGsm(3);
  emuA_.UpdateMeter(1, [](zovemu::TEmuMeterState& s) { s.comm.conn[GsmChannelConn] = GsmChannel(30, 0); });
  emuA_.UpdateMeter(2, [](zovemu::TEmuMeterState& s) { s.comm.conn[GsmChannelConn] = GsmChannel(25, 5); });
  // No channel records: the GSM record goes out with the enable bit set and the meter's other bits.
  emuB_.UpdateMeter(3, [](zovemu::TEmuMeterState& s) {
    s.comm.channelParams = false;
    s.comm.conn[GsmSettingsConn] = {0x1E, 0, 0, 0, 0x06};
  });
  panel_.MinCSEdit->setValue(25);
  Select({1, 2, 3});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  QTest::mouseClick(panel_.Button12, Qt::LeftButton);

  EXPECT_EQ(emuA_.Meter(1)->comm.conn[GsmChannelConn], GsmChannel(25, 10));
  EXPECT_EQ(emuA_.Meter(2)->comm.conn[GsmChannelConn], GsmChannel(25, 5));
  EXPECT_EQ(emuB_.Meter(3)->comm.conn[GsmSettingsConn], (std::vector<std::uint8_t>{0x19, 0, 0, 0, 0x07}));
  const QString set = QStringLiteral("Установлен Тайм-Аут данных для GSM 25мин.");
  const QString unknown = QStringLiteral("Версия ПО модуля GSM: неизвестна");
  for (int address : {1, 2, 3}) {
    SCOPED_TRACE(address);
    const TSchZovSc* meter = MeterObject(address);
    ASSERT_EQ(meter->OngoingActions.size(), 1u);
    EXPECT_EQ(meter->OngoingActions[0].Result, Done);
    EXPECT_EQ(meter->OngoingActions[0].Description.back(), set);
  }
  EXPECT_EQ(MeterObject(1)->GsmChannelSettings.Speed, 10);
  EXPECT_EQ(MeterObject(1)->OngoingActions[0].Description, (QStringList{unknown, set}));
}

TEST_F(TGroupRun, AChannelThatDoesNotOpenGetsOneRecordAndIsNotClosed) {
  Start();
  SetComPortDevicePath(grouprun::ComB, QStringLiteral("/nonexistent/tty"));
  Select({1, 3});
  Prompts().Clear();
  RunAnswered(3);
  const TSchZovSc* unreachable = MeterObject(3);
  ASSERT_EQ(unreachable->OngoingActions.size(), 1u);
  EXPECT_EQ(unreachable->OngoingActions[0].Result, Failed);
  EXPECT_EQ(unreachable->OngoingActions[0].Description, QStringList{QStringLiteral("Не удалось открыть канал связи!")});
  EXPECT_EQ(MeterObject(1)->OngoingActions.size(), 1u);
  EXPECT_EQ(Prompts().Boxes().back().text, FinalText);
}

TEST_F(TGroupRun, NonMeterNodesAreSkippedAndUnselectedMetersLoseTheirRecords) {
  Start();
  MeterObject(3)->OngoingActions.push_back({QStringLiteral("old"), Done, {}});
  Click(Node({"Каналы связи", "Канал 71"}));
  Click(Node({"Каналы связи", "Канал 71", "Счетчик 2"}), Qt::LeftButton, Qt::ControlModifier);
  RunAnswered(3);
  EXPECT_TRUE(MeterObject(1)->OngoingActions.empty());
  EXPECT_EQ(MeterObject(2)->OngoingActions.size(), 1u);
  EXPECT_TRUE(MeterObject(3)->OngoingActions.empty());
}

TEST_F(TGroupRun, AnExceptionInABodyEndsTheRunWithEveryWindowEnabled) {
  tools_.ConfigEditor = [](TAllChannelsZovSc&) { throw std::runtime_error("editor failed"); };
  Start();
  Select({1, 2});
  Prompts().Clear();
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  panel_.PageControl1->setCurrentIndex(0);
  QTest::mouseClick(panel_.Button5, Qt::LeftButton);
  ASSERT_FALSE(Prompts().Boxes().empty());
  const zovtest::TPromptRecord box = Prompts().Boxes().back();
  EXPECT_EQ(box.text, QStringLiteral("Ошибка!"));
  EXPECT_EQ(box.caption, QStringLiteral("Групповые операции"));
  EXPECT_TRUE(MeterObject(2)->OngoingActions.empty());  // the run ended at the first meter
  EXPECT_TRUE(Tree()->isEnabled());
  EXPECT_TRUE(panel_.GroupBox1->isEnabled());
  EXPECT_TRUE(form_->isEnabled());
  EXPECT_FALSE(panel_.Running());
  EXPECT_TRUE(Protocols().isEmpty());
}

TEST_F(TGroupRun, TheConfigurationLoadOpensTheEditorOncePerMeterInGroupMode) {
  int shown = 0;
  tools_.ConfigEditor = [&](TAllChannelsZovSc&) {
    EXPECT_TRUE(form_->GroupConfigLoad);
    ++shown;
  };
  Start();
  Select({1, 2, 3});
  RunAnswered(7);
  EXPECT_EQ(shown, 3);
  for (int address : {1, 2, 3}) EXPECT_EQ(MeterObject(address)->OngoingActions.size(), 1u);
}

TEST_F(TGroupRun, DuringARunASecondStartDoesNothingAndTheTreeIsDisabled) {
  Start();
  Select({1, 2});
  emuA_.AddRule(zovemu::TEmuMatch::Any(), {zovemu::TEmuReply::Meter().WithDelay(300)});
  bool checked = false;
  zovtest::DuringWait([&] {
    if (checked || !panel_.Running()) return;
    checked = true;
    EXPECT_FALSE(Tree()->isEnabled());
    EXPECT_FALSE(panel_.GroupBox1->isEnabled());
    const std::size_t before = Prompts().Boxes().size();
    panel_.RunOperation(3);  // refused: no nested run, no box
    EXPECT_EQ(Prompts().Boxes().size(), before);
    // The meter being queried is deleted from the list meanwhile: refused while its line waits.
    Prompts().QueueAnswer(TPromptAnswer::Ok);  // the refusal's box
    List().DeleteMeter(List().CurrentChannel, List().CurrentMeter);
  });
  RunAnswered(3);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(Tree()->isEnabled());
  EXPECT_FALSE(panel_.Running());
}

TEST_F(TGroupRun, AMeterDeletedWhileAnotherWaitsIsSkipped) {
  Start();
  Select({1, 2, 3});
  TSchZovSc* third = MeterObject(3);
  bool deleted = false;
  // Inside the first meter's first wait: the third meter's channel is idle, so its deletion goes through.
  zovtest::DuringWait([&] {
    for (const auto& channel : List().Channels)
      if (channel->Driver.GetComPort() == grouprun::ComB) deleted = List().DeleteMeter(channel.get(), third);
  });
  RunAnswered(3);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(MeterObject(3), nullptr);
  EXPECT_EQ(MeterObject(1)->OngoingActions.size(), 1u);
  EXPECT_EQ(MeterObject(2)->OngoingActions.size(), 1u);
  EXPECT_EQ(Prompts().Boxes().back().text, FinalText);
}

TEST_F(TGroupRun, SessionsOfTheQueriesAndTheTimeOutKeepThePasswordOutOfBothLogs) {
  const QByteArray secret("s3cr9tPw");
  Start();
  WithGsm(1);
  emuA_.UpdateMeter(1, [&](zovemu::TEmuMeterState& s) {
    s.passwords[1] = zovemu::TEmuBytes(secret.begin(), secret.end());
    s.comm.conn[GsmChannelConn] = GsmChannel(30, 5);
  });
  TSchZovSc* meter = MeterObject(1);
  meter->AccessLevel = 1;
  meter->Password = QString::fromLatin1(secret);
  Select({1});
  for (int code : {3, 9, 4}) {
    SCOPED_TRACE(code);
    RunAnswered(code);
    ASSERT_EQ(meter->OngoingActions.size(), 1u);
    EXPECT_EQ(meter->OngoingActions[0].Result, Done);
  }
  zovtest::ExpectLineLogsKeepSecrets(ProgramFolder(), {secret});
}

}  // namespace

}  // namespace grupoperruntest
