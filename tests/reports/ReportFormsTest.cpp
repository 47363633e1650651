// The four report forms as shipped: every object the protocols fill or change is in its layout,
// with the kind they expect, and every layout prepares inside the printable part of its pages.
#include <QFile>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "platform/ReportLayout.h"
#include "platform/ReportPainter.h"

namespace reportformstest {

namespace {

std::unique_ptr<TReport> Form(const char* file) {
  return LoadReportLayout(QStringLiteral(ZOV_TEMPLATES "/reports/") + QLatin1String(file));
}

QStringList Numbered(const QStringList& patterns, int count) {
  QStringList names;
  for (const QString& pattern : patterns)
    for (int k = 1; k <= count; ++k) names << pattern.arg(k);
  return names;
}

QStringList CommissioningMemos() {
  QStringList names = {"DoerFRLabel", "CustomerFRLabel", "NameObjFRLabel", "NameConnectFRLabel", "MountingFRLabel",
                       "GoalFRLabel", "TemperaFRLabel", "ClimateFRLabel", "TypeSchFRLabel", "PlantNFRLabel",
                       "ClassAFRLabel", "ClassRFRLabel", "DateVFRLabel", "MesAPlFRLabel", "MesAMiFRLabel",
                       "MesRPlFRLabel", "MesRMiFRLabel", "IUSDtFRLabel", "TransfFRLabel", "Memo66", "UaDrawFRLabel",
                       "UbDrawFRLabel", "UcDrawFRLabel", "DirectFRLabel", "UndirectFRLabel", "ComposeFRLabel",
                       "Memo85", "Memo86", "Memo87", "Memo88", "MatchFRLabel", "MismatchFRLabel", "TestReport",
                       "ConclFRLabel", "MasterFRLabel", "MemberFRLabel", "DataMesFRLabel", "GrandMastFRLabel",
                       "GrandMastFIOFRLabel"};
  names << Numbered({"DKPName%1FRLabel", "DKPTp%1FRLabel", "DKPPlant%1FRLabel", "DKPPov%1FRLabel", "DKPRange%1FRLabel",
                     "DKPEnable%1FRLabel", "DKPError%1FRLabel", "TTTi%1FRLabel", "TTNom%1FRLabel", "TTClass%1FRLabel",
                     "TTKoef%1FRLabel", "TTResist%1FRLabel", "TTData%1FRLabel"},
                    3);
  names << Numbered({"ISSTp%1FRLabel", "ISSPlant%1FRLabel", "ISSClassA%1FRLabel", "ISSClassR%1FRLabel",
                     "ISSDat%1FRLabel", "ISSAPl%1FRLabel", "ISSAMi%1FRLabel", "ISSRPl%1FRLabel", "ISSRMi%1FRLabel",
                     "ISSDt%1FRLabel"},
                    2);
  for (const char* phase : {"A", "B", "C"})
    for (const char* kind : {"I%1FRLabel", "COS%1FRLabel", "F%1FRLabel", "U%1FRLabel"})
      names << QString::fromLatin1(kind).arg(QLatin1String(phase));
  names << "UABFRLabel" << "UBCFRLabel" << "UCAFRLabel";
  for (int n : {70, 71, 72, 73, 74, 75, 76, 77, 90, 91, 92, 96, 97, 98}) names << QStringLiteral("Memo%1").arg(n);
  return names;
}

QStringList ProgrammingMemos() {
  return {"TipShFRLabel",     "ZavNomFRLabel",    "DtRealFRLabel",  "DtPovFRLabel",      "DtNextPovFRLabel",
          "PlantIdFRLabel",   "NetNomFRLabel",    "SetNameFRLabel", "ConstTelFRLabel",   "ConstPovFRLabel",
          "NomVoltFRLabel",   "NomCurrFRLabel",   "ClassActFRLabel", "ClassReactFRLabel", "KoefCurrFRLabel",
          "KoefVoltFRLabel",  "InterComFRLabel",  "InterTehFRLabel", "StateTSFRLabel",   "RegFRLabel",
          "PortsFRLabel",     "ShedFRLabel",      "RegIndFRLabel",  "PeriodFRLabel",     "NumberFRLabel",
          "JampFRLabel",      "TimeShFRLabel",    "BaudRFRLabel",   "Passw1FRLabel",     "Passw2FRLabel",
          "VerPOFRLabel",     "TimeBreakFRLabel", "DateLastSFRLabel", "APlusFRLabel",    "AMinFRLabel",
          "RPlusFRLabel",     "RMinFRLabel",      "DatePrtFRLabel", "VersDFRLabel"};
}

QStringList TariffMemos() {
  QStringList names = {"TitleMemo",       "ZavNomFRLabel",   "PlantIdFRLabel",   "VerPOFRLabel", "TrfTableFRLabel",
                       "IndicTableFRLabel", "TekDataFRLabel", "SchProgrFRLabel", "DlitIndicFRLabel"};
  for (const QString suffix : {"", "Aobr", "Rpr", "Robr", "ASumm", "RSumm"}) {
    names << QStringLiteral("TSummFRLabel") + suffix;
    for (int t = 1; t <= 8; ++t) names << QStringLiteral("Tr%1FRLabel").arg(t) + suffix;
  }
  return names;
}

TEST(ReportFormsTest, EveryNamedObjectIsInItsForm) {
  const struct {
    const char* file;
    QString description;
    QStringList memos, pictures;
    int pages;
  } forms[] = {
      {"Vkl.xml", "Протокол наладки узла учета", CommissioningMemos(),
       {"ShemVklPicture", "FazVectorDiagrammaPicture", "PowerVectorDiagrammaPicture"}, 2},
      {"Progr.xml", "Протокол программирования счетчика", ProgrammingMemos(), {}, 1},
      {"ProgrTrf.xml", "Протокол программирования тарифов", TariffMemos(), {}, 1},
      {"View.xml", "", {}, {}, 1},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.file);
    const auto report = Form(form.file);
    EXPECT_EQ(report->Description, form.description);
    EXPECT_EQ(int(report->Pages.size()), form.pages);
    for (const QString& name : form.memos) {
      const TReportObject* object = report->FindObject(name);
      ASSERT_NE(object, nullptr) << name.toStdString();
      EXPECT_EQ(object->Kind, TReportObjectKind::Memo) << name.toStdString();
      EXPECT_EQ(object->Name, name) << "spelled as the protocols spell it";
    }
    for (const QString& name : form.pictures) {
      const TReportObject* object = report->FindObject(name);
      ASSERT_NE(object, nullptr) << name.toStdString();
      EXPECT_EQ(object->Kind, TReportObjectKind::Picture) << name.toStdString();
    }
    // Names are unique: a second object of a name could never be found.
    QStringList seen;
    for (const TReportObject* object : report->AllObjects()) {
      EXPECT_FALSE(seen.contains(object->Name, Qt::CaseInsensitive)) << object->Name.toStdString();
      seen << object->Name;
    }
  }
}

TEST(ReportFormsTest, ThePageTwoGeometryTheProtocolMoves) {
  const auto report = Form("Vkl.xml");
  const struct {
    const char* name;
    double left, top, width, height;
  } frames[] = {
      {"Memo66", 288, -1, 430, -1},
      {"FazVectorDiagrammaPicture", 0, 63.9, 141.5, 150.5},
      {"PowerVectorDiagrammaPicture", 141, -1, 145.3, 150.5},
      {"ShemVklPicture", 0, 360.32282, 718.48825, 362.98423},
      {"Memo76", 604, -1, 64, -1},
      {"UABFRLabel", 668, -1, 50, -1},
      {"TestReport", -1, -1, 700, -1},
      {"ConclFRLabel", -1, -1, 594, 75},
  };
  for (const auto& f : frames) {
    const TReportObject* object = report->FindObject(QLatin1String(f.name));
    ASSERT_NE(object, nullptr) << f.name;
    if (f.left >= 0) {
      EXPECT_DOUBLE_EQ(object->Left, f.left) << f.name;
    }
    if (f.top >= 0) {
      EXPECT_DOUBLE_EQ(object->Top, f.top) << f.name;
    }
    if (f.width >= 0) {
      EXPECT_DOUBLE_EQ(object->Width, f.width) << f.name;
    }
    if (f.height >= 0) {
      EXPECT_DOUBLE_EQ(object->Height, f.height) << f.name;
    }
  }
  const TReportObject* scheme = report->FindObject("ShemVklPicture");
  EXPECT_TRUE(scheme->Center && scheme->TransparentWhite && !scheme->Stretch);
  EXPECT_TRUE(report->FindObject("FazVectorDiagrammaPicture")->Stretch);
}

TEST(ReportFormsTest, EveryFormPreparesInsideItsPages) {
  for (const char* file : {"Vkl.xml", "Progr.xml", "ProgrTrf.xml", "View.xml"}) {
    SCOPED_TRACE(file);
    const auto report = Form(file);
    ASSERT_TRUE(report->Prepare()) << report->ErrorText().toStdString();
    for (const TPreparedPage& page : report->Prepared().Pages)
      for (const TReportObject& object : page.Objects) {
        // The scheme frame is the printable width given to three decimals.
        EXPECT_GE(object.Left, 10 * ReportUnitsPerMm - 0.01) << object.Name.toStdString();
        EXPECT_LE(object.Left + object.Width, page.Width - 10 * ReportUnitsPerMm + 0.5) << object.Name.toStdString();
        EXPECT_LE(object.Bottom(), page.Height - 10 * ReportUnitsPerMm + 0.01) << object.Name.toStdString();
      }
  }
}

// Every fixed caption of a shipped form shows whole, measured as the report painter draws it (its
// font, its padding), with a margin for another renderer or word processor: a one-line box holds
// its text on one line, a taller box its wrapped lines.
TEST(ReportFormsTest, EveryFixedCaptionFitsItsBoxWithAMargin) {
  constexpr double Margin = 0.95;
  for (const char* file : {"Vkl.xml", "Progr.xml", "ProgrTrf.xml", "View.xml"}) {
    SCOPED_TRACE(file);
    const auto report = Form(file);
    for (const TReportObject* object : report->AllObjects()) {
      if (object->Kind != TReportObjectKind::Memo || !object->Name.startsWith(QStringLiteral("Memo")) ||
          object->Text.isEmpty() || object->Text.contains(QLatin1Char('[')))
        continue;
      const QFontMetricsF metrics(ReportObjectFont(object->Font));
      const double room = (object->Width - 2 * ReportTextPadding) * Margin;
      const std::string what = object->Name.toStdString() + " \"" + object->Text.toStdString() + "\"";
      if (!object->WordWrap || object->Height < 2 * metrics.lineSpacing()) {
        EXPECT_LE(metrics.horizontalAdvance(object->Text), room) << what;
      } else {
        const QRectF wrapped =
            metrics.boundingRect(QRectF(0, 0, room, 1e6), int(object->Align) | Qt::TextWordWrap, object->Text);
        EXPECT_LE(wrapped.width(), room) << what;
        EXPECT_LE(wrapped.height(), object->Height) << what;
      }
    }
  }
}

}  // namespace

}  // namespace reportformstest
