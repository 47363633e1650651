// The main window's settings passes: what a start without a file gives and writes, the golden
// round trip, the window's place, the report choices, the values of other forms, the sections of
// other owners at their places and the file that is not replaced when the start failed.

#include <QDir>
#include <QSplitter>

#include "SettingsKit.h"
#include "model/Baseschzovsc.h"
#include "platform/ComPortMap.h"
#include "platform/DateTime.h"

namespace settingstest {
namespace settingswindowtest {

namespace {

QString Fixture(const QString& name) {
  return QStringLiteral(ZOV_TEST_DATA "/settings/") + name;
}

/// The same without the commissioning record.
const QStringList DefaultMainLines = {
    "[MainPar]",
    "WindowState=2",
    "Top=0",
    "Left=0",
    "Height=768",
    "Width=1024",
    "TreeViewWidth=200",
    "SaveInitialDir=",
    "OpenInitialDir=",
    "ShemaInitialDir=",
    "UseOldAlgProg=0",
    "VisibleTestInterfaceForArh=0",
    "VisibleTestInterfaceForTekData=0",
    "ParamTITDataFile=",
    "CtlgSavePoverQ48=",
    "CtlgSavePoverQ56=",
    "CtlgSavePoverQ64=",
    "CtlgSavePoverQRVN=",
    "CtlgSavePoverQ92=",
    "CtlgSaveNastrQ48=",
    "CtlgSaveNastrQ56=",
    "CtlgSaveNastrQ64=",
    "CtlgSaveNastrQRVN=",
    "CtlgSaveNastrQ92=",
    "ALLChBoudrate=9600",
    "0ChComPort=1",
    "0ChDebug=2",
    "0ChRetryCount=3",
    "0ChBoudrate=9600",
    "0ChParity=0",
    "0ChType=1",
    "0ChTimeout=500",
    "0ChIPAdr=192.168.0.1",
    "0ChIPPort=5050",
    "0ChPhoneNumber=",
    "0ComPortNumGSMData=1",
    "0UseGSMDataCOMPort=0",
    "0ChTaModemConnect=60000",
    "0ChRepCountModemConnect=1",
    "0ChTaWaitConnectSch=60000",
    "0ChGPRSByPhone=1",
    "0ChTypeCAN=1",
    "0TimeOutCh=0",
    "0ChModemCmdCount=0",
    "0SchAdr0=1",
    "",
    "[MainQueryPar]",
    "Tune=1",
    "TekData=1",
    "QTarif=0",
    "QPowerComm=1",
    "runExcel=1",
    "QPowerTech=0",
    "ReportPath=",
    "StrMaskEnTrf=000000001",
    "StrMaskEventArh=",
    "IdxInterval=3",
    "",
    "[PowerEnergeForReport]",
    "VisiblePowerEnergyTable=0",
    "",
    "[LdSchPrm]",
    "TripQ48=",
    "TripQ56=",
    "TripQ64=",
    "TripQ92=",
    "BlokSizQ48=0",
    "BlokSizQ56=0",
    "BlokSizQ64=0",
    "BlokSizQ92=0",
    "Delay=0",
    "",
    "[VariabilisParametris]",
    "EvacuareProt=0",
    "",
    "[InterConnectParam]",
    "Enbl=0",
    "SrvHost=",
    "SrvLog=",
    "SrvPswd=",
    "ProxHost=",
    "ProxLog=",
    "ProxPswd=",
    "Proxport=0",
    "SrvCtlg=",
    "",
    "[GroupOperParam]",
    "DefaultFileLog=",
    "LoadPOParametrGSMFileName=",
    "LoadPOParametrGSMLenSeg=0",
    "LoadPOParametrFileName=",
    "LoadPOParametrLenSeg=0",
    "",
    "[BaseImplementation]",
    "BaseImplementation_Q92_FileName=\\Implementation\\implementation_Q92.csv",
    ""};

/// The lines a start without a settings file writes at close.
QStringList DefaultLines() {
  QStringList lines = DefaultMainLines;
  const qsizetype power = lines.indexOf("[PowerEnergeForReport]");
  const QStringList record = IconvLines(Fixture("vkl_report_defaults.txt"));
  lines.insert(power, QString());
  for (qsizetype i = record.size() - 1; i >= 0; --i) lines.insert(power, record[i]);
  lines.insert(power, "[VklReport]");
  return lines;
}

using SettingsWindow = TSettingsWindowTest;

TEST_F(SettingsWindow, AStartWithoutAFileRunsOnTheDefaultsAndWritesThemAtClose) {
  ASSERT_FALSE(QFileInfo::exists(IniPath()));
  Start();
  EXPECT_TRUE(form_->isMaximized());
  EXPECT_EQ(form_->normalGeometry(), QRect(0, 0, 1024, 768));
  EXPECT_EQ(form_->Splitter1->sizes().front(), 200);
  ASSERT_EQ(List().GetChannelCount(), 1);
  TChProp channel;
  List().ReadChannelProperties(List().Channels[0].get(), channel);
  EXPECT_EQ(channel.ComPort, 1);
  EXPECT_EQ(channel.ChannelType, 1);
  EXPECT_EQ(channel.AnswerTimeout, 500);
  EXPECT_EQ(channel.LogLevel, 2);
  ASSERT_EQ(List().Channels[0]->GetMeterCount(), 1);
  EXPECT_EQ(List().Channels[0]->Meters[0]->Address, 1);
  EXPECT_EQ(form_->ALLChBoudrate, 9600);
  EXPECT_EQ(form_->BaseImplementation.BaseImplementation_Q92_FileName,
            "\\Implementation\\implementation_Q92.csv");
  EXPECT_EQ(GetServicePassword(), QLatin1String(DefaultServicePassword));
  EXPECT_EQ(TechnologicalCode(), QLatin1String(DefaultTechnologicalCode));
  EXPECT_EQ(ReprogrammingCode(), QLatin1String(DefaultReprogrammingCode));

  CloseWindow();
  EXPECT_EQ(WrittenLines(), DefaultLines());
  EXPECT_EQ(QFileInfo(IniPath()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SettingsWindow, TheGoldenRoundTripIsStableFromTheSecondRoundOn) {
  ASSERT_TRUE(QFile::copy(Fixture("full.ini"), IniPath()));
  Start();
  EXPECT_TRUE(form_->UseOldAlgProg);
  EXPECT_EQ(form_->EvacuareProt, 123);
  EXPECT_EQ(form_->GroupOper.LoadPOParametr.LenSeg, 1) << "65537 keeps its low 16 bits";
  EXPECT_EQ(form_->GroupOper.LoadPOParametrGSM.LenSeg, 1024);
  EXPECT_EQ(form_->LoadSchPOPrm.BlokSizQ64, 512);
  EXPECT_EQ(form_->IntConnect.SrvLog, "пользователь");
  EXPECT_EQ(form_->OpenSchDataDialog.InitialDir, "D:\\Отчёты");
  EXPECT_EQ(form_->ReportsOpenDialog.InitialDir, "D:\\Отчёты");
  EXPECT_EQ(ComPortDevicePath(3), "/dev/ttyUSB0");
  EXPECT_EQ(ComPortDevicePath(4), "/dev/ttyACM1");
  EXPECT_EQ(GetServicePassword(), "svc12345");
  EXPECT_EQ(TechnologicalCode(), "{00000000-1111-2222-3333-444444444444}");
  EXPECT_EQ(ReprogrammingCode(), QLatin1String(DefaultReprogrammingCode));
  EXPECT_EQ(form_->RepVklEditData.Doer, "ООО «Монтаж»\r\nг. Тверь, ул. Мира, 1");
  EXPECT_EQ(form_->RepVklEditData.Conclusion, "Соответствует.\r\n\r\nЗамечаний нет.");
  EXPECT_EQ(form_->RepVklEditData.TestProtocol, "") << "present and empty";
  EXPECT_EQ(form_->RepVklEditData.DtMeasure, EncodeDateTime(2021, 4, 3, 9, 5, 0, 0));
  EXPECT_TRUE(form_->RepVklEditData.MapResist);
  CloseWindow();
  const QByteArray golden = ReadBytes(Fixture("full_golden.ini"));
  EXPECT_EQ(ReadBytes(IniPath()), golden) << ReadBytes(IniPath()).toStdString();

  Restart();
  CloseWindow();
  EXPECT_EQ(ReadBytes(IniPath()), golden);
}

TEST_F(SettingsWindow, TheNormalBoundsComeBackAndTheWindowIsMaximisedAgain) {
  WriteIni(
      {"[MainPar]", "WindowState=0", "Top=40", "Left=30", "Height=450", "Width=720", "TreeViewWidth=150"});
  Start();
  EXPECT_FALSE(form_->isMaximized());
  EXPECT_EQ(form_->geometry(), QRect(30, 40, 720, 450));
  EXPECT_EQ(form_->Splitter1->sizes().front(), 150);
  form_->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->isMaximized(); }));
  Restart();
  EXPECT_TRUE(form_->isMaximized());
  EXPECT_EQ(form_->normalGeometry(), QRect(30, 40, 720, 450));
  EXPECT_EQ(form_->Splitter1->sizes().front(), 150);
  CloseWindow();
  const QStringList main = SectionLines(WrittenLines(), "MainPar");
  EXPECT_EQ(main.mid(0, 6), (QStringList{"WindowState=2", "Top=40", "Left=30", "Height=450", "Width=720",
                                         "TreeViewWidth=150"}));
}

TEST_F(SettingsWindow, AStoredMinimisedStateGivesANormalWindow) {
  WriteIni({"[MainPar]", "WindowState=1", "Top=10", "Left=10", "Height=300", "Width=400"});
  Start();
  EXPECT_FALSE(form_->isMinimized());
  EXPECT_FALSE(form_->isMaximized());
  CloseWindow();
  EXPECT_TRUE(SectionLines(WrittenLines(), "MainPar").startsWith("WindowState=0"));
}

// ---- The report choices and the values of other forms. ----

class TReportQueryDouble final : public TReportQuerySettings {
 public:
  void SetRememberedChoices(const TReportQueryChoices& choices) override { Set = choices, ++Sets; }
  TReportQueryChoices RememberedChoices() override { return Get; }
  TReportQueryChoices Set;
  TReportQueryChoices Get;
  int Sets = 0;
};

TEST_F(SettingsWindow, TheReportMasksAreKeptWhenTheDialogIsNotThere) {
  WriteIni({"[MainQueryPar]", "StrMaskEnTrf=010000001", "StrMaskEventArh=110", "IdxInterval=0x2"});
  Start();
  CloseWindow();
  const QStringList query = SectionLines(WrittenLines(), "MainQueryPar");
  EXPECT_TRUE(query.contains("StrMaskEnTrf=010000001"));
  EXPECT_TRUE(query.contains("StrMaskEventArh=110"));
  EXPECT_TRUE(query.contains("IdxInterval=2"));
}

TEST_F(SettingsWindow, TheReportDialogGetsTheChoicesAndGivesBackWhatItKeeps) {
  WriteIni({"[MainQueryPar]", "Tune=0", "QTarif=7", "runExcel=true", "ReportPath=C:\\Отчёты",
            "StrMaskEnTrf=", "IdxInterval=x"});
  TReportQueryDouble dialog;
  dialog.Get.QPowerTech = true;
  dialog.Get.StrMaskEnTrf = "010000001";
  dialog.Get.StrMaskEventArh = QString(48, u'0').replace(5, 1, u'1');
  THostedPanels hosted = Hosted();
  hosted.SettingValues.ReportQuery = &dialog;
  form_->SetHostedPanels(hosted);
  form_->StartUp();
  ASSERT_EQ(dialog.Sets, 1);
  EXPECT_FALSE(dialog.Set.Tune);
  EXPECT_TRUE(dialog.Set.QTarif);
  EXPECT_TRUE(dialog.Set.runExcel) << "\"true\" is no number: the default";
  EXPECT_EQ(dialog.Set.ReportPath, "C:\\Отчёты");
  EXPECT_EQ(dialog.Set.StrMaskEnTrf, "") << "present and empty";
  EXPECT_EQ(dialog.Set.StrMaskEventArh, "");
  EXPECT_EQ(dialog.Set.IdxInterval, 3);
  CloseWindow();
  EXPECT_EQ(SectionLines(WrittenLines(), "MainQueryPar"),
            (QStringList{"Tune=1", "TekData=1", "QTarif=0", "QPowerComm=1", "runExcel=1", "QPowerTech=1",
                         "ReportPath=", "StrMaskEnTrf=010000001",
                         "StrMaskEventArh=" + dialog.Get.StrMaskEventArh, "IdxInterval=3"}));
}

TEST_F(SettingsWindow, TheControlsOfOtherFormsAreSetAtStartAndReadAtClose) {
  WriteIni({"[MainPar]", "VisibleTestInterfaceForArh=1", "VisibleTestInterfaceForTekData=0",
            "ParamTITDataFile=C:\\ТИТ\\a.tit", "[PowerEnergeForReport]", "VisiblePowerEnergyTable=5"});
  bool arh = false, tek = true, power = false;
  QString tit;
  THostedPanels hosted = Hosted();
  hosted.SettingValues.EventArhTestInterface = {[&] { return arh; }, [&](const bool& v) { arh = v; }};
  hosted.SettingValues.TekDataQByMaskButton = {[&] { return tek; }, [&](const bool& v) { tek = v; }};
  hosted.SettingValues.TITDataFile = {[&] { return tit; }, [&](const QString& v) { tit = v; }};
  hosted.SettingValues.PowerEnergyTable = {[&] { return power; }, [&](const bool& v) { power = v; }};
  form_->SetHostedPanels(hosted);
  form_->StartUp();
  EXPECT_TRUE(arh);
  EXPECT_FALSE(tek);
  EXPECT_EQ(tit, "C:\\ТИТ\\a.tit");
  EXPECT_TRUE(power);
  // The forms change them during the run; the file receives what they hold at close.
  arh = false, tek = true, tit = "D:\\b.tit", power = false;
  CloseWindow();
  const QStringList lines = WrittenLines();
  const QStringList main = SectionLines(lines, "MainPar");
  EXPECT_TRUE(main.contains("VisibleTestInterfaceForArh=0"));
  EXPECT_TRUE(main.contains("VisibleTestInterfaceForTekData=1"));
  EXPECT_TRUE(main.contains("ParamTITDataFile=D:\\b.tit"));
  EXPECT_EQ(SectionLines(lines, "PowerEnergeForReport"), QStringList{"VisiblePowerEnergyTable=0"});
  // A window that was never shown keeps the place and tree width it was given.
  EXPECT_EQ(main.mid(0, 6), (QStringList{"WindowState=2", "Top=0", "Left=0", "Height=768", "Width=1024",
                                         "TreeViewWidth=200"}));
}

// ---- Owners elsewhere. ----

/// Records where its steps run and leaves a section of its own at every write step.
class TRecordingPart final : public TSettingsPart {
 public:
  explicit TRecordingPart(TMainForm& form) : Form(form) {}
  void ReadSettings(TSettingsReadStep step, const TSettingsFile& file) override {
    Reads.push_back({step, Form.ChannelList.GetChannelCount(), Form.TreeViewMain->topLevelItemCount(),
                     Form.EvacuareProt, file.ReadString("Mine", "Key", "missing")});
  }
  void WriteSettings(TSettingsWriteStep step, TSettingsFile& file) override {
    file.WriteInteger("Part" + QString::number(int(step)), "Step", int(step));
  }
  struct TRead {
    TSettingsReadStep step;
    int channels;
    int roots;
    int evacuareProt;
    QString mine;
    bool operator==(const TRead&) const = default;
  };
  TMainForm& Form;
  std::vector<TRead> Reads;
};

TEST_F(SettingsWindow, PartsOwnedElsewhereRunAtTheirPlacesOfBothPasses) {
  WriteIni({"[VariabilisParametris]", "EvacuareProt=9", "[Mine]", "Key=kept by the part"});
  // A tree with its first root only: EnsureBenchNode adds the second before the bench sections.
  delete form_->TreeViewMain->takeTopLevelItem(1);
  TRecordingPart part(*form_);
  THostedPanels hosted = Hosted();
  hosted.SettingsParts = {&part, nullptr};
  form_->SetHostedPanels(hosted);
  form_->StartUp();
  const QString mine = "kept by the part";
  using S = TSettingsReadStep;
  EXPECT_EQ(part.Reads, (std::vector<TRecordingPart::TRead>{{S::VklReport, 1, 1, 0, mine},
                                                            {S::BenchSections, 1, 2, 0, mine},
                                                            {S::NoBenchFlag, 1, 2, 9, mine},
                                                            {S::CU7009AndBenchDevice, 1, 2, 9, mine}}));
  CloseWindow();
  EXPECT_EQ(SectionsOf(WrittenLines()),
            (QStringList{"MainPar", "MainQueryPar", "Part0", "VklReport", "Part1", "PowerEnergeForReport",
                         "Part2", "LdSchPrm", "VariabilisParametris", "InterConnectParam", "GroupOperParam",
                         "BaseImplementation"}))
      << "a section nobody writes is gone";
}

TEST_F(SettingsWindow, SecretSettingsAreWrittenBackOnlyWhenTheFileHeldThem) {
  const struct {
    const char* title;
    QStringList file;
    QString password, technological, reprogramming;
    QStringList written;
  } cases[] = {
      {"none held",
       {"[ServiceAccess]"},
       DefaultServicePassword,
       DefaultTechnologicalCode,
       DefaultReprogrammingCode,
       {}},
      {"all held",
       {"[serviceaccess]", "ServicePassword=abc", "TechnologicalCode={T}", "ReprogrammingCode={R}"},
       "abc",
       "{T}",
       "{R}",
       {"ServicePassword=abc", "TechnologicalCode={T}", "ReprogrammingCode={R}"}},
      {"empty values keep the built-in ones",
       {"[ServiceAccess]", "ServicePassword=", "ReprogrammingCode="},
       DefaultServicePassword,
       DefaultTechnologicalCode,
       DefaultReprogrammingCode,
       {"ServicePassword=" + QString(DefaultServicePassword),
        "ReprogrammingCode=" + QString(DefaultReprogrammingCode)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    StartOver(c.file);
    EXPECT_EQ(GetServicePassword(), c.password);
    EXPECT_EQ(TechnologicalCode(), c.technological);
    EXPECT_EQ(ReprogrammingCode(), c.reprogramming);
    CloseWindow();
    const QStringList lines = WrittenLines();
    EXPECT_EQ(SectionLines(lines, "ServiceAccess"), c.written);
    EXPECT_EQ(SectionsOf(lines).contains("ServiceAccess"), !c.written.isEmpty());
  }
}

TEST_F(SettingsWindow, SampleZigBeeKeyIsASecretSettingWrittenBackOnlyWhenHeld) {
  const struct {
    const char* title;
    QStringList file;
    QString key;
    QStringList written;
  } cases[] = {
      {"not held", {"[ServiceAccess]"}, DefaultZigBeeSampleKey, {}},
      {"held", {"[ServiceAccess]", "ZigBeeSampleKey=0102.0304.0506.0708.090A.0B0C.0D0E.0F10"},
       "0102.0304.0506.0708.090A.0B0C.0D0E.0F10", {"ZigBeeSampleKey=0102.0304.0506.0708.090A.0B0C.0D0E.0F10"}},
      {"empty keeps the built-in one", {"[ServiceAccess]", "ZigBeeSampleKey="}, DefaultZigBeeSampleKey,
       {"ZigBeeSampleKey=" + QString(DefaultZigBeeSampleKey)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    StartOver(c.file);
    EXPECT_EQ(ZigBeeSampleKey(), c.key);
    CloseWindow();
    EXPECT_EQ(SectionLines(WrittenLines(), "ServiceAccess"), c.written);
  }
}

TEST_F(SettingsWindow, TheComPortMapIsReadBeforeTheChannelsAndOnlyOverridesAreWritten) {
  WriteIni({"[MainPar]", "0ChComPort=9", "[ComPortMap]", "COM9=/dev/ttyUSB3", "COMx=/dev/null",
            "COM0=/dev/null", "COM12="});
  // The channel is opened by the first operation; its device must be the mapped one by then.
  Start();
  EXPECT_EQ(ComPortDevicePath(9), "/dev/ttyUSB3");
  EXPECT_EQ(ComPortDevicePath(12), "/dev/ttyS11");
  EXPECT_EQ(ComPortOverrides().size(), 1u);
  CloseWindow();
  EXPECT_EQ(SectionLines(WrittenLines(), "ComPortMap"), QStringList{"COM9=/dev/ttyUSB3"});
}

TEST_F(SettingsWindow, AFileThatCannotBeReadStopsTheStartAndIsNeverReplaced) {
  ASSERT_TRUE(QDir().mkpath(IniPath()));
  form_->SetHostedPanels(Hosted());
  EXPECT_THROW(form_->StartUp(), ESettingsFileError);
  EXPECT_EQ(List().GetChannelCount(), 0) << "nothing was read";
  CloseWindow();
  EXPECT_TRUE(QFileInfo(IniPath()).isDir());
  EXPECT_TRUE(QDir(IniPath()).isEmpty());
}

}  // namespace

}  // namespace settingswindowtest
}  // namespace settingstest
