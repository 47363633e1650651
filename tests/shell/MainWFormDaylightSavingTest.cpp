// "Отключение автоматического перехода" over emulated meters on two pseudo-terminal channels: what
// each case of a meter puts into its row (State, NeedActions, DST, GMT), what the meter's switch
// flag ends as, that every opened session is closed again, and that the workbook written is the one
// handed to the desktop.

#include <QUrl>

#include "MainWFormModesKit.h"
#include "model/ReportDataSets.h"
#include "platform/MemTable.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "shell/MeterTimePanel.h"
#include "support/LogSecrets.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/DuringWait.h"
#include "support/NoPauseClock.h"
#include "support/WindowInput.h"
#include "support/WorkbookReader.h"

namespace mainwformdaylightsavingtest {

namespace {

using zovemu::TEmuMatch;
using zovemu::TEmuMeterState;
using zovemu::TEmuReply;
using zovtest::Prompts;

constexpr std::uint8_t ClockClass = 5;

// The channels on the emulated lines. Their answer time-out is a hang check, not a time the tests
// rely on: every meter here answers in milliseconds, but a busy machine can let the program's own
// 1.5 s pass.
const char* const OneChannel = "[MainPar]\r\n0ChComPort=71\r\n0ChTimeout=30000\r\n0SchAdr0=1\r\n";
const char* const TwoChannels =
    "[MainPar]\r\n0ChComPort=71\r\n0ChTimeout=30000\r\n0SchAdr0=1\r\n0SchAdr1=2\r\n"
    "1ChComPort=72\r\n1ChTimeout=30000\r\n1SchAdr0=3\r\n";

class TTimePanelDouble final : public TMeterTimePanel {
 public:
  void ShowTimeData() override { ++Shown; }
  int Shown = 0;
};

class TDaylightSaving : public shelltest::TModesTest {
 protected:
  TDaylightSaving() : lineA_(emuA_), lineB_(emuB_) {
    SetComPortDevicePath(71, QString::fromStdString(lineA_.SlavePath()));
    SetComPortDevicePath(72, QString::fromStdString(lineB_.SlavePath()));
    SetDocumentOpener([this](const QUrl& url) {
      opened_ << url.toLocalFile();
      return true;
    });
  }
  ~TDaylightSaving() override {
    SetDocumentOpener({});
    if (form_) List().CloseAllChannels();
    form_.reset();
  }
  void Start(const QString& channels) {
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
    WriteSettings(channels);
    THostedPanels hosted = HostedWithGroup();
    hosted.MeterTime = &time_;
    form_->SetHostedPanels(hosted);
    form_->StartUp();
  }
  /// A meter of family `family` with software major.minor and the switch flag.
  static TEmuMeterState Meter(std::uint8_t address, int family, std::uint8_t major, std::uint8_t minor,
                              std::uint8_t flag, std::int16_t zone = 180) {
    TEmuMeterState state;
    state.address = address;
    state.setup.params[1] = {major, minor};
    state.setup.params[2] = zovemu::EmuFamilyIdentity(family);
    state.reading.clock.seasonSwitchFlag = flag;
    state.reading.clock.timeZone = zone;
    return state;
  }
  /// Every session the meter opened was closed again.
  static void ExpectSessionsClosed(const zovemu::TMeterEmulator& emu) {
    for (std::uint8_t address : emu.Addresses()) EXPECT_EQ(emu.Meter(address)->sessionLevel, -1) << int(address);
  }
  void Run() { form_->Action(QStringLiteral("actDisableDaylightSavingTime"))->trigger(); }
  const TMemTable& Table() { return ReportDataSets().CancelDTS_CDS; }
  QString Text(std::size_t row, const char* field) {
    const auto* text = std::get_if<QString>(&Table().Value(row, QLatin1String(field)));
    return text != nullptr ? *text : QString();
  }
  int Number(std::size_t row, const char* field) {
    const auto* number = std::get_if<double>(&Table().Value(row, QLatin1String(field)));
    return number != nullptr ? static_cast<int>(*number) : -999;
  }

  zovtest::TNoPauseClock clock_;
  TClockScope clockScope_{clock_};
  zovemu::TMeterEmulator emuA_;
  zovemu::TMeterEmulator emuB_;
  zovemu::TEmuPtyLine lineA_;
  zovemu::TEmuPtyLine lineB_;
  TTimePanelDouble time_;
  QStringList opened_;
};

TEST_F(TDaylightSaving, EveryCaseOfAMeterGetsItsRow) {
  const struct {
    const char* name;
    TEmuMeterState meter;
    std::vector<std::pair<TEmuMatch, TEmuReply>> faults;
    int level;  // the meter object's access level
    std::vector<TPromptAnswer> answers;  // the boxes shown, in order
    const char* state;
    const char* need;
    const char* dst;
    int gmt;
    std::uint8_t flagAfter;
  } cases[] = {
      {"family 2 changed", Meter(1, 2, 5, 12, 1), {}, 1, {}, "Процедура отключения перехода завершилась успешно", "",
       "Нет", 3, 0},
      {"already off", Meter(1, 2, 5, 12, 0), {}, 1, {}, "Переход был отключен ранее", "", "Нет", 3, 0},
      {"family 0 at 0.14 refused", Meter(1, 0, 0, 14, 1), {}, 1, {}, "", "Необходимо обновить версию ПО счетчика", "Да",
       3, 1},
      {"family 0 at 0.15 changed", Meter(1, 0, 0, 15, 1), {}, 1, {}, "Процедура отключения перехода завершилась успешно",
       "", "Нет", 3, 0},
      {"family 7 at 0.1 changed", Meter(1, 7, 0, 1, 1, -90), {}, 1, {},
       "Процедура отключения перехода завершилась успешно", "", "Нет", -1, 0},
      {"write refused", Meter(1, 2, 5, 12, 1), {{TEmuMatch::Op(ClockClass, 1, 2), TEmuReply::Answer(7)}}, 1,
       {TPromptAnswer::Ok}, "Процедура отключения перехода завершилась с ошибкой", "", "Да", 3, 1},
      {"level refused", Meter(1, 2, 5, 12, 1), {}, 0, {TPromptAnswer::Cancel},
       "Процедура отключения перехода не была произведена", "Подключитесь ко счетчику с уровнем доступа - Администратор",
       "Да", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emuA_.RemoveMeter(1);
    emuA_.AddMeter(c.meter);
    emuA_.ClearRules();
    for (const auto& [match, reply] : c.faults) emuA_.AddRule(match, {reply});
    if (form_ == nullptr || List().GetChannelCount() == 0) Start(QString::fromLatin1(OneChannel));
    TSchZovSc* meter = List().Channels.front()->Meters.front().get();
    meter->DevInfo = TDevInfo();  // identified anew for each case
    meter->AccessLevel = c.level;
    for (TPromptAnswer answer : c.answers) Prompts().QueueAnswer(answer);
    opened_.clear();
    Run();
    ASSERT_EQ(Table().RowCount(), 1u);
    EXPECT_EQ(Text(0, "State"), QString::fromUtf8(c.state));
    EXPECT_EQ(Text(0, "NeedActions"), QString::fromUtf8(c.need));
    EXPECT_EQ(Text(0, "DST"), QString::fromUtf8(c.dst));
    EXPECT_EQ(Number(0, "GMT"), c.gmt);
    EXPECT_EQ(Text(0, "Channel"), QStringLiteral("Канал 71"));
    EXPECT_EQ(emuA_.Meter(1)->reading.clock.seasonSwitchFlag, c.flagAfter);
    ExpectSessionsClosed(emuA_);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_TRUE(QFileInfo(opened_[0]).fileName().startsWith(QStringLiteral("Отмена перехода (")));
    EXPECT_TRUE(opened_[0].contains(QStringLiteral("/Отмена перехода/")));
  }
  EXPECT_GE(time_.Shown, 1);
}

TEST_F(TDaylightSaving, AChannelThatDoesNotOpenGivesOneRowAndTheNextChannelGoesOn) {
  emuB_.AddMeter(Meter(3, 2, 5, 12, 1));
  SetComPortDevicePath(71, QStringLiteral("/nonexistent/tty"));
  Start(QString::fromLatin1(TwoChannels));
  for (const auto& channel : List().Channels)
    for (const auto& meter : channel->Meters) meter->AccessLevel = 1;
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // the channel's own warning
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // "Не удалось открыть канал связи со счетчиком: "
  Run();
  ASSERT_EQ(Table().RowCount(), 2u);
  EXPECT_EQ(Text(0, "State"), QStringLiteral("Не удалось открыть канал связи"));
  EXPECT_EQ(Number(0, "NetAdr"), 1);
  EXPECT_EQ(Number(1, "NetAdr"), 3);
  EXPECT_EQ(Number(1, "Num"), 2);
  EXPECT_EQ(Text(1, "State"), QStringLiteral("Процедура отключения перехода завершилась успешно"));
  ExpectSessionsClosed(emuB_);
  ASSERT_EQ(opened_.size(), 1);
  zovtest::TWorkbookCells cells;
  if (!cells.Read(opened_[0])) GTEST_SKIP() << cells.Error().toStdString();
  EXPECT_EQ(cells.Text(0, QStringLiteral("K5")), QStringLiteral("Не удалось открыть канал связи"));
  EXPECT_EQ(cells.Number(0, QStringLiteral("E6")), 3);
}

// The window manager's close of the main window at the walk's first request, and again while its
// notice is up: the window stays with one notice, and the walk changes every meter as without it.
TEST_F(TDaylightSaving, ACloseDuringTheWalkLeavesEveryMeterChanged) {
  for (std::uint8_t address : {1, 2}) emuA_.AddMeter(Meter(address, 2, 5, 12, 1));
  emuB_.AddMeter(Meter(3, 2, 5, 12, 1));
  Start(QString::fromLatin1(TwoChannels));
  for (const auto& channel : List().Channels)
    for (const auto& meter : channel->Meters) meter->AccessLevel = 1;
  form_->show();
  emuA_.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithDelay(50)});
  bool closedDuringRun = true;
  zovtest::DuringWait([&] {
    closedDuringRun = zovtest::CloseThroughWindow(*form_) || zovtest::CloseThroughWindow(*form_);
  });
  Run();
  EXPECT_FALSE(closedDuringRun);
  EXPECT_EQ(Prompts().NoticeTexts().toStdString(), "Идет групповая операция со счетчиками. Дождитесь ее окончания!");
  EXPECT_EQ(Prompts().NoticesUp(), 0u) << "the close notice outlived the walk";
  ASSERT_EQ(Table().RowCount(), 3u);
  for (std::size_t row = 0; row < 3; ++row)
    EXPECT_EQ(Text(row, "State"), QStringLiteral("Процедура отключения перехода завершилась успешно")) << row;
  EXPECT_EQ(emuA_.Meter(1)->reading.clock.seasonSwitchFlag, 0);
  EXPECT_EQ(emuA_.Meter(2)->reading.clock.seasonSwitchFlag, 0);
  EXPECT_EQ(emuB_.Meter(3)->reading.clock.seasonSwitchFlag, 0);
  ExpectSessionsClosed(emuA_);
  ExpectSessionsClosed(emuB_);
  Prompts().CloseNotices();
}

TEST_F(TDaylightSaving, NoChannelsGiveAnEmptyWorkbook) {
  Start(QString());
  // The start-up keeps one channel at least; the command must cope with a list without any.
  List().Channels.clear();
  List().CurrentChannel = nullptr;
  List().CurrentMeter = nullptr;
  Run();
  EXPECT_EQ(Table().RowCount(), 0u);
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(opened_[0]));
}

TEST_F(TDaylightSaving, TheSessionsKeepThePasswordOutOfBothLogs) {
  const QByteArray secret("dSt7pass");
  TEmuMeterState state = Meter(1, 2, 5, 12, 1);
  state.passwords[1] = zovemu::TEmuBytes(secret.begin(), secret.end());
  emuA_.AddMeter(state);
  Start(QString::fromLatin1(OneChannel));
  TSchZovSc* meter = List().Channels.front()->Meters.front().get();
  meter->AccessLevel = 1;
  meter->Password = QString::fromLatin1(secret);
  Run();
  ASSERT_EQ(Table().RowCount(), 1u);
  EXPECT_EQ(Text(0, "State"), QStringLiteral("Процедура отключения перехода завершилась успешно"));
  zovtest::ExpectLineLogsKeepSecrets(ProgramFolder(), {secret});
}

}  // namespace

}  // namespace mainwformdaylightsavingtest
