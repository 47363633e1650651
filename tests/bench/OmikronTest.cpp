// The OMICRON driver against the simulated engine library: the calls of a run in their order, the
// command lines Execute sends or skips and what it makes of the replies, the libraries Prepare
// will and will not load, the connection a second Activate finds, and the driver after Release.

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <string>

#include "OmikronKit.h"
#include "bench/BenchDevices.h"

namespace omikrontest {
namespace {

using ::testing::Test;

TOmikronReply Filled(char c) {
  TOmikronReply reply;
  reply.fill(c);
  return reply;
}

std::string Text(const TOmikronReply& reply) {
  return std::string(reply.data());
}

using Omikron = OmikronFixture;

TEST_F(Omikron, ARunCallsTheEngineInOrderNamingTestSetZeroAndTheEngineLogInTheLogFolder) {
  QString error = QStringLiteral("caller's");
  ASSERT_TRUE(driver_.Prepare(error));
  EXPECT_TRUE(sim_.Record().isEmpty()) << "Prepare only looks names up";
  ASSERT_TRUE(driver_.Activate(error));
  TOmikronReply reply{};
  ASSERT_TRUE(driver_.Execute("out:on", 0, reply));
  EXPECT_EQ(Text(reply), "1;");
  EXPECT_TRUE(driver_.Reset(error));
  EXPECT_TRUE(driver_.SoftReset(error));
  EXPECT_TRUE(driver_.Deactivate(error));
  const QString engineLog = home_.File("Log/cmengine.log");
  EXPECT_EQ(sim_.Record(), (QStringList{"CMVersion(51)", "CMGetEngineHandle()=1", "CMDevScanForNew(1)",
                                        "CMDevGetList(1,0,51)", "CMLogNew(1," + engineLog + ")",
                                        "CMLogSetLevel(1,1)", "CMDevLock(1,0)", "CMExec(1,0,out:on,500)",
                                        "CMDevUnlock(1,0)", "CMFreeEngineHandle(1)"}));
  EXPECT_TRUE(QFileInfo(engineLog).dir().exists()) << "the engine can create its log";
  EXPECT_EQ(error, "caller's") << "the driver never writes the error text";
  EXPECT_EQ(driver_.VersionLine(), "CMC: версия библиотеки: 2.0.0 (CMC simulator)");
  EXPECT_EQ(sim_("held?"), "handles 0 lock 0");
  EXPECT_FALSE(driver_.HoldsLibrary());
}

TEST_F(Omikron, BlankAndCommentLinesAreDoneWithoutTheEngineAndLeaveTheReplyAlone) {
  Connect();
  for (const char* line : {"", "   ", ";x", "#x", "   ;", "  # note"}) {
    TOmikronReply reply = Filled('x');
    EXPECT_TRUE(driver_.Execute(line, 0, reply)) << '"' << line << '"';
    EXPECT_EQ(reply, Filled('x')) << '"' << line << '"';
  }
  EXPECT_TRUE(sim_.Record().isEmpty());
}

TEST_F(Omikron, TheStepStatusReplyDecidesTheResult) {
  struct TCase {
    const char* reply;  // nullptr: the simulator's own answer for the step set
    int step;
    int execResult;
    bool result;
  };
  const TCase cases[] = {
      {nullptr, 0, -1, true},
      {nullptr, 2, -1, false},
      {"1,0;", 0, -1, true},
      {"1,2;", 0, -1, false},
      {"1;", 0, -1, true},        // no second number
      {"", 0, -1, true},          // nothing to read
      {" 1,  3;", 0, -1, false},  // blanks before each number
      {"1;3;", 0, -1, false},     // any one character between
      {" 1 , 3;", 0, -1, true},   // the blank is that character: ',' is no number
      {"1, -0;", 0, -1, true},
      {"1,4294967296;", 0, -1, false},  // beyond 32 bits is not 0
      {"1,00000000000000000000;", 0, -1, true},
      {"x,2;", 0, -1, true},  // no first number
      {"1,0;", 0, 0, false},  // the engine's failure stays a failure
  };
  Connect();
  for (const TCase& c : cases) {
    sim_("step " + std::to_string(c.step));
    if (c.reply) sim_(std::string("next-reply ") + c.reply);
    if (c.execResult >= 0) sim_("exec-result " + std::to_string(c.execResult));
    TOmikronReply reply{};
    EXPECT_EQ(driver_.Execute("seq:status?(step)", 7, reply), c.result) << (c.reply ? c.reply : "step");
  }
}

TEST_F(Omikron, LeadingBlanksAreSentAndDefeatTheStatusInspection) {
  Connect();
  sim_("exec-result 1");
  sim_("next-reply 1,2;");
  TOmikronReply reply{};
  EXPECT_TRUE(driver_.Execute("  seq:status?(step)", 0, reply));
  EXPECT_EQ(sim_.Record(), QStringList{"CMExec(1,0,  seq:status?(step),500)"});
  EXPECT_EQ(Text(reply), "1,2;");
}

TEST_F(Omikron, TheReplyArrivesWholeWithNulsUpToTheLastByte) {
  Connect();
  for (const std::size_t length : {std::size_t{500}, std::size_t{3}, std::size_t{0}}) {
    const std::string text(length, 'r');
    sim_("next-reply " + text);
    TOmikronReply reply = Filled('x');
    EXPECT_TRUE(driver_.Execute("out:on", 0, reply));
    EXPECT_EQ(std::string(reply.data(), length), text);
    EXPECT_TRUE(std::all_of(reply.begin() + static_cast<std::ptrdiff_t>(length), reply.end(), [](char c) {
      return c == '\0';
    })) << length;
  }
}

TEST_F(Omikron, AnEngineResultAboveThePassesMadeSendsTheLineAgain) {
  struct TCase {
    int forced;
    int calls;
    bool result;
  };
  Connect();
  for (const TCase c : {TCase{0, 1, false}, TCase{1, 1, true}, TCase{2, 2, true}, TCase{3, 2, true}}) {
    sim_("record-clear");
    sim_("exec-result " + std::to_string(c.forced));
    TOmikronReply reply{};
    EXPECT_EQ(driver_.Execute("out:on", 0, reply), c.result) << c.forced;
    EXPECT_EQ(sim_.Record(), QStringList(c.calls, "CMExec(1,0,out:on,500)")) << c.forced;
  }
}

// An engine that keeps asking for a line gets it a bounded number of times, and the line fails; one
// that stops asking within the bound keeps its result.
class OmikronAskingEngine : public OmikronFixture {
 protected:
  OmikronAskingEngine() : OmikronFixture(FaultySimulatorPath) {}
};

TEST_F(OmikronAskingEngine, ALineAskedForWithoutEndIsSentAtMostTheBoundAndFails) {
  struct TCase {
    std::int32_t forced;
    bool result;
    qsizetype calls;
  };
  const std::int32_t bound = TOmikron::MaxExecutePasses;
  Connect();
  for (const TCase c : {TCase{200000, false, bound}, TCase{bound + 1, false, bound}, TCase{bound, true, bound}}) {
    sim_("reset");
    sim_("result-for sys:status?(1) " + std::to_string(c.forced));
    ASSERT_NO_FATAL_FAILURE(Connect());
    TOmikronReply reply{};
    EXPECT_EQ(driver_.Execute("sys:status?(1)", 0, reply), c.result) << c.forced;
    EXPECT_EQ(sim_.Record().count(QStringLiteral("CMExec(1,0,sys:status?(1),500)")), c.calls) << c.forced;
  }
  EXPECT_TRUE(DriverLogText().contains(QStringLiteral("sys:status?(1)"))) << DriverLogText().toStdString();
}

TEST_F(Omikron, PrepareOpensOnlyAnAbsolutePathToARegularFile) {
  struct TCase {
    QString path;
    const char* cause;
  };
  ASSERT_TRUE(QDir().mkpath(home_.File("folder.so")));
  const TCase cases[] = {
      {QString(), "библиотека не задана"},
      {QStringLiteral("libzov-cmc-simulator.so"), "путь к библиотеке не абсолютный"},
      {QStringLiteral("./libzov-cmc-simulator.so"), "путь к библиотеке не абсолютный"},
      {home_.File("missing.so"), "файл библиотеки не найден"},
      {home_.File("folder.so"), "не указывает на обычный файл"},
  };
  for (const TCase& c : cases) {
    cmengine::SetLibraryPath(c.path);
    QString error;
    EXPECT_FALSE(driver_.Prepare(error)) << c.path.toStdString();
    EXPECT_FALSE(driver_.HoldsLibrary());
    EXPECT_FALSE(driver_.EntryPointsLoaded());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(DriverLogText().contains(QString::fromUtf8(c.cause))) << c.cause;
    EXPECT_FALSE(driver_.Activate(error));
    TOmikronReply reply = Filled('x');
    EXPECT_FALSE(driver_.Execute("out:on", 0, reply));
    EXPECT_EQ(reply, Filled('x'));
  }
  EXPECT_TRUE(sim_.Record().isEmpty());
}

TEST_F(Omikron, LibrariesNamedAsTheVendorsBesideTheProgramOrInTheCurrentFolderAreNeverLoaded) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(home_.Path()));
  const QStringList planted = {home_.File("CMEngW32.dll"), home_.File("libCMEngW32.so")};
  for (const QString& name : planted) ASSERT_TRUE(QFile::copy(SimulatorPath, name));
  for (const QString& setting :
       {QString(), QStringLiteral("CMEngW32.dll"), QStringLiteral("libCMEngW32.so")}) {
    cmengine::SetLibraryPath(setting);
    QString error;
    EXPECT_FALSE(driver_.Prepare(error)) << setting.toStdString();
    EXPECT_FALSE(driver_.HoldsLibrary());
    for (const QString& name : planted) EXPECT_FALSE(IsLoaded(name)) << name.toStdString();
  }
  QDir::setCurrent(previous);
}

TEST_F(Omikron, ALibraryWithoutOneEntryPointStaysLoadedUntilReleaseAndIsNeverCalled) {
  ASSERT_FALSE(IsLoaded(NoDebugSimulatorPath));
  cmengine::SetLibraryPath(NoDebugSimulatorPath);
  QString error;
  EXPECT_FALSE(driver_.Prepare(error));
  EXPECT_TRUE(driver_.HoldsLibrary());
  EXPECT_TRUE(IsLoaded(NoDebugSimulatorPath));
  EXPECT_TRUE(DriverLogText().contains("CMSetDebug"));
  {
    TSimulatorControl noDebug(NoDebugSimulatorPath, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(noDebug.Usable());
    EXPECT_FALSE(driver_.Activate(error));
    EXPECT_TRUE(noDebug.Record().isEmpty());
  }
  driver_.Release();
  EXPECT_FALSE(IsLoaded(NoDebugSimulatorPath));
}

TEST_F(Omikron, AFailedLookUpForgetsTheEntryPointsOfTheLibraryBefore) {
  Connect();
  driver_.Release();
  // CMVersion comes after CMSetDebug in the look-up: a partial look-up would leave it pointing
  // into the library let go, here the full simulator that the kit keeps loaded.
  cmengine::SetLibraryPath(NoDebugSimulatorPath);
  QString error;
  EXPECT_FALSE(driver_.Prepare(error));
  EXPECT_FALSE(driver_.Activate(error));
  TOmikronReply reply{};
  EXPECT_FALSE(driver_.Execute("out:on", 0, reply));
  EXPECT_EQ(sim_.Record(), (QStringList{"CMDevUnlock(1,0)", "CMFreeEngineHandle(1)"}));
}

TEST_F(Omikron, ActivateStopsAtAnEmptyVersionOrDeviceListAndStartsTheEngineLogOnlyForADeliveredList) {
  struct TCase {
    const char* setup;
    bool result;
    bool connected;
    QStringList calls;
  };
  const QString engineLog = home_.File("Log/cmengine.log");
  const TCase cases[] = {
      {"version", false, false, {"CMVersion(51)"}},
      {"list-result 0",
       true,
       true,
       {"CMVersion(51)", "CMGetEngineHandle()=1", "CMDevScanForNew(1)", "CMDevGetList(1,0,51)",
        "CMDevLock(1,0)"}},
      {"devices",
       false,
       true,
       {"CMVersion(51)", "CMGetEngineHandle()=1", "CMDevScanForNew(1)", "CMDevGetList(1,0,51)",
        "CMLogNew(1," + engineLog + ")", "CMLogSetLevel(1,1)"}},
  };
  for (const TCase& c : cases) {
    sim_("reset");
    sim_(c.setup);
    QString error;
    ASSERT_TRUE(driver_.Prepare(error));
    EXPECT_EQ(driver_.Activate(error), c.result) << c.setup;
    EXPECT_EQ(driver_.Connected(), c.connected) << c.setup;
    EXPECT_TRUE(driver_.HoldsLibrary()) << c.setup << ": no Release on the way";
    EXPECT_EQ(sim_.Record(), c.calls) << c.setup;
    sim_("record-clear");
    driver_.Release();
    const QStringList ending =
        c.connected ? QStringList{"CMDevUnlock(1,0)", "CMFreeEngineHandle(1)"} : QStringList{};
    EXPECT_EQ(sim_.Record(), ending) << c.setup;
  }
  sim_("reset");
  sim_("version");
  QString error;
  ASSERT_TRUE(driver_.Prepare(error));
  driver_.Activate(error);
  EXPECT_EQ(driver_.VersionLine(), "CMC: версия библиотеки: 0.0.0.0");
  EXPECT_TRUE(DriverLogText().contains("пустую версию"));
}

TEST_F(Omikron, AVersionFillingTheWholeBufferReadsAsFiftyOneCharacters) {
  const std::string version(51, 'v');
  sim_("version " + version + "tail");
  Connect();
  EXPECT_EQ(driver_.VersionLine(), "CMC: версия библиотеки: " + QString::fromStdString(version));
}

TEST_F(Omikron, ASecondActivateEndsTheFirstSessionSoTheNewHandleHoldsTheLock) {
  Connect();
  QString error;
  ASSERT_TRUE(driver_.Activate(error));
  const QStringList calls = sim_.Record();
  ASSERT_GE(calls.size(), 3);
  EXPECT_EQ(calls.mid(0, 3), (QStringList{"CMDevUnlock(1,0)", "CMFreeEngineHandle(1)", "CMVersion(51)"}));
  EXPECT_EQ(calls.back(), "CMDevLock(2,0)");
  EXPECT_EQ(sim_("held?"), "handles 1 lock 2");
  TOmikronReply reply{};
  EXPECT_TRUE(driver_.Execute("out:on", 0, reply)) << Text(reply);
}

TEST_F(Omikron, ReleaseEndsTheConnectionOnceAndTheDriverThenRefusesCommands) {
  Connect();
  driver_.Release();
  driver_.Release();
  EXPECT_EQ(sim_.Record(), (QStringList{"CMDevUnlock(1,0)", "CMFreeEngineHandle(1)"}));
  sim_("record-clear");
  QString error;
  EXPECT_TRUE(driver_.Deactivate(error));
  TOmikronReply reply = Filled('x');
  EXPECT_FALSE(driver_.Execute("out:on", 0, reply));
  EXPECT_EQ(reply, Filled('x'));
  EXPECT_TRUE(sim_.Record().isEmpty());
  EXPECT_FALSE(driver_.EntryPointsLoaded());
}

TEST_F(Omikron, RepeatedRunsTakeNoFurtherReferenceAndReleaseLetsTheLibraryGo) {
  // The kit holds the full simulator; the build without CMSetDebug shows the references alone.
  cmengine::SetLibraryPath(NoDebugSimulatorPath);
  QString error;
  for (int run = 0; run < 3; ++run) EXPECT_FALSE(driver_.Prepare(error));
  driver_.Release();
  EXPECT_FALSE(IsLoaded(NoDebugSimulatorPath));
}

TEST(OmikronBench, TheBenchFactoryMakesTheOmikronDriver) {
  const auto bench = MakeProgramBench(TBenchKind::Omikron);
  EXPECT_NE(BenchAs<TOmikron>(bench.get()), nullptr);
}

}  // namespace
}  // namespace omikrontest
