// The report layer's model: layouts read into reports, bands prepared over pages, run-time changes
// that stay, prepared pages edited apart from their definition, and find.
#include "platform/Report.h"

#include <gtest/gtest.h>

#include "platform/ReportLayout.h"

namespace reporttest {

namespace {

/// A title, a master band over "Rows" and a closing line, on A4 with 10 mm margins.
const char* BandLayout = R"(<Report name="Bands" description="Полосы">
  <Page name="Page1" width="210" height="297" margins="10">
    <Band name="Title" height="40"><Memo name="TitleMemo" left="0" top="0" width="700" height="30" text="Заголовок"/></Band>
    <Band name="Rows" kind="master" dataset="Rows" height="15">
      <Memo name="RowMemo" left="0" top="0" width="300" height="15" text="строка [N] из [Total]"/>
    </Band>
    <Band name="Tail" height="20"><Memo name="TailMemo" left="0" top="0" width="300" height="20" text="Конец"/></Band>
  </Page>
</Report>)";

/// Two pages of fixed objects.
const char* TwoPageLayout = R"(<Report name="Two">
  <Page name="Page1"><Band name="B1" height="1000">
    <Memo name="DoerFRLabel" left="10" top="10" width="300" height="20" text="Исполнитель" frame="8"/>
    <Memo name="Memo12" left="10" top="40" width="300" height="20" text="Протокол" bold="1"/>
    <Picture name="ShemVklPicture" left="0" top="100" width="718" height="300" center="1" transparent="1"/>
  </Band></Page>
  <Page name="Page2"><Band name="B2" height="1000">
    <Memo name="UAFRLabel" left="300" top="100" width="50" height="20" text="220.00" halign="center"/>
    <Memo name="Memo74" left="300" top="80" width="50" height="20" text="Фазное напряж."/>
    <Line name="Line1" left="141" top="60" width="0" height="150"/>
  </Band></Page>
</Report>)";

std::unique_ptr<TReport> Layout(const char* text) {
  return ParseReportLayout(QByteArray(text), QStringLiteral("test"));
}

std::vector<QString> Texts(const TPreparedPage& page) {
  std::vector<QString> texts;
  for (const TReportObject& object : page.Objects)
    if (object.Kind == TReportObjectKind::Memo) texts.push_back(object.Text);
  return texts;
}

TEST(ReportTest, MasterBandRunsOverPagesInOrder) {
  // The tariff protocol's longest schedule.
  constexpr int Rows = 4032;
  auto report = Layout(BandLayout);
  report->SetDataSet({QStringLiteral("rows"), Rows, [](int row, const QString& field) {
                        return field == QLatin1String("N") ? QString::number(row + 1) : QString::number(Rows);
                      }});
  ASSERT_TRUE(report->Prepare()) << report->ErrorText().toStdString();
  const TPreparedReport& prepared = report->Prepared();
  const TReportPage& paper = *report->Pages.front();

  int next = 1;
  bool tail = false;
  for (std::size_t p = 0; p < prepared.Pages.size(); ++p) {
    const TPreparedPage& page = prepared.Pages[p];
    EXPECT_DOUBLE_EQ(page.Width, paper.PaperWidth);
    double previousBottom = paper.MarginTop;
    for (const TReportObject& object : page.Objects) {
      EXPECT_GE(object.Top + 1e-9, previousBottom) << "page " << p << " overlaps";
      EXPECT_LE(object.Bottom(), paper.PaperHeight - paper.MarginBottom + 1e-6) << "page " << p << " passes the margin";
      previousBottom = object.Bottom();
      if (object.Name == QLatin1String("RowMemo")) {
        EXPECT_EQ(object.Text, QStringLiteral("строка %1 из %2").arg(next).arg(Rows));
        ++next;
      }
      if (object.Name == QLatin1String("TailMemo")) tail = true;
    }
  }
  EXPECT_EQ(next, Rows + 1);
  EXPECT_TRUE(tail);
  EXPECT_EQ(prepared.Pages.front().Objects.front().Name, QStringLiteral("TitleMemo"));
  // 67 rows fit under the title, then 69 per page: the count the layout allows, not more pages.
  const int printable = int(paper.PrintableHeight());
  const int first = (printable - 40) / 15, further = printable / 15;
  const int expectedPages = 1 + (Rows - first + further - 1) / further;
  EXPECT_EQ(int(prepared.Pages.size()), expectedPages);
}

TEST(ReportTest, MasterBandWithoutRowsOrDataSetPrintsNothing) {
  for (const bool bound : {false, true}) {
    auto report = Layout(BandLayout);
    if (bound) report->SetDataSet({QStringLiteral("Rows"), 0, nullptr});
    ASSERT_TRUE(report->Prepare());
    ASSERT_EQ(report->Prepared().Pages.size(), 1u);
    EXPECT_EQ(Texts(report->Prepared().Pages[0]), (std::vector<QString>{"Заголовок", "Конец"})) << bound;
  }
}

TEST(ReportTest, RunTimeChangesStayBetweenBuilds) {
  auto report = Layout(TwoPageLayout);
  TReportObject* voltage = report->FindObject(QStringLiteral("uafrlabel"));
  ASSERT_NE(voltage, nullptr);
  voltage->Text = QStringLiteral("381.05");
  voltage->Left = 506;
  voltage->Font.SetStyle(false, false, true);
  voltage->Font.Color = QColor(255, 255, 0);
  report->FindObject(QStringLiteral("Memo74"))->Visible = false;
  QImage scheme(20, 10, QImage::Format_RGB32);
  scheme.fill(Qt::red);
  report->FindObject(QStringLiteral("ShemVklPicture"))->Picture = scheme;

  for (int build = 0; build < 2; ++build) {
    ASSERT_TRUE(report->Prepare());
    const TPreparedReport& prepared = report->Prepared();
    ASSERT_EQ(prepared.Pages.size(), 2u);
    EXPECT_EQ(Texts(prepared.Pages[1]), (std::vector<QString>{"381.05"})) << "hidden objects are not prepared";
    const TReportObject& shown = prepared.Pages[1].Objects.front();
    EXPECT_DOUBLE_EQ(shown.Left, 506 + 10 * ReportUnitsPerMm);
    EXPECT_TRUE(shown.Font.Underline);
    EXPECT_FALSE(shown.Font.Bold);
    EXPECT_EQ(shown.Font.Color, QColor(255, 255, 0));
    EXPECT_EQ(prepared.Pages[0].Objects[2].Picture.size(), QSize(20, 10));
  }
}

TEST(ReportTest, EditingAPreparedPageLeavesTheDefinition) {
  auto report = Layout(TwoPageLayout);
  ASSERT_TRUE(report->Prepare());
  TReportObject& prepared = report->Prepared().Pages[0].Objects[0];
  ASSERT_EQ(prepared.Name, QStringLiteral("DoerFRLabel"));
  prepared.Text = QStringLiteral("ООО «Правка»");
  report->Prepared().Pages[0].Modified = true;
  EXPECT_EQ(report->FindObject(QStringLiteral("DoerFRLabel"))->Text, QStringLiteral("Исполнитель"));
  ASSERT_TRUE(report->Prepare());
  EXPECT_EQ(report->Prepared().Pages[0].Objects[0].Text, QStringLiteral("Исполнитель"));
  EXPECT_FALSE(report->Prepared().Pages[0].Modified);
}

TEST(ReportTest, FindGoesOnToTheSecondPageAndStopsAtTheEnd) {
  auto report = Layout(TwoPageLayout);
  ASSERT_TRUE(report->Prepare());
  TPreparedReport& prepared = report->Prepared();
  const TReportFindHit first = FindReportText(prepared, QStringLiteral("ФАЗНОЕ"));
  EXPECT_EQ(first.Page, 1);
  EXPECT_EQ(prepared.Pages[1].Objects[std::size_t(first.Object)].Name, QStringLiteral("Memo74"));
  EXPECT_FALSE(FindReportText(prepared, QStringLiteral("фазное"), first).Found());
  // Each match in turn, across the page boundary.
  const TReportFindHit a = FindReportText(prepared, QStringLiteral("о"));
  const TReportFindHit b = FindReportText(prepared, QStringLiteral("о"), a);
  const TReportFindHit c = FindReportText(prepared, QStringLiteral("о"), b);
  EXPECT_EQ(std::make_pair(a.Page, a.Object), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(b.Page, b.Object), std::make_pair(0, 1));
  EXPECT_EQ(std::make_pair(c.Page, c.Object), std::make_pair(1, 1));
  EXPECT_FALSE(FindReportText(prepared, QStringLiteral("о"), c).Found());
  prepared.Pages[1].Objects[1].Visible = false;
  EXPECT_FALSE(FindReportText(prepared, QStringLiteral("фазное")).Found()) << "a hidden text is not found";
}

TEST(ReportTest, FindObjectTakesTheFirstNameWithoutCase) {
  auto report = Layout(TwoPageLayout);
  EXPECT_EQ(report->FindObject(QStringLiteral("SHEMVKLPICTURE"))->Kind, TReportObjectKind::Picture);
  EXPECT_EQ(report->FindObject(QStringLiteral("NoSuchObject")), nullptr);
  EXPECT_EQ(report->FindBand(QStringLiteral("b2"))->Objects.size(), 3u);
}

TEST(ReportTest, AnObjectTallerThanThePageFailsThePreparation) {
  auto report = Layout(TwoPageLayout);
  ASSERT_TRUE(report->Prepare());
  TReportObject* tall = report->FindObject(QStringLiteral("UAFRLabel"));
  tall->Height = report->Pages[1]->PrintableHeight() + 1;
  EXPECT_FALSE(report->Prepare());
  EXPECT_TRUE(report->Prepared().Pages.empty());
  EXPECT_TRUE(report->ErrorText().contains(QStringLiteral("UAFRLabel")));
  tall->Visible = false;
  EXPECT_TRUE(report->Prepare()) << "a hidden object is not laid out";
}

TEST(ReportTest, DamagedLayoutsAreRefused) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not XML", "Report"},
      {"another root", "<Layout/>"},
      {"unknown band kind", R"(<Report><Page><Band kind="header"/></Page></Report>)"},
      {"not a number", R"(<Report><Page><Band><Memo left="abc"/></Band></Page></Report>)"},
      {"nan", R"(<Report><Page><Band><Memo top="nan"/></Band></Page></Report>)"},
      {"beyond double", R"(<Report><Page><Band><Memo top="1e400"/></Band></Page></Report>)"},
      {"negative width", R"(<Report><Page><Band><Memo width="-5"/></Band></Page></Report>)"},
      {"bad colour", R"(<Report><Page><Band><Memo color="red"/></Band></Page></Report>)"},
      {"bad flag", R"(<Report><Page><Band><Memo bold="yes"/></Band></Page></Report>)"},
      {"bad frame", R"(<Report><Page><Band><Memo frame="16"/></Band></Page></Report>)"},
      {"no printable part", R"(<Report><Page width="10" margins="10"/></Report>)"},
      {"unknown object", R"(<Report><Page><Band><Shape/></Band></Page></Report>)"},
      {"too deep", "<Report>" + deep},
  };
  for (const auto& c : cases) {
    try {
      ParseReportLayout(QByteArray::fromStdString(c.text), QStringLiteral("bad.xml"));
      ADD_FAILURE() << c.what << " was read";
    } catch (const EReportError& error) {
      EXPECT_EQ(error.Text(), QStringLiteral("Отчет поврежден: bad.xml")) << c.what;
    }
  }
}

}  // namespace

}  // namespace reporttest
