// The programming and tariff protocols, the meter reports and the saved reports of the main window,
// driven through its actions against a meter emulated on a pseudo-terminal, with the real report
// data module: what the protocols show in their preview, what the report actions read and write,
// and which saved files reach the preview or the viewer library.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <map>

#include "model/CaptionTables.h"
#include "model/Channelzovsc.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportFile.h"
#include "platform/ReportPainter.h"
#include "platform/RuntimeLibrary.h"
#include "reports/SchSborDMUnit.h"
#include "shell/MainWFormLineKit.h"
#include "shell/MeterPropertiesPanel.h"
#include "shell/ProtocolTexts.h"
#include "support/DocumentTools.h"
#include "support/ModalHand.h"
#include "support/WorkbookReader.h"

namespace protocolactionstest {

namespace {

using zovemu::TEmuMeterState;
using zovtest::Prompts;

/// The text of the named object on the prepared pages; "<none>" when no page has it.
QString PreparedText(const TReport& report, const QString& name) {
  for (const TPreparedPage& page : report.Prepared().Pages)
    for (const TReportObject& object : page.Objects)
      if (object.Name == name) return object.Text;
  return QStringLiteral("<none>");
}

/// How many prepared objects carry that name (a master band's line once per record).
int PreparedCount(const TReport& report, const QString& name) {
  int count = 0;
  for (const TPreparedPage& page : report.Prepared().Pages)
    for (const TReportObject& object : page.Objects) count += object.Name == name ? 1 : 0;
  return count;
}

class TQueryDouble final : public TReportQuerySettings {
 public:
  void SetRememberedChoices(const TReportQueryChoices& choices) override { Choices = choices; }
  TReportQueryChoices RememberedChoices() override { return Choices; }
  bool ExecuteQuery() override {
    ++Executions;
    return Confirm;
  }
  std::uint32_t TariffMaskBits() const override { return 0x1; }
  TReportQueryChoices Choices;
  bool Confirm = true;
  int Executions = 0;
};

class TPropertiesDouble final : public TMeterPropertiesPanel {
 public:
  void ChangeAdrButtonClick(QObject*) override {}
  void ShowAccessLevel() override {}
  void ShowMeterProperties() override { ++Shown; }
  int Shown = 0;
};

class TProtocolActions : public shelltest::TMainFormLineTest {
 protected:
  void SetUp() override {
    THostedPanels hosted = Hosted();
    hosted.SchSborDM = &module_;
    hosted.MeterProperties = &properties_;
    hosted.SettingValues.ReportQuery = &query_;
    form_->SetHostedPanels(hosted);
    form_->StartUp();
    module_.PreviewParent = form_.get();
    ASSERT_NE(AddLineChannel(), nullptr);
    meter_ = List().CurrentChannel->GetMeterByAddress(shelltest::LineMeter);
    List().SelectNodeByData(meter_);
    ASSERT_EQ(List().CurrentMeter, meter_);
  }
  void Run(const char* action) { form_->Action(QLatin1String(action))->trigger(); }
  /// The preview is expected next; `look` sees it before it is closed.
  void ExpectPreview(std::function<void(QDialog&)> look = {}) {
    hand_.Then([look = std::move(look)](QDialog& preview) {
      EXPECT_EQ(preview.objectName(), QStringLiteral("ReportPreview"));
      if (look) look(preview);
      preview.reject();
    });
  }
  void UpdateMeter(const std::function<void(TEmuMeterState&)>& change) {
    emu_.UpdateMeter(shelltest::LineMeter, change);
  }
  /// Every month and day type of the emulated meter gets these packed day bytes, repeated.
  void SetSchedule(std::vector<std::uint8_t> pattern) {
    UpdateMeter([&](TEmuMeterState& m) {
      std::array<std::uint8_t, 24> packed{};
      for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = pattern[i % pattern.size()];
      for (std::uint8_t month = 1; month <= 12; ++month)
        for (std::uint8_t day = 1; day <= 7; ++day) m.setup.months[{month, day}] = packed;
    });
  }
  QStringList BoxTexts() const {
    QStringList texts;
    for (const auto& box : Prompts().Boxes()) texts << box.caption + QLatin1Char('|') + box.text;
    return texts;
  }

  TSchSborDM module_;
  TPropertiesDouble properties_;
  TQueryDouble query_;
  zovtest::TModalHand hand_;
  TSchZovSc* meter_ = nullptr;
};

// ---- Programming protocol. ----------------------------------------------------------------------

struct TZoneCase {
  std::int16_t minutes;
  std::uint8_t summer;
  const char* shown;
};

TEST_F(TProtocolActions, TheProgrammingProtocolShowsTheMeterClockZoneFromItsMinutes) {
  const TZoneCase cases[] = {{180, 1, "UTC+03:00, летнее"},
                             {-330, 0, "UTC-05:30, зимнее"},
                             {0, 0, "UTC+00:00, зимнее"},
                             {780, 1, "UTC+13:00, летнее"},
                             {-780, 0, "UTC-13:00, зимнее"}};
  for (const TZoneCase& c : cases) {
    SCOPED_TRACE(c.shown);
    UpdateMeter([&](TEmuMeterState& m) {
      m.reading.clock.timeZone = c.minutes;
      m.reading.clock.summerNow = c.summer != 0;
    });
    QString shown;
    ExpectPreview(
        [&](QDialog&) { shown = PreparedText(*module_.frxReportProgr, QStringLiteral("TimeShFRLabel")); });
    Run("actProtoProgCounter");
    EXPECT_EQ(hand_.Pending(), 0u);
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
  }
  EXPECT_TRUE(Prompts().Boxes().empty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
}

TEST(ProtocolZoneText, WholeHourZonesWithinTheTableReadAsTheTableDid) {
  for (int hours = -12; hours <= 12; ++hours) {
    if (hours == 0) continue;  // the table's zero row never had this shape
    SCOPED_TRACE(hours);
    EXPECT_EQ(ProtocolZoneText(hours * 60), TimeZoneNames[std::size_t(12 + hours)].mid(1, 9));
  }
  EXPECT_EQ(ProtocolZoneText(-30), QStringLiteral("UTC-00:30"));
  EXPECT_EQ(ProtocolZoneText(345), QStringLiteral("UTC+05:45"));
}

TEST_F(TProtocolActions, TheProgrammingProtocolShowsTheVerificationDatesAndTheFixedRows) {
  struct TCase {
    std::array<std::uint8_t, 3> date;
    const char* verified;
    const char* next;
  };
  const TCase cases[] = {{{15, 6, 11}, "15.06.2011", "15.06.2019"},
                         {{29, 2, 92}, "29.02.2092", "28.02.2100"},
                         {{0, 0, 0}, "---------", "---------"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.verified);
    UpdateMeter([&](TEmuMeterState& m) { m.setup.params[45] = {c.date[0], c.date[1], c.date[2]}; });
    std::map<QString, QString> shown;
    ExpectPreview([&](QDialog&) {
      for (const char* name :
           {"DtPovFRLabel", "DtNextPovFRLabel", "RegIndFRLabel", "NumberFRLabel", "Passw1FRLabel",
            "Passw2FRLabel", "ZavNomFRLabel", "VerPOFRLabel", "APlusFRLabel"})
        shown[QLatin1String(name)] = PreparedText(*module_.frxReportProgr, QLatin1String(name));
    });
    Run("actProtoProgCounter");
    EXPECT_EQ(shown["DtPovFRLabel"], QString::fromUtf8(c.verified));
    EXPECT_EQ(shown["DtNextPovFRLabel"], QString::fromUtf8(c.next));
    EXPECT_EQ(shown["RegIndFRLabel"], QStringLiteral("восьмитарифный"));
    EXPECT_EQ(shown["NumberFRLabel"], QStringLiteral("2"));
    // The password rows say only that a password is set.
    EXPECT_EQ(shown["Passw1FRLabel"], QStringLiteral("есть"));
    EXPECT_EQ(shown["Passw2FRLabel"], QStringLiteral("есть"));
    EXPECT_EQ(shown["ZavNomFRLabel"], meter_->DevInfo.GetFactoryNumber());
    EXPECT_EQ(shown["VerPOFRLabel"], QStringLiteral("5.12"));
    EXPECT_TRUE(shown["APlusFRLabel"].startsWith(QStringLiteral("A+ ")))
        << shown["APlusFRLabel"].toStdString();
    EXPECT_TRUE(shown["APlusFRLabel"].endsWith(QStringLiteral(" кВт.ч")));
  }
  EXPECT_EQ(hand_.Pending(), 0u);
}

TEST_F(TProtocolActions, WithoutASelectedMeterTheProtocolsOnlyWarn) {
  List().CurrentMeter = nullptr;
  const std::size_t before = emu_.RequestCount();
  for (const char* action : {"actProtoProgCounter", "actProtoProgTarif", "actReportTxt", "actReportExcel"}) {
    SCOPED_TRACE(action);
    Prompts().Clear();
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Run(action);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Предупреждение!|Нет активного счетчика!")});
  }
  EXPECT_EQ(emu_.RequestCount(), before);
}

// ---- Tariff protocol. ---------------------------------------------------------------------------

TEST_F(TProtocolActions, TheTariffProtocolCountsTheTariffsOfTheSchedule) {
  struct TCase {
    std::vector<std::uint8_t> pattern;
    const char* mode;
    int lines;
  };
  // Two tariffs alternate every half-hour: 48 lines per day; eight in turn likewise, every day of
  // the year: the longest schedule, 12 x 7 x 48 lines over many pages.
  const TCase cases[] = {{{0x10}, "Счетчик запрограммирован в двухтарифном режиме", 4032},
                         {{0x10, 0x32, 0x54, 0x76}, "Счетчик запрограммирован в восьмитарифном режиме", 4032},
                         {{0x00}, "Счетчик запрограммирован в однотарифном режиме", 84}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    SetSchedule(c.pattern);
    QString mode;
    int lines = 0;
    std::size_t pages = 0;
    ExpectPreview([&](QDialog&) {
      mode = PreparedText(*module_.frxReportProgrTrf, QStringLiteral("SchProgrFRLabel"));
      lines = PreparedCount(*module_.frxReportProgrTrf, QStringLiteral("TrfTableFRLabel"));
      pages = module_.frxReportProgrTrf->Prepared().Pages.size();
    });
    Run("actProtoProgTarif");
    EXPECT_EQ(mode, QString::fromUtf8(c.mode));
    EXPECT_EQ(module_.Element1List.size(), c.lines);
    EXPECT_EQ(lines, c.lines);
    EXPECT_GT(pages, std::size_t(c.lines > 100 ? 50 : 1));
    // The spacer table prints one empty line, the display-mode table none.
    EXPECT_EQ(module_.Element2List, QStringList{QString()});
    EXPECT_TRUE(module_.Element3List.isEmpty());
  }
  EXPECT_EQ(hand_.Pending(), 0u);
}

TEST_F(TProtocolActions, ASecondTariffProtocolListsTheScheduleOnce) {
  SetSchedule({0x10});
  std::vector<int> lines;
  for (int run = 0; run < 2; ++run) {
    ExpectPreview([&](QDialog&) {
      lines.push_back(PreparedCount(*module_.frxReportProgrTrf, QStringLiteral("TrfTableFRLabel")));
    });
    Run("actProtoProgTarif");
  }
  EXPECT_EQ(lines, (std::vector<int>{4032, 4032}));
}

TEST_F(TProtocolActions, MissingEnergiesShowDashesAndTheSumOfWhatIsThere) {
  constexpr std::uint32_t Missing = 0xFFFFFFFF;
  UpdateMeter([&](TEmuMeterState& m) {
    m.reading.energy.periods[{2, 0, 0}] = {Missing, 2000, 3000, 4000};
    m.reading.energy.periods[{2, 0, 1}] = {Missing, Missing, Missing, Missing};
  });
  std::map<QString, QString> shown;
  ExpectPreview([&](QDialog&) {
    for (const char* name : {"Tr1FRLabel", "Tr1FRLabelAobr", "Tr1FRLabelASumm", "Tr1FRLabelRSumm",
                             "Tr2FRLabel", "Tr2FRLabelAobr", "Tr2FRLabelASumm", "Tr2FRLabelRSumm"})
      shown[QLatin1String(name)] = PreparedText(*module_.frxReportProgrTrf, QLatin1String(name));
  });
  Run("actProtoProgTarif");
  const QString aMinus = ProtocolEnergyText(*meter_, 2000);
  EXPECT_EQ(shown["Tr1FRLabel"], QStringLiteral("-----"));
  EXPECT_EQ(shown["Tr1FRLabelAobr"], aMinus);
  // A+ counts as 0 in the sum when A- is there.
  EXPECT_EQ(shown["Tr1FRLabelASumm"], aMinus);
  EXPECT_EQ(
      shown["Tr1FRLabelRSumm"],
      FloatToStrF(meter_->PulsesToValue(3000, false) + meter_->PulsesToValue(4000, false), ffFixed, 18, 2));
  for (const char* name : {"Tr2FRLabel", "Tr2FRLabelAobr", "Tr2FRLabelASumm", "Tr2FRLabelRSumm"})
    EXPECT_EQ(shown[QLatin1String(name)], QStringLiteral("-----")) << name;
}

TEST_F(TProtocolActions, AFailedPreparationWarnsAndStillOpensThePreview) {
  // An object taller than the printable page cannot be prepared.
  TReportObject* title = module_.frxReportProgrTrf->FindObject(QStringLiteral("TitleMemo"));
  ASSERT_NE(title, nullptr);
  const double height = title->Height;
  title->Height = 5000;
  bool previewed = false;
  ExpectPreview([&](QDialog&) { previewed = true; });
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Run("actProtoProgTarif");
  title->Height = height;
  EXPECT_TRUE(previewed);
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Предупреждение!|Не удалось подготовить отчет!")});
}

TEST(TariffModeText, CountsOneToEightAndAnUnknownMode) {
  EXPECT_EQ(TariffModeText(1), QStringLiteral("Счетчик запрограммирован в однотарифном режиме"));
  EXPECT_EQ(TariffModeText(8), QStringLiteral("Счетчик запрограммирован в восьмитарифном режиме"));
  for (int count : {-1, 0, 9})
    EXPECT_EQ(TariffModeText(count), QStringLiteral("Тарифный режим счетчика не определен"));
}

// ---- Text and Excel reports. --------------------------------------------------------------------

TEST_F(TProtocolActions, ANeverReadMeterOpensTheDialogAtOnceAndCancelWritesNothing) {
  QTemporaryDir folder;
  query_.Choices.ReportPath = folder.path() + QLatin1Char('/');
  query_.Confirm = false;
  ASSERT_EQ(meter_->ParamsReadTime, 0);
  for (const char* action : {"actReportTxt", "actReportExcel"}) {
    SCOPED_TRACE(action);
    Run(action);
  }
  EXPECT_EQ(query_.Executions, 2);
  EXPECT_TRUE(Prompts().Boxes().empty());
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(properties_.Shown, 0);
}

TEST_F(TProtocolActions, AReadMeterAnsweredNoIsReportedFromWhatItHoldsWithoutAsking) {
  QTemporaryDir folder;
  query_.Choices.ReportPath = folder.path() + QLatin1Char('/');
  query_.Choices.runExcel = false;
  // The first report reads the meter: its parameters are then known.
  Run("actReportTxt");
  ASSERT_EQ(query_.Executions, 1);
  ASSERT_NE(meter_->ParamsReadTime, 0);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(properties_.Shown, 1);
  for (const QString& file : QDir(folder.path()).entryList(QDir::Files)) QFile::remove(folder.filePath(file));

  const std::size_t requests = emu_.RequestCount();
  Prompts().QueueAnswer(TPromptAnswer::No);
  Run("actReportTxt");
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Отчет по счетчику|Перечитать данные из счетчика?")});
  EXPECT_EQ(query_.Executions, 1);
  EXPECT_EQ(emu_.RequestCount(), requests);
  const QStringList written = QDir(folder.path()).entryList(QDir::Files);
  ASSERT_EQ(written.size(), 1);
  EXPECT_TRUE(written[0].startsWith(QStringLiteral("Report_")) &&
              written[0].contains(meter_->DevInfo.GetFactoryNumber()))
      << written[0].toStdString();
  EXPECT_EQ(properties_.Shown, 2);

  // The Excel report the same way, from the template beside the program.
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  QFile::remove(folder.filePath(written[0]));
  Prompts().QueueAnswer(TPromptAnswer::No);
  Run("actReportExcel");
  EXPECT_EQ(emu_.RequestCount(), requests);
  const QStringList workbooks = QDir(folder.path()).entryList(QDir::Files);
  ASSERT_EQ(workbooks.size(), 1);
  EXPECT_TRUE(workbooks[0].endsWith(QStringLiteral(".xlsx"))) << workbooks[0].toStdString();
  EXPECT_EQ(properties_.Shown, 3);
}

TEST_F(TProtocolActions, AnEmptyFolderMakesTheWriterAskAndTheCancelWritesNothing) {
  query_.Choices.ReportPath.clear();
  // The chooser is cancelled.
  Prompts().QueueFile(QString());
  Run("actReportTxt");
  bool asked = false;
  for (const auto& record : Prompts().Records()) asked = asked || record.kind == zovtest::TPromptKind::Folder;
  EXPECT_TRUE(asked);
  EXPECT_EQ(query_.Executions, 1);
  // The panel is redrawn whatever the writer did.
  EXPECT_EQ(properties_.Shown, 1);
}

// ---- Saved reports. -----------------------------------------------------------------------------

/// What the simulated viewer library saw.
struct TViewerLog {
  int Loads = 0;
  QStringList Files;
};

class TViewerSimulator final : public TRuntimeLibrary {
 public:
  explicit TViewerSimulator(TViewerLog& log) : log_(log) {}
  bool HasExport(const char* name) const override { return std::strcmp(name, "ViewQRPReport") == 0; }
  std::uint8_t ViewQRPReport(const QByteArray& fileName, int /*length*/, char* /*errorBuffer*/) override {
    log_.Files << QString::fromLocal8Bit(fileName.constData());
    return 1;
  }

 private:
  TViewerLog& log_;
};

TEST_F(TProtocolActions, ASavedReportReopensWithTheSameTextAndOnlyUpperCaseQrpGoesToTheViewer) {
  QTemporaryDir folder;
  // A programming protocol as the user saved it from its preview.
  ExpectPreview();
  Run("actProtoProgCounter");
  const QString saved = folder.filePath(QStringLiteral("protocol.fp3"));
  SaveReportFile(module_.frxReportProgr->Prepared(), saved);
  const QString savedPdf = folder.filePath(QStringLiteral("saved.pdf"));
  ExportReportPdf(module_.frxReportProgr->Prepared(), savedPdf);

  const QString reopenedPdf = folder.filePath(QStringLiteral("reopened.pdf"));
  ExpectPreview([&](QDialog&) { ExportReportPdf(module_.frxReportView->Prepared(), reopenedPdf); });
  Prompts().QueueFile(saved);
  Run("actLoadReport");
  EXPECT_EQ(hand_.Pending(), 0u);
  if (zovtest::ToolInstalled(QStringLiteral("pdftotext"))) {
    const QString text = zovtest::PdfText(savedPdf);
    for (const QString& expected :
         {meter_->DevInfo.GetFactoryNumber(), QStringLiteral("UTC+03:00, зимнее"),
          QStringLiteral("восьмитарифный"), QStringLiteral("Программирование выполнил:")})
      EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_EQ(zovtest::PdfText(reopenedPdf), text);
  }

  TViewerLog log;
  SetRuntimeLibraryLoader([&](const QString&) {
    ++log.Loads;
    return std::make_unique<TViewerSimulator>(log);
  });
  const QString upper = folder.filePath(QStringLiteral("REPORT.QRP"));
  const QString lower = folder.filePath(QStringLiteral("report.qrp"));
  const QString foreign = folder.filePath(QStringLiteral("foreign.fp3"));
  for (const QString& path : {upper, lower, foreign}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><TfrxPreparedReport/>");
  }
  for (const QString& path : {upper, upper, lower, foreign}) {
    Prompts().QueueFile(path);
    if (path != upper) Prompts().QueueAnswer(TPromptAnswer::Ok);
    Run("actLoadReport");
  }
  SetRuntimeLibraryLoader(nullptr);
  // The library is loaded once and sees both upper-case files; the others reach our loader.
  EXPECT_EQ(log.Loads, 1);
  EXPECT_EQ(log.Files, (QStringList{upper, upper}));
  const QString refused =
      QStringLiteral("Предупреждение!|Ошибка при выводе отчета! ") + UnknownReportFormatText();
  EXPECT_EQ(BoxTexts(), (QStringList{refused, refused}));
}

// ---- The data module's click rules. -------------------------------------------------------------

class TModuleClicks : public ::testing::Test {
 protected:
  TModuleClicks() {
    SetClock(&clock_);
    module_.SetPreviewCallbacks([this](TReportObject& o) { pictures_ << o.Name; },
                                [this](TReportObject& o) { memos_ << o.Name; });
  }
  ~TModuleClicks() override { SetClock(nullptr); }
  bool Click(const QString& name, TReportObjectKind kind, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers shift = Qt::ShiftModifier) {
    TReportObject object;
    object.Name = name;
    object.Kind = kind;
    TPreparedPage page;
    module_.frxReportVklClickObject(object, page, button, shift);
    quality_ = object.HighQuality;
    return page.Modified;
  }

  TFakeClock clock_;
  TSchSborDM module_;
  QStringList memos_, pictures_;
  bool quality_ = false;
};

TEST_F(TModuleClicks, ClicksSoonAfterAPreviewStartAreIgnoredAndCaptionsNeverReachTheHook) {
  using K = TReportObjectKind;
  module_.frxReportVklPreview();
  clock_.Advance(200);
  EXPECT_FALSE(Click(QStringLiteral("DoerFRLabel"), K::Memo));
  EXPECT_TRUE(memos_.isEmpty());
  clock_.Advance(800);
  EXPECT_TRUE(Click(QStringLiteral("DoerFRLabel"), K::Memo));
  EXPECT_FALSE(Click(QStringLiteral("Memo15"), K::Memo));
  EXPECT_FALSE(Click(QStringLiteral("UAFRLabel"), K::Memo, Qt::RightButton));
  EXPECT_FALSE(Click(QStringLiteral("UAFRLabel"), K::Memo, Qt::LeftButton, Qt::NoModifier));
  EXPECT_EQ(memos_, QStringList{QStringLiteral("DoerFRLabel")});

  // Any picture draws smoother; only the three protocol pictures reach the hook.
  EXPECT_FALSE(Click(QStringLiteral("Picture1"), K::Picture));
  EXPECT_TRUE(quality_);
  EXPECT_TRUE(Click(QStringLiteral("ShemVklPicture"), K::Picture));
  EXPECT_TRUE(Click(QStringLiteral("PowerVectorDiagrammaPicture"), K::Picture));
  EXPECT_EQ(pictures_,
            (QStringList{QStringLiteral("ShemVklPicture"), QStringLiteral("PowerVectorDiagrammaPicture")}));
}

TEST_F(TModuleClicks, TheGuardMeasuresInUnsigned32BitTicks) {
  // Nothing previewed yet: the creation tick (all bits set) lies 1001 ms back once the tick count
  // has wrapped to 1000, so the click counts.
  clock_.Advance(1000);
  EXPECT_TRUE(Click(QStringLiteral("DoerFRLabel"), TReportObjectKind::Memo));
  // A preview started 100 ms before the wrap of the tick count.
  clock_.Advance((std::int64_t(1) << 32) - 1000);
  module_.LastPreviewTick = 0xFFFFFF9C;
  EXPECT_FALSE(Click(QStringLiteral("DoerFRLabel"), TReportObjectKind::Memo));
  clock_.Advance(399);
  EXPECT_FALSE(Click(QStringLiteral("DoerFRLabel"), TReportObjectKind::Memo));
  clock_.Advance(1);
  EXPECT_TRUE(Click(QStringLiteral("DoerFRLabel"), TReportObjectKind::Memo));
}

TEST_F(TModuleClicks, TheTariffTablesPrintTheirListsByRecord) {
  module_.Element1List = {QStringLiteral("январь"), QStringLiteral("февраль")};
  QString value = QStringLiteral("kept");
  module_.frxReportProgrTrfGetValue(QStringLiteral("element1"), 1, value);
  EXPECT_EQ(value, QStringLiteral("февраль"));
  module_.frxReportProgrTrfGetValue(QStringLiteral("other"), 0, value);
  EXPECT_EQ(value, QStringLiteral("февраль"));
  module_.frxReportProgrTrfGetValue(QStringLiteral("element3"), 0, value);
  EXPECT_EQ(value, QString());
  // The data module exposes the workbook reports' tables by their names.
  EXPECT_NE(module_.DataSet(QStringLiteral("GroupOperationsCDS")), nullptr);
  EXPECT_EQ(module_.DataSet(QStringLiteral("NoSuchCDS")), nullptr);
}

}  // namespace

}  // namespace protocolactionstest
