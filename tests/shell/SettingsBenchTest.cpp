// The test-bench sections "CU6804", "CUManage", "CU" and "CU7009": defaults, the bench type rules
// on hand-made fixtures, the current bench device, and a round trip of every bench setting.
#include <gtest/gtest.h>

#include <QStringList>
#include <array>
#include <functional>
#include <ostream>

#include "SettingsFileKit.h"
#include "model/Allchannels.h"
#include "platform/DateTime.h"
#include "platform/RadioGroupChoice.h"
#include "platform/Win1251.h"
#include "shell/SettingsBench.h"
#include "support/TestEnvironment.h"

namespace settingsbenchtest {

namespace {

using settingstest::FileWith;

/// The bench form as the settings file sees it: the bench type keeps the radio group's rules, and
/// the test list, when the test gives one, builds the mask at close.
class TBenchDouble final : public TBenchSettingsHolder {
 public:
  TBenchDouble() {
    Settings.BeginCertDate = EncodeDate(1970, 1, 1);
    Settings.EndCertDate = EncodeDate(1970, 1, 1);
    Type.OnClick = [this] { ++Choices; };
  }

  TBenchFormSettings BenchFormSettings() const override { return Settings; }
  void SetBenchFormSettings(const TBenchFormSettings& settings) override { Settings = settings; }
  int BenchType() const override { return Type.ItemIndex(); }
  void ChooseBenchType(int type) override { Type.SetItemIndex(type); }
  bool NoBench() const override { return NoBenchFlag; }
  void SetNoBench(bool noBench) override { NoBenchFlag = noBench; }
  QString BuildTestMaskText() override {
    if (!TestListTicks.isNull()) Settings.TestMaskText = TestListTicks;
    return Settings.TestMaskText;
  }

  TRadioGroupChoice Type{{"Без установки", "ЦУ6804М", "ЦУ7009", "Омикрон"}, 0};
  TBenchFormSettings Settings;
  bool NoBenchFlag = false;
  int Choices = 0;
  /// The ticks of the test list at close; null while the form has no test list.
  QString TestListTicks;
};

/// Every read step in the loader's order (the steps of other owners do nothing here).
void LoadAll(const TSettingsFile& file, TBenchDouble& bench, TAllChannelsZovSc* channels) {
  for (TSettingsReadStep step : {TSettingsReadStep::VklReport, TSettingsReadStep::BenchSections,
                                 TSettingsReadStep::NoBenchFlag, TSettingsReadStep::CU7009AndBenchDevice})
    ReadBenchSettings(step, file, bench, channels);
}

/// Every write step in the writer's order.
TSettingsFile SaveAll(TBenchDouble& bench) {
  TSettingsFile file = TSettingsFile::Fresh(QStringLiteral("unused.ini"));
  for (TSettingsWriteStep step :
       {TSettingsWriteStep::BenchSections, TSettingsWriteStep::VklReport, TSettingsWriteStep::BenchCU})
    WriteBenchSettings(step, file, bench);
  return file;
}

/// The bench device of a type, as the channel list names them: 0 and 1 the ЦУ6804М, 2 the ЦУ7009,
/// 3 the OMICRON test set.
TCUManage* DeviceOfType(const TAllChannelsZovSc& channels, int type) {
  const std::array<TCUManage*, 4> devices = {channels.CUState.get(), channels.CUState.get(),
                                             channels.CU7009.get(), channels.Omikron.get()};
  return type >= 0 && type < 4 ? devices[static_cast<std::size_t>(type)] : nullptr;
}

}  // namespace

}  // namespace settingsbenchtest

// At global scope beside the settings record, where gtest looks for its printer.
static void PrintTo(const TBenchFormSettings& s, std::ostream* os) {
  *os << "{ports " << s.ComSpinEdit << "/" << s.ComCU7008 << ", speeds " << s.FSpeedCh_CU7006 << "/"
      << s.FSpeedCh_CU7008 << ", new " << s.FNewCU7006 << ", log " << s.CUDebugCheckBox << ", number '"
      << s.CUNumber.toStdString() << "', cert '" << s.CertNumber.toStdString() << "' " << s.BeginCertDate
      << ".." << s.EndCertDate << ", mode " << s.WorkMode << ", mask '" << s.TestMaskText.toStdString() << "'}";
}

namespace settingsbenchtest {

TEST(SettingsBench, NoFileGivesBenchType0AndTheDefaultsAndTheCloseWritesThem) {
  TAllChannelsZovSc channels;
  channels.ActiveBench = nullptr;
  TBenchDouble bench;
  LoadAll(TSettingsFile::Fresh(QStringLiteral("missing.ini")), bench, &channels);

  EXPECT_EQ(bench.BenchType(), 0);
  EXPECT_TRUE(bench.NoBench());
  EXPECT_EQ(channels.ActiveBench, channels.CUState.get());
  TBenchFormSettings expected;
  expected.ComSpinEdit = 1;
  expected.ComCU7008 = 1;
  // Both speed lists on "2400", not the form's designed "9600".
  expected.FSpeedCh_CU7006 = 0;
  expected.FSpeedCh_CU7008 = 0;
  expected.WorkMode = 1;
  // Missing "CU" keys leave the form's designed values.
  expected.BeginCertDate = EncodeDate(1970, 1, 1);
  expected.EndCertDate = EncodeDate(1970, 1, 1);
  EXPECT_EQ(bench.Settings, expected);

  const QString written = DecodeWin1251(SaveAll(bench).Bytes());
  EXPECT_EQ(written,
            "[CU6804]\r\nDebug=0\r\nComPort=1\r\n\r\n"
            "[CUManage]\r\nTypeCU=0\r\nWorkMode=1\r\nStrMaskOp=\r\n\r\n"
            "[CU7009]\r\nComPortCU7006=1\r\nComPortCU7008=1\r\nComSpeedCU7006=0\r\nComSpeedCU7008="
            "0\r\nNewCU7006=0\r\n\r\n"
            "[CU]\r\nNameID=0\r\nSerNum=\r\nCertNum=\r\nBeginCertDate=01.01.1970\r\nEndCertDate=01.01."
            "1970\r\n\r\n");
}

struct TTypeCase {
  const char* Name;
  QStringList Lines;
  int Type;
  bool NoBench;
  /// What the close writes under "TypeCU" and "NameID".
  int Written;
};

static void PrintTo(const TTypeCase& value, std::ostream* os) {
  *os << value.Name;
}

class SettingsBenchType : public ::testing::TestWithParam<TTypeCase> {};

TEST_P(SettingsBenchType, ChoosesTheBenchAndItsDevice) {
  zovtest::TFreshHome home;
  TAllChannelsZovSc channels;
  channels.ActiveBench = nullptr;
  TBenchDouble bench;
  LoadAll(FileWith(home, GetParam().Lines), bench, &channels);

  EXPECT_EQ(bench.BenchType(), GetParam().Type);
  EXPECT_EQ(bench.NoBench(), GetParam().NoBench);
  EXPECT_EQ(channels.ActiveBench, DeviceOfType(channels, GetParam().Type));
  // With nothing chosen there is no bench device; the Cancel of a progress run must not need one.
  if (channels.ActiveBench == nullptr) channels.OnProgressCancel();

  const TSettingsFile written = SaveAll(bench);
  EXPECT_EQ(written.ReadString("CUManage", "TypeCU", {}), QString::number(GetParam().Written));
  EXPECT_EQ(written.ReadString("CU", "NameID", {}), QString::number(GetParam().Written));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SettingsBenchType,
    ::testing::Values(
        TTypeCase{"TypeCUAlone", {"[CUManage]", "TypeCU=2"}, 2, false, 2},
        TTypeCase{"NameIDWinsOverTypeCU", {"[CUManage]", "TypeCU=2", "[CU]", "NameID=3"}, 3, false, 3},
        TTypeCase{"NameIDZeroWinsToo", {"[CUManage]", "TypeCU=2", "[CU]", "NameID=0"}, 0, true, 0},
        TTypeCase{"NameIDAlone", {"[CU]", "NameID=1"}, 1, false, 1},
        TTypeCase{"AboveTheLastItemChoosesTheLast", {"[CUManage]", "TypeCU=7"}, 3, false, 3},
        TTypeCase{"NegativeChoosesNothing", {"[CUManage]", "TypeCU=-5"}, -1, false, -1},
        TTypeCase{"NegativeAfterABenchChoosesNothing", {"[CUManage]", "TypeCU=2", "[CU]", "NameID=-1"}, -1,
                  false, -1},
        TTypeCase{"Hexadecimal", {"[CUManage]", "TypeCU=$2"}, 2, false, 2},
        TTypeCase{"NotANumber", {"[CUManage]", "TypeCU=ЦУ7009"}, 0, true, 0}),
    [](const ::testing::TestParamInfo<TTypeCase>& info) { return std::string(info.param.Name); });

TEST(SettingsBench, TheChoiceRunsTheFormsHandlingOnlyForANewItem) {
  zovtest::TFreshHome home;
  TBenchDouble bench;
  LoadAll(FileWith(home, {"[CUManage]", "TypeCU=2", "[CU]", "NameID=2"}), bench, nullptr);
  EXPECT_EQ(bench.Choices, 1);
}

TEST(SettingsBench, TheCU7009PortOverridesTheCU6804PortWithItsOwnDefault) {
  zovtest::TFreshHome home;
  TBenchDouble alone;
  LoadAll(FileWith(home, {"[CU6804]", "ComPort=5"}), alone, nullptr);
  EXPECT_EQ(alone.Settings.ComSpinEdit, 1);

  TBenchDouble both;
  LoadAll(FileWith(home, {"[CU6804]", "ComPort=5", "[CU7009]", "ComPortCU7006=7"}), both, nullptr);
  EXPECT_EQ(both.Settings.ComSpinEdit, 7);
}

TEST(SettingsBench, CertificateKeysThatAreMissingOrDoNotConvertKeepTheFormsValues) {
  zovtest::TFreshHome home;
  TBenchDouble bench;
  bench.Settings.CUNumber = QStringLiteral("У-17");
  bench.Settings.BeginCertDate = EncodeDate(2015, 6, 1);
  LoadAll(FileWith(home, {"[CU]", "CertNum=", "BeginCertDate=31.02.2020", "EndCertDate=01.01.2030"}), bench,
          nullptr);
  EXPECT_EQ(bench.Settings.CUNumber, QStringLiteral("У-17"));
  EXPECT_EQ(bench.Settings.CertNumber, QString());
  EXPECT_EQ(bench.Settings.BeginCertDate, EncodeDate(2015, 6, 1));
  // Outside the date edits' typing range, and kept.
  EXPECT_EQ(bench.Settings.EndCertDate, EncodeDate(2030, 1, 1));
}

TEST(SettingsBench, EveryBenchSettingComesBackAndASecondRoundTripIsByteIdentical) {
  zovtest::TFreshHome home;
  TBenchDouble bench;
  bench.ChooseBenchType(2);
  bench.Settings.ComSpinEdit = 12;
  bench.Settings.ComCU7008 = 300;  // outside 1..255: the file keeps what the form holds
  bench.Settings.FSpeedCh_CU7006 = 1;
  bench.Settings.FSpeedCh_CU7008 = 0;
  bench.Settings.FNewCU7006 = true;
  bench.Settings.CUDebugCheckBox = true;
  bench.Settings.CUNumber = QStringLiteral("ЦУ-0042");
  bench.Settings.CertNumber = QStringLiteral("№ 15/2021");
  bench.Settings.BeginCertDate = EncodeDate(2021, 3, 15);
  bench.Settings.EndCertDate = EncodeDate(2022, 3, 14);
  bench.Settings.WorkMode = 5;  // unknown modes are kept until a run sets the mode
  bench.TestListTicks = QStringLiteral("1010000000000001");

  const TSettingsFile first = SaveAll(bench);
  const TSettingsFile reloaded = settingstest::FileWithBytes(home, first.Bytes());
  ASSERT_FALSE(HasFailure());

  TAllChannelsZovSc channels;
  channels.ActiveBench = nullptr;
  TBenchDouble reread;
  LoadAll(reloaded, reread, &channels);
  EXPECT_EQ(reread.BenchType(), 2);
  EXPECT_FALSE(reread.NoBench());
  EXPECT_EQ(channels.ActiveBench, channels.CU7009.get());
  TBenchFormSettings expected = bench.Settings;
  expected.TestMaskText = QStringLiteral("1010000000000001");
  EXPECT_EQ(reread.Settings, expected);
  EXPECT_EQ(first.ReadString("CU6804", "ComPort", {}), first.ReadString("CU7009", "ComPortCU7006", {}));

  EXPECT_EQ(SaveAll(reread).Bytes(), first.Bytes());
}

TEST(SettingsBench, WithoutATestListTheLoadedMaskIsWrittenBack) {
  zovtest::TFreshHome home;
  TBenchDouble bench;
  LoadAll(FileWith(home, {"[CUManage]", "WorkMode=0", "StrMaskOp=101"}), bench, nullptr);
  EXPECT_EQ(bench.Settings.WorkMode, 0);
  EXPECT_EQ(SaveAll(bench).ReadString("CUManage", "StrMaskOp", {}), "101");
}

}  // namespace settingsbenchtest
