// The channel tree in the settings file: the reading loops on hand-made files (index gaps, meter
// addresses out of a byte, refused ports, an empty list), channels of all seven kinds with their
// modem settings through a close and a restart, the answer time-out of a channel given 0, and the
// default log level that a session on a real line must not turn into a password leak.

#include <QAction>

#include "MainWFormLineKit.h"
#include "SettingsKit.h"
#include "model/ChPropKit.h"
#include "support/AnswerHangCheck.h"
#include "support/LogSecrets.h"

namespace settingstest {
namespace settingschanneltreetest {

namespace {

using zovtest::Prompts;

struct TExpectedChannel {
  int port;
  std::vector<int> meters;
  bool operator==(const TExpectedChannel&) const = default;
};

void PrintTo(const TExpectedChannel& c, std::ostream* out) {
  *out << "COM" << c.port << " {";
  for (int m : c.meters) *out << ' ' << m;
  *out << " }";
}

struct TTreeCase {
  const char* title;
  QStringList file;
  std::vector<TExpectedChannel> channels;
  /// The warnings shown while reading, in order.
  QStringList warnings;
};

const TTreeCase TreeCases[] = {
    {"no file keys: channel 1 with meter 1", {"[MainPar]"}, {{1, {1}}}, {}},
    {"index gap ends the list",
     {"[MainPar]", "0ChComPort=1", "1ChComPort=2", "1SchAdr0=7", "3ChComPort=4", "3SchAdr0=9"},
     {{1, {1}}, {2, {7}}},
     {}},
    {"channel 0 saved without meters gets meter 1, a later one none",
     {"[MainPar]", "0ChComPort=5", "1ChComPort=6"},
     {{5, {1}}, {6, {}}},
     {}},
    {"meter 300 is 44, -5 ends the meters",
     {"[MainPar]", "0ChComPort=1", "0SchAdr0=300", "0SchAdr1=5", "0SchAdr2=-5", "0SchAdr3=7"},
     {{1, {44, 5}}},
     {}},
    {"a bad meter address ends the meters",
     {"[MainPar]", "0SchAdr0=2", "0SchAdr1=x", "0SchAdr2=3"},
     {{1, {2}}},
     {}},
    {"hexadecimal addresses and ports", {"[MainPar]", "0ChComPort=$A", "0SchAdr0=0x10"}, {{10, {16}}}, {}},
    {"a taken port refuses the channel and its meters",
     {"[MainPar]", "0ChComPort=3", "0SchAdr0=1", "1ChComPort=3", "1SchAdr0=9", "1SchAdr1=10", "2ChComPort=5",
      "2SchAdr0=2"},
     {{3, {1}}, {5, {2}}},
     {"СОМ порт 3 уже используется этой программой!"}},
    {"a taken meter address is skipped",
     {"[MainPar]", "0SchAdr0=5", "0SchAdr1=261", "0SchAdr2=6"},
     {{1, {5, 6}}},
     {"Счетчик с адресом 5 уже используется в этом канале!"}},
    {"0ChComPort=0 yields no channel", {"[MainPar]", "0ChComPort=0", "0SchAdr0=9", "1ChComPort=2"}, {}, {}},
    {"a bad first port reads as 1", {"[MainPar]", "0ChComPort=COM3"}, {{1, {1}}}, {}},
    {"a bad later port ends the list",
     {"[MainPar]", "0ChComPort=1", "1ChComPort=x", "2ChComPort=3"},
     {{1, {1}}},
     {}},
    {"a negative port does not end the list",
     {"[MainPar]", "0ChComPort=1", "1ChComPort=-2", "2ChComPort=3"},
     {{1, {1}}, {-2, {}}, {3, {}}},
     {}},
};

class SettingsChannelTree : public TSettingsWindowTest {
 protected:
  /// A fresh window, not yet started, over a settings file of `lines`.
  void NewWindowOver(const QStringList& lines) {
    form_.reset();
    form_ = std::make_unique<TMainForm>();
    MainForm = form_.get();
    WriteIni(lines);
    form_->SetHostedPanels(Hosted());
  }
  std::vector<TExpectedChannel> Channels() {
    std::vector<TExpectedChannel> channels;
    for (const auto& channel : List().Channels) {
      TExpectedChannel c{channel->Driver.GetComPort(), {}};
      for (const auto& meter : channel->Meters) c.meters.push_back(meter->Address);
      channels.push_back(c);
    }
    return channels;
  }
  TChProp Properties(int index) {
    TChProp p;
    List().ReadChannelProperties(List().Channels[static_cast<std::size_t>(index)].get(), p);
    return p;
  }
};

TEST_F(SettingsChannelTree, TheReadingLoopsOnHandMadeFiles) {
  for (const TTreeCase& c : TreeCases) {
    SCOPED_TRACE(c.title);
    Prompts().Clear();
    for (qsizetype i = 0; i < c.warnings.size(); ++i) Prompts().QueueAnswer(TPromptAnswer::Ok);
    NewWindowOver(c.file);
    form_->StartUp();
    EXPECT_EQ(Channels(), c.channels);
    QStringList shown;
    for (const zovtest::TPromptRecord& box : Prompts().Boxes()) {
      EXPECT_EQ(box.caption, "Ошибка");
      shown << box.text;
    }
    EXPECT_EQ(shown, c.warnings);
    // The start-up then selects the first channel, if any.
    EXPECT_EQ(List().CurrentChannel, List().Channels.empty() ? nullptr : List().Channels.front().get());
    Prompts().CheckAllUsed();
  }
}

TEST_F(SettingsChannelTree, AFileThatYieldsNoChannelKeepsTheListEmptyThroughActionsAndTheClose) {
  WriteIni({"[MainPar]", "0ChComPort=0", "0SchAdr0=9"});
  Start();
  ASSERT_TRUE(List().Channels.empty());
  // Shortcuts reach these whatever the tree holds; without a channel each refuses without a box.
  for (const char* action : {"actAddCounter", "actFindCounter", "actDelChannel", "actOpenChannel",
                             "actPropChannel", "actDelCounters", "actDelCounter", "actChangeRequestAdrCounter",
                             "actChangeLevelAccessForAllCounters", "actChangeLevelAccessForNewCounters"}) {
    SCOPED_TRACE(action);
    form_->Action(QLatin1String(action))->trigger();
    EXPECT_TRUE(List().Channels.empty());
  }
  EXPECT_TRUE(Prompts().Records().empty());
  CloseWindow();
  for (const QString& line : SectionLines(WrittenLines(), "MainPar")) {
    const bool channelKey = line.startsWith(QLatin1String("0Ch")) || line.startsWith(QLatin1String("0SchAdr"));
    EXPECT_FALSE(channelKey) << line.toStdString();
  }
}

// The settings step leaves the node of the last meter read selected, with the window's handler run
// for it, as when every meter selected its own node; a channel read last without meters is
// selected itself.
TEST_F(SettingsChannelTree, TheSettingsStepLeavesTheLastNodeReadSelected) {
  struct TCase {
    const char* title;
    QStringList file;
    int channel;
    int meter;  ///< -1: the channel's node
  };
  const TCase cases[] = {
      {"a meter last", {"[MainPar]", "0SchAdr0=3", "0SchAdr1=4", "1ChComPort=2", "1SchAdr0=9", "1SchAdr1=8"}, 1, 1},
      {"a channel without meters last", {"[MainPar]", "0SchAdr0=3", "1ChComPort=2"}, 1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.title);
    NewWindowOver(c.file);
    form_->CreateFrameTable();
    List().TreeView = form_->TreeViewMain;
    form_->LoadSettings();
    TChannelZovSc* channel = List().Channels.at(std::size_t(c.channel)).get();
    const void* expected = c.meter < 0 ? static_cast<const void*>(channel)
                                       : static_cast<const void*>(channel->Meters.at(std::size_t(c.meter)).get());
    EXPECT_EQ(TTreeViewMain::ItemData(form_->TreeViewMain->currentItem()), expected);
    EXPECT_EQ(form_->TreeViewMain->SelectedCount(), 1);
    EXPECT_EQ(List().CurrentChannel, channel);
    EXPECT_EQ(List().CurrentMeter, c.meter < 0 ? nullptr : channel->Meters.at(std::size_t(c.meter)).get());
  }
}

TEST_F(SettingsChannelTree, AMissingFirstPortStillReadsTheFirstChannelsKeys) {
  WriteIni({"[MainPar]", "0ChBoudrate=19200", "0ChType=0", "0SchAdr0=12"});
  Start();
  ASSERT_EQ(Channels(), (std::vector<TExpectedChannel>{{1, {12}}}));
  const TChProp p = Properties(0);
  EXPECT_EQ(p.BaudRate, 19200);
  EXPECT_EQ(p.ChannelType, 0);
  EXPECT_EQ(p.LogLevel, 2);
  EXPECT_EQ(p.AnswerTimeout, 500);
  EXPECT_EQ(p.IpAddress, "192.168.0.1");
}

TEST_F(SettingsChannelTree, ModemCommandsStopAtTheFirstEmptyOne) {
  WriteIni({"[MainPar]", "0ChType=6", "0ChModemCmdCount=3", "0ChModemCmd0=ATZ",
            "0ChModemCmd1=", "0ChModemCmd2=ATDT"});
  Start();
  EXPECT_EQ(Properties(0).ModemCommands, QStringList{"ATZ"});
  CloseWindow();
  const QStringList main = SectionLines(WrittenLines(), "MainPar");
  EXPECT_TRUE(main.contains("0ChModemCmdCount=1"));
  EXPECT_TRUE(main.contains("0ChModemCmd0=ATZ"));
  EXPECT_FALSE(main.contains("0ChModemCmd1=")) << main.join('\n').toStdString();
}

TEST_F(SettingsChannelTree, AnAnswerTimeOutOfZeroIsWrittenBackWithItsKindsDefault) {
  const int defaults[7] = {1500, 1500, 1500, 1500, 10000, 10000, 4000};
  QStringList file{"[MainPar]"};
  for (int kind = 0; kind < 7; ++kind) {
    const QString i = QString::number(kind);
    file << i + "ChComPort=" + QString::number(kind + 1) << i + "ChType=" + i << i + "ChTimeout=0";
  }
  WriteIni(file);
  Start();
  CloseWindow();
  const QStringList main = SectionLines(WrittenLines(), "MainPar");
  for (int kind = 0; kind < 7; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(main.contains(QString::number(kind) + "ChTimeout=" + QString::number(defaults[kind])));
  }
}

/// A channel of every kind, each with modem settings and commands of its own.
std::vector<TChProp> SevenKinds() {
  std::vector<TChProp> channels;
  for (int kind = 0; kind < 7; ++kind) {
    TChProp p;
    p.ComPort = 20 + kind;
    p.ChannelType = kind;
    p.BaudRate = kind % 2 == 0 ? 9600 : 115200;
    p.Parity = kind % 3;
    p.AnswerTimeout = 700 + kind;
    p.RetryCount = 1 + kind;
    p.LogLevel = kind == 3 ? 2 : kind % 3;
    p.IpAddress = QStringLiteral("10.1.1.%1").arg(kind);
    p.IpPort = 6000 + kind;
    p.PhoneNumber = QStringLiteral("+7 900 000-00-0%1").arg(kind);
    p.GsmDataComPort = 40 + kind;
    p.UseGsmDataComPort = kind == 5;
    p.ModemCommands.clear();
    for (int k = 0; k <= kind % 3; ++k) p.ModemCommands << QStringLiteral("AT+K%1=%2").arg(kind).arg(k);
    p.ModemConnectTimeout = 30000 + kind;
    p.ModemDialAttempts = 2 + kind;
    p.GprsCallByPhone = kind % 2 == 1;
    p.MeterConnectTimeout = 50000 + kind;
    p.CanConverterType = kind % 2;
    p.IdleTimeout = 10 * kind;
    channels.push_back(p);
  }
  return channels;
}

TEST_F(SettingsChannelTree, ChannelsOfAllSevenKindsComeBackWithTheirOwnModemSettings) {
  WriteIni({"[MainPar]", "0ChComPort=19", "0SchAdr0=3"});
  Start();
  const std::vector<TChProp> kinds = SevenKinds();
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    ASSERT_NE(List().AddChannel(kinds[kind]), nullptr);
    for (std::size_t m = 0; m <= kind; ++m) List().AddMeter(static_cast<std::uint8_t>(100 + 10 * kind + m));
  }
  // Whichever channel is selected at close, each one is written with its own values.
  List().SelectNodeByData(List().Channels[3].get());
  std::vector<TChProp> before;
  for (int i = 0; i < List().GetChannelCount(); ++i) before.push_back(Properties(i));
  const std::vector<TExpectedChannel> channels = Channels();

  Restart();
  ASSERT_EQ(Channels(), channels);
  for (int i = 0; i < List().GetChannelCount(); ++i) {
    SCOPED_TRACE(i);
    modeltest::ExpectSameChProp(Properties(i), before[static_cast<std::size_t>(i)]);
  }
  // The Ethernet channel has no serial log: level 2 is held and stored as 1.
  EXPECT_EQ(before[1 + 3].LogLevel, 1);
}

// ---- The default log level on a real line. ----

class SettingsChannelLog : public shelltest::TMainFormLineTest {
 protected:
  SettingsChannelLog() { ClearComPortOverrides(); }
};

TEST_F(SettingsChannelLog, AChannelLoggingAtTheDefaultLevelKeepsTheSessionPasswordOutOfBothLogs) {
  const QString password = QStringLiteral("P~w|7{`x");
  emu_.UpdateMeter(shelltest::LineMeter, [&](zovemu::TEmuMeterState& m) {
    const QByteArray latin = password.toLatin1();
    m.passwords[1].assign(latin.begin(), latin.end());
    m.passwords[1].resize(8, 0);
  });
  // The line's device comes from the file's COM map; "ChDebug" is missing, so the default 2 holds.
  WriteBytes(form_->SettingsFileName,
             Cp1251({"[MainPar]", "0ChComPort=" + QString::number(shelltest::LineCom), "0ChType=0",
                     "0ChTimeout=" + QString::number(zovtest::AnswerHangCheckMs), "0SchAdr0=" + QString::number(shelltest::LineMeter), "[ComPortMap]",
                     "COM" + QString::number(shelltest::LineCom) + "=" +
                         QString::fromStdString(line_.SlavePath())}));
  Start();
  TDrvZOVSC* driver = List().GetCurrentDriver();
  ASSERT_NE(driver, nullptr);
  ASSERT_EQ(driver->GetLogLevel(), 2);
  ASSERT_TRUE(List().OpenCurrentChannel());
  ASSERT_EQ(driver->OpenSession(shelltest::LineMeter, 1, password, message_), 0) << message_.toStdString();
  ASSERT_EQ(driver->CloseSession(shelltest::LineMeter, 1, password, message_), 0) << message_.toStdString();
  List().CloseAllChannels();
  zovtest::ExpectLineLogsKeepSecrets(home_.Path(), {password.toLatin1()});
}

}  // namespace

}  // namespace settingschanneltreetest
}  // namespace settingstest
