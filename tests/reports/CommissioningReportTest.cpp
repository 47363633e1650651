// The commissioning protocol filled from the emulated meter: the voltage table by the connection
// scheme the meter reports, values the meter did not deliver, the verification date, the verdict
// and phase marks set anew on every build, the scheme picture centred in its frame, the diagrams,
// and the failures that end in the error box without a preview.
#include <QFile>
#include <algorithm>
#include <cstring>

#include "CommissioningKit.h"
#include "platform/DateTime.h"
#include "support/MeterEmulatorSetupState.h"

namespace commissioningtest {
namespace commissioningreporttest {

namespace {

using zovtest::Prompts;

const QString ErrorPrefix = QStringLiteral("Ошибка при выводе отчета! ");

class TCommissioningReport : public TCommissioningTest {
 protected:
  /// Builds the protocol for the selected meter; true when a preview opened.
  bool Build() {
    const int before = reports_.Previews;
    form_->BuildCommissioningReport();
    return reports_.Previews == before + 1;
  }
  TReportObject& Definition(const char* name) { return *reports_.Vkl->FindObject(QLatin1String(name)); }
  /// The one warning box shown, with the error prefix.
  static QString ErrorBoxText() {
    const auto boxes = Prompts().Boxes();
    if (boxes.size() != 1) return QStringLiteral("<%1 boxes>").arg(boxes.size());
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Предупреждение!"));
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
    return boxes[0].text;
  }
};

TEST_F(TCommissioningReport, VoltageTableFollowsTheSchemeTheMeterReportsOnEveryBuild) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  const struct {
    std::uint8_t scheme;
    double ua, ub, uc;
    const char *uab, *ubc, *uca;
    bool phaseColumn;
    double nameLeft, nameWidth, valueLeft, valueWidth, headWidth;
  } cases[] = {
      {0, 220, 220, 220, "381.05", "381.05", "381.05", true, 604, 64, 668, 50, 430},
      {1, 100, 100, 100, "173.21", "100.00", "150.58", false, 496, 87, 583, 87, 382},
      // Back to three wattmeters: the layout of the previous build is undone.
      {0, 220, 220, 220, "381.05", "381.05", "381.05", true, 604, 64, 668, 50, 430},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    SetScheme(c.scheme);
    SetVoltages(c.ua, c.ub, c.uc);
    ASSERT_TRUE(Build());
    EXPECT_EQ(reports_.Text("UABFRLabel"), QLatin1String(c.uab));
    EXPECT_EQ(reports_.Text("UBCFRLabel"), QLatin1String(c.ubc));
    EXPECT_EQ(reports_.Text("UCAFRLabel"), QLatin1String(c.uca));
    for (const char* name : {"UAFRLabel", "UBFRLabel", "UCFRLabel", "Memo74", "Memo75", "Memo90", "Memo91", "Memo92"})
      EXPECT_EQ(reports_.Visible(name), c.phaseColumn) << name;
    if (c.phaseColumn) {
      EXPECT_EQ(reports_.Text("UAFRLabel"), QString::number(c.ua, 'f', 2));
    }
    for (const char* name : {"Memo76", "Memo96", "Memo97", "Memo98"}) {
      EXPECT_EQ(Definition(name).Left, c.nameLeft) << name;
      EXPECT_EQ(Definition(name).Width, c.nameWidth) << name;
    }
    for (const char* name : {"Memo77", "UABFRLabel", "UBCFRLabel", "UCAFRLabel"}) {
      EXPECT_EQ(Definition(name).Left, c.valueLeft) << name;
      EXPECT_EQ(Definition(name).Width, c.valueWidth) << name;
    }
    EXPECT_EQ(Definition("Memo66").Width, c.headWidth);
    EXPECT_EQ(reports_.Text("IAFRLabel"), QStringLiteral("5.000"));
    EXPECT_EQ(reports_.Text("FBFRLabel"), QStringLiteral("0.95"));
  }
  EXPECT_TRUE(Prompts().Boxes().empty());
}

TEST_F(TCommissioningReport, ValuesTheMeterDidNotDeliverShowDashes) {
  TSchZovSc* meter = SelectLineMeter();
  ASSERT_NE(meter, nullptr);
  SetScheme(0);
  UpdateMeter([](zovemu::TEmuMeterState& m) {
    m.reading.energy.periods[{2, 0, 0}] = {0xFFFFFFFF, 400, 600, 800};
    m.reading.current.absent[19] = true;  // temperature
    m.reading.current.absent[13] = true;  // phase voltage A
  });
  ASSERT_TRUE(Build());
  EXPECT_EQ(reports_.Text("MesAPlFRLabel"), QStringLiteral("-----"));
  EXPECT_EQ(reports_.Text("MesAMiFRLabel"), FloatToStrF(meter->PulsesToValue(400, false), ffFixed, 18, 2));
  EXPECT_EQ(reports_.Text("MesRMiFRLabel"), FloatToStrF(meter->PulsesToValue(800, false), ffFixed, 18, 2));
  EXPECT_NE(reports_.Text("MesRMiFRLabel"), QStringLiteral("-----"));
  EXPECT_EQ(reports_.Text("TemperaFRLabel"), QStringLiteral("---- °C,"));
  EXPECT_EQ(reports_.Text("UAFRLabel"), QStringLiteral("----"));
  // Line voltages that need phase A are not made of the missing value's bytes.
  EXPECT_EQ(reports_.Text("UABFRLabel"), QStringLiteral("----"));
  EXPECT_EQ(reports_.Text("UCAFRLabel"), QStringLiteral("----"));
  EXPECT_EQ(reports_.Text("UBCFRLabel"), QStringLiteral("398.37"));
}

TEST_F(TCommissioningReport, InstalledMeterRowAndTheSwitchOnTime) {
  TSchZovSc* meter = SelectLineMeter();
  ASSERT_NE(meter, nullptr);
  ASSERT_TRUE(Build());
  EXPECT_EQ(reports_.Text("TypeSchFRLabel"), meter->DevInfo.GetModelName());
  EXPECT_EQ(reports_.Text("PlantNFRLabel"), meter->DevInfo.GetFactoryNumber() + QLatin1Char(' ') +
                                                 FormatDateTime(QStringLiteral("yyyy"), meter->ProductionDate) +
                                                 QStringLiteral(" г."));
  EXPECT_EQ(reports_.Text("ClassAFRLabel"), FloatToStr(meter->DevInfo.GetActiveAccuracyClass()));
  EXPECT_EQ(reports_.Text("TemperaFRLabel"), QStringLiteral("26 °C,"));
  const TDateTime switchedOn = Now() - meter->RunTimeSinceReset / 86400.0;
  EXPECT_EQ(reports_.Text("DateVFRLabel"), FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), switchedOn));
  EXPECT_EQ(reports_.Text("DataMesFRLabel"), QStringLiteral("05.03.2024 г."));
}

// A family-7 meter has no release-date request: the year comes from its factory number, whole
// (a week or month number after it) or, from the year limit on, as the year alone.
TEST_F(TCommissioningReport, AFamily7MeterShowsTheProductionYearItsNumberGives) {
  struct TCase {
    const char* number;
    const char* shown;
  } cases[] = {{"0123456789", "0123456789 2067 г."}, {"0123451905", "0123451905 2019 г."},
               {"0123452003", "0123452003 2020 г."}};
  TSchZovSc* meter = SelectLineMeter();
  ASSERT_NE(meter, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.number);
    UpdateMeter([&](zovemu::TEmuMeterState& m) {
      m.setup.params[2] = zovemu::EmuFamilyIdentity(7);
      std::copy(c.number, c.number + std::strlen(c.number), m.setup.params[2].begin() + 6);
    });
    ASSERT_TRUE(Build());
    EXPECT_EQ(meter->DevInfo.GetFamily(), 7);
    EXPECT_EQ(reports_.Text("PlantNFRLabel"), QString::fromUtf8(c.shown));
  }
}

TEST_F(TCommissioningReport, TheMetersVerificationDateWinsOverTheEnteredOne) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  const struct {
    std::vector<std::uint8_t> meterDate;
    TDateTime entered;
    const char* shown;
  } cases[] = {
      {{15, 6, 23}, EncodeDate(2007, 11, 17), "15.06.2023"},
      {{0, 0, 0}, EncodeDate(2007, 11, 17), "17.11.2007"},
      {{0, 0, 0}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    UpdateMeter([&](zovemu::TEmuMeterState& m) { m.setup.params[45] = c.meterDate; });
    form_->RepVklEditData.IUSData = c.entered;
    ASSERT_TRUE(Build());
    EXPECT_EQ(reports_.Text("IUSDtFRLabel"), QLatin1String(c.shown));
  }
}

TEST_F(TCommissioningReport, VerdictAndPhaseMarksAreSetAnewOnEveryBuild) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  const struct {
    const char* protocol;
    bool match, direct;
  } cases[] = {{"ПУЭ п.1.8.37", true, true}, {"ПУЭ п.1.8.37", false, false}, {"", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    TRepVklEditData& data = form_->RepVklEditData;
    data.TestProtocol = QString::fromUtf8(c.protocol);
    data.MapResist = c.match;
    data.PhaseDirect = c.direct;
    ASSERT_TRUE(Build());
    const bool verdict = *c.protocol != 0;
    for (const char* name : {"Memo85", "Memo86", "Memo87", "Memo88", "MatchFRLabel", "MismatchFRLabel", "TestReport"})
      EXPECT_EQ(reports_.Visible(name), verdict) << name;
    if (verdict) {
      EXPECT_EQ(reports_.Text("TestReport"), data.TestProtocol);
      EXPECT_EQ(reports_.Object(QStringLiteral("MatchFRLabel"))->Font.Underline, c.match);
      EXPECT_EQ(reports_.Object(QStringLiteral("MismatchFRLabel"))->Font.Underline, !c.match);
    }
    EXPECT_EQ(reports_.Object(QStringLiteral("DirectFRLabel"))->Font.Underline, c.direct);
    EXPECT_EQ(reports_.Object(QStringLiteral("UndirectFRLabel"))->Font.Underline, !c.direct);
  }
}

TEST_F(TCommissioningReport, RecordTextsAndDatesWithEmptyDatesLeftEmpty) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  TRepVklEditData& data = form_->RepVklEditData;
  data.Doer = QStringLiteral("ООО \"Наладка\"");
  data.Conclusion = QStringLiteral("Первая строка\nвторая строка");
  data.CntrData[0].DataPover = EncodeDate(2023, 2, 1);
  data.CntrData[1].DataPover = 0;
  data.CntOffData[1].TimeCountOff = EncodeDateTime(2024, 3, 1, 8, 30, 15, 0);
  data.TCD[2].KoefTransf = QStringLiteral("300/5");
  data.MasterD = QStringLiteral("инженер");
  data.MasterF = QStringLiteral("Петров");
  data.ChiefDt = 0;
  ASSERT_TRUE(Build());
  EXPECT_EQ(reports_.Text("DoerFRLabel"), data.Doer);
  EXPECT_EQ(reports_.Text("ConclFRLabel"), data.Conclusion);
  EXPECT_EQ(reports_.Text("DKPPov1FRLabel"), QStringLiteral("01.02.2023"));
  EXPECT_EQ(reports_.Text("DKPPov2FRLabel"), QString());
  EXPECT_EQ(reports_.Text("ISSDat2FRLabel"), QStringLiteral("01.03.2024 08:30:15"));
  EXPECT_EQ(reports_.Text("ISSDat1FRLabel"), QString());
  EXPECT_EQ(reports_.Text("TTKoef3FRLabel"), QStringLiteral("300/5"));
  EXPECT_EQ(reports_.Text("MasterFRLabel"), QStringLiteral("инженер Петров"));
  EXPECT_EQ(reports_.Text("GrandMastFRLabel"), QString());
}

TEST_F(TCommissioningReport, DiagramsAndAngleTextsComeFromTheCurrentDataPanel) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  ASSERT_TRUE(Build());
  // P 1100 W and Q 250 var per phase: the power vector points 13 degrees up.
  for (const char* name : {"COSAFRLabel", "COSBFRLabel", "COSCFRLabel"}) {
    EXPECT_TRUE(reports_.Text(name).startsWith(QStringLiteral("13° ("))) << name << reports_.Text(name).toStdString();
    EXPECT_TRUE(reports_.Text(name).endsWith(QLatin1Char(')'))) << name;
  }
  EXPECT_EQ(reports_.Text("COSAFRLabel"), tek_.PhaseAngleText(0));
  for (const char* name : {"FazVectorDiagrammaPicture", "PowerVectorDiagrammaPicture"}) {
    const TReportObject* picture = reports_.Object(QLatin1String(name));
    ASSERT_NE(picture, nullptr);
    const QImage image = picture->Picture;
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(int(picture->Width), int(picture->Height))) << name;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.saturation() > 100) ++coloured;
      }
    EXPECT_GT(coloured, 20) << name;
  }
  EXPECT_EQ(reports_.Object(QStringLiteral("UbDrawFRLabel"))->Font.Color, QColor(0, 128, 0));
}

TEST_F(TCommissioningReport, SchemePictureStandsCentredOnTheFrameBuildAfterBuild) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  const TReportObject frame = Definition("ShemVklPicture");
  const double centreX = frame.Left + frame.Width / 2, centreY = frame.Top + frame.Height / 2;
  for (const QSize size : {QSize(200, 100), QSize(1000, 300), QSize(200, 100)}) {
    SCOPED_TRACE(size.width());
    input_.ImageShemFile = WriteScheme(QStringLiteral("Основные/s%1.bmp").arg(size.width()), size);
    ASSERT_TRUE(Build());
    const TReportObject& picture = Definition("ShemVklPicture");
    EXPECT_EQ(picture.Picture.size(), size);
    EXPECT_EQ(picture.Width, size.width());
    EXPECT_NEAR(picture.Left + picture.Width / 2, centreX, 1.0);
    EXPECT_NEAR(picture.Top + picture.Height / 2, centreY, 1.0);
  }
  // The wider one overhangs both sides by the same amount.
  input_.ImageShemFile = home_.File(QStringLiteral("Schemes/Основные/s1000.bmp"));
  ASSERT_TRUE(Build());
  const TReportObject& wide = Definition("ShemVklPicture");
  EXPECT_NEAR(frame.Left - wide.Left, wide.Left + wide.Width - (frame.Left + frame.Width), 2.0);
  // No scheme chosen: the protocol carries none, not the last one.
  input_.ImageShemFile.clear();
  ASSERT_TRUE(Build());
  EXPECT_TRUE(Definition("ShemVklPicture").Picture.isNull());
}

TEST_F(TCommissioningReport, FailuresAfterTheReadShowTheErrorBoxAndNoPreview) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  const QString notAPicture = home_.File(QStringLiteral("broken.bmp"));
  {
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM not a bitmap at all");
  }
  input_.ImageShemFile = notAPicture;
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Build());
  EXPECT_EQ(ErrorBoxText(), ErrorPrefix + QStringLiteral("Не удалось загрузить рисунок ") + notAPicture);
  Prompts().Clear();

  input_.ImageShemFile.clear();
  TReportObject* doer = reports_.Vkl->FindObject(QStringLiteral("DoerFRLabel"));
  doer->Name = QStringLiteral("Renamed");
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Build());
  EXPECT_EQ(ErrorBoxText(), ErrorPrefix + QStringLiteral("В отчете нет объекта DoerFRLabel"));
  doer->Name = QStringLiteral("DoerFRLabel");
}

TEST_F(TCommissioningReport, FindReportMemoIgnoresCaseAndRefusesPictures) {
  const TReport& report = *reports_.Vkl;
  const struct {
    const char* name;
    bool found;
  } cases[] = {{"DoerFRLabel", true}, {"doerfrlabel", true}, {"ShemVklPicture", false}, {"NoSuchObject", false}};
  for (const auto& c : cases) {
    TReportObject* memo = TMainForm::FindReportMemo(report, QLatin1String(c.name));
    EXPECT_EQ(memo != nullptr, c.found) << c.name;
    if (memo != nullptr) {
      EXPECT_EQ(memo->Name, QStringLiteral("DoerFRLabel"));
    }
  }
}

TEST_F(TCommissioningReport, TheBuiltInLayoutIsTheShippedOne) {
  QFile shipped(QStringLiteral(ZOV_TEMPLATES "/reports/Vkl.xml"));
  QFile builtIn(QStringLiteral(":/reports/Vkl.xml"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
  EXPECT_EQ(builtIn.readAll(), shipped.readAll());
  for (const char* file : {"Progr.xml", "ProgrTrf.xml", "View.xml"})
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/reports/") + QLatin1String(file))) << file;
}

}  // namespace

}  // namespace commissioningreporttest
}  // namespace commissioningtest
