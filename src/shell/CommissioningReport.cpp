// The commissioning protocol's report form filled from a meter that was just read and from the
// commissioning record: the installed meter, the measured values laid out by the connection scheme,
// the diagrams of the current-data panel, the user's texts, the marks, and the scheme picture
// centred on its frame. Every build sets all of this anew; the form keeps it for the run.

#include "shell/CommissioningReport.h"

#include <cmath>

#include "model/Schzovsc.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/PictureFile.h"
#include "platform/Report.h"
#include "shell/MainWForm.h"
#include "shell/ProtocolTexts.h"

namespace {

/// The memo of that name; a layout without it cannot make the protocol.
TReportObject& Memo(const TReport& report, const QString& name) { return ProtocolMemo(report, name); }

TReportObject& Picture(const TReport& report, const QString& name) {
  TReportObject* object = report.FindObject(name);
  if (object == nullptr || object->Kind != TReportObjectKind::Picture)
    throw EReportError(QStringLiteral("В отчете нет объекта ") + name);
  return *object;
}

void SetText(const TReport& report, const QString& name, const QString& text) {
  Memo(report, name).Text = text;
}

QString DateText(TDateTime date) {
  return date == 0 ? QString() : DateToStr(date);
}

QString DateTimeText(TDateTime date) {
  return date == 0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), date);
}

QString YearDateText(TDateTime date) {
  return date == 0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy г."), date);
}

/// One energy of the tariff-1 record since reset in kWh or kvarh; five dashes when the meter did not
/// deliver it.
QString EnergyText(const TSchZovSc& meter, std::uint32_t count) {
  if (count == TIntervalData::Missing) return QStringLiteral("-----");
  return FloatToFixed(meter.PulsesToValue(count, false), 2);
}

/// The installed meter's row and the temperature.
void FillInstalledMeter(const TReport& report, const TSchZovSc& meter, const TRepVklEditData& data) {
  const TDevInfo& info = meter.DevInfo;
  SetText(report, QStringLiteral("TypeSchFRLabel"), info.GetModelName());
  const QString year = meter.ProductionYearOnly != 0
                           ? QString::number(meter.ProductionYear) + QStringLiteral(" г.")
                           : FormatDateTime(QStringLiteral("yyyy г."), meter.ProductionDate);
  SetText(report, QStringLiteral("PlantNFRLabel"), info.GetFactoryNumber() + QLatin1Char(' ') + year);
  SetText(report, QStringLiteral("ClassAFRLabel"), FloatToStr(info.GetActiveAccuracyClass()));
  SetText(report, QStringLiteral("ClassRFRLabel"), FloatToStr(info.GetReactiveAccuracyClass()));
  SetText(report, QStringLiteral("TemperaFRLabel"), meter.FormatInstantValue(20, 0) + QStringLiteral(" °C,"));
  SetText(report, QStringLiteral("DateVFRLabel"), DateTimeText(Now() - meter.RunTimeSinceReset / 86400.0));
  const TIntervalData& energy = meter.Energy[0][0];
  SetText(report, QStringLiteral("MesAPlFRLabel"), EnergyText(meter, energy.APlus));
  SetText(report, QStringLiteral("MesAMiFRLabel"), EnergyText(meter, energy.AMinus));
  SetText(report, QStringLiteral("MesRPlFRLabel"), EnergyText(meter, energy.RPlus));
  SetText(report, QStringLiteral("MesRMiFRLabel"), EnergyText(meter, energy.RMinus));
  SetText(report, QStringLiteral("IUSDtFRLabel"),
          DateText(meter.VerificationDate != 0 ? meter.VerificationDate : data.IUSData));
}

struct TVoltageLayout {
  bool Visible;
  double NameLeft, NameWidth, ValueLeft, ValueWidth, HeadWidth;
};

/// The measured-values table: currents, phase voltages and the line voltages, laid out for a
/// two-wattmeter connection (scheme 1) or for any other.
void FillMeasuredValues(const TReport& report, const TSchZovSc& meter, bool twoWattmeter) {
  const char* const phases = "ABC";
  for (int k = 0; k < 3; ++k) {
    const QString phase{QLatin1Char(phases[k])};
    SetText(report, QStringLiteral("I%1FRLabel").arg(phase), meter.FormatInstantValue(17 + k, 3));
    SetText(report, QStringLiteral("U%1FRLabel").arg(phase), meter.FormatInstantValue(14 + k, 2));
  }
  const TVoltageLayout layout = twoWattmeter ? TVoltageLayout{false, 496, 87, 583, 87, 382}
                                             : TVoltageLayout{true, 604, 64, 668, 50, 430};
  for (const char* name : {"UAFRLabel", "UBFRLabel", "UCFRLabel", "Memo74", "Memo75", "Memo90", "Memo91", "Memo92"})
    Memo(report, QLatin1String(name)).Visible = layout.Visible;
  for (const char* name : {"Memo76", "Memo96", "Memo97", "Memo98"}) {
    TReportObject& memo = Memo(report, QLatin1String(name));
    memo.Left = layout.NameLeft;
    memo.Width = layout.NameWidth;
  }
  for (const char* name : {"Memo77", "UABFRLabel", "UBCFRLabel", "UCAFRLabel"}) {
    TReportObject& memo = Memo(report, QLatin1String(name));
    memo.Left = layout.ValueLeft;
    memo.Width = layout.ValueWidth;
  }
  Memo(report, QStringLiteral("Memo66")).Width = layout.HeadWidth;

  const double ua = meter.InstantValues[13], ub = meter.InstantValues[14], uc = meter.InstantValues[15];
  const auto side = [](double x, double y) { return std::sqrt(x * x + y * y + x * y); };
  const bool aRead = !meter.IsInstantValueMissing(14), bRead = !meter.IsInstantValueMissing(15),
             cRead = !meter.IsInstantValueMissing(16);
  double uab = side(ua, ub), ubc = 0, uca = 0;
  bool bcRead = false, caRead = false;
  if (twoWattmeter) {
    ubc = uc;
    uca = std::sqrt(uab * uab + ubc * ubc - 2 * uab * ubc * std::cos(1.047));
    bcRead = cRead;
    caRead = aRead && bRead && cRead;
  } else {
    ubc = side(ub, uc);
    uca = side(uc, ua);
    bcRead = bRead && cRead;
    caRead = cRead && aRead;
  }
  // A line voltage from a phase voltage the meter never delivered would be a number made of 0xFF bytes.
  const QString unread = QStringLiteral("----");
  SetText(report, QStringLiteral("UABFRLabel"), aRead && bRead ? FloatToFixed(uab, 2) : unread);
  SetText(report, QStringLiteral("UBCFRLabel"), bcRead ? FloatToFixed(ubc, 2) : unread);
  SetText(report, QStringLiteral("UCAFRLabel"), caRead ? FloatToFixed(uca, 2) : unread);
}

/// Angles, power factors and the two vector diagrams from the current-data panel.
void FillVectorDiagrams(const TReport& report, const TSchZovSc& meter, TCurrentDataCharts* charts) {
  const char* const phases = "ABC";
  if (charts != nullptr) charts->ShowCurrentData();
  for (int k = 0; k < 3; ++k) {
    const QString phase{QLatin1Char(phases[k])};
    SetText(report, QStringLiteral("COS%1FRLabel").arg(phase), charts != nullptr ? charts->PhaseAngleText(k) : QString());
    SetText(report, QStringLiteral("F%1FRLabel").arg(phase), meter.FormatInstantValue(21 + k, 2));
  }
  Memo(report, QStringLiteral("UaDrawFRLabel")).Font.Color = QColor(255, 255, 0);
  Memo(report, QStringLiteral("UbDrawFRLabel")).Font.Color = QColor(0, 128, 0);
  Memo(report, QStringLiteral("UcDrawFRLabel")).Font.Color = QColor(255, 0, 0);
  if (charts == nullptr) return;
  const struct {
    const char* Picture;
    int Chart;
    int TitleSize;
  } diagrams[] = {{"FazVectorDiagrammaPicture", 2, 5}, {"PowerVectorDiagrammaPicture", 1, 6}};
  for (const auto& diagram : diagrams) {
    TReportObject& picture = Picture(report, QLatin1String(diagram.Picture));
    picture.HighQuality = true;
    const QSize size(int(picture.Width), int(picture.Height));
    picture.Picture = charts->DrawChart(diagram.Chart, size, diagram.TitleSize);
  }
}

/// The underline marks one of a pair, the other loses its style.
void Underline(const TReport& report, const QString& chosen, const QString& other) {
  Memo(report, chosen).Font.SetStyle(false, false, true);
  Memo(report, other).Font.SetStyle(false, false, false);
}

void FillRecordTexts(const TReport& report, const TRepVklEditData& data) {
  const std::pair<const char*, const QString*> texts[] = {
      {"DoerFRLabel", &data.Doer},           {"CustomerFRLabel", &data.Customer},
      {"NameObjFRLabel", &data.NameObject},  {"NameConnectFRLabel", &data.NameConnect},
      {"MountingFRLabel", &data.MountingOrg}, {"GoalFRLabel", &data.Goal},
      {"ClimateFRLabel", &data.Climate},      {"TransfFRLabel", &data.TransfVoltage},
      {"ComposeFRLabel", &data.Resistance},   {"ConclFRLabel", &data.Conclusion},
      {"GrandMastFIOFRLabel", &data.ChiefF}};
  for (const auto& [name, text] : texts) SetText(report, QLatin1String(name), *text);
  for (int k = 0; k < TRepVklEditData::ControlCount; ++k) {
    const TControlNData& row = data.CntrData[std::size_t(k)];
    const QString n = QString::number(k + 1);
    SetText(report, QStringLiteral("DKPName%1FRLabel").arg(n), row.Name);
    SetText(report, QStringLiteral("DKPTp%1FRLabel").arg(n), row.Type);
    SetText(report, QStringLiteral("DKPPlant%1FRLabel").arg(n), row.PlantID);
    SetText(report, QStringLiteral("DKPPov%1FRLabel").arg(n), DateText(row.DataPover));
    SetText(report, QStringLiteral("DKPRange%1FRLabel").arg(n), row.Band);
    SetText(report, QStringLiteral("DKPEnable%1FRLabel").arg(n), row.Resolving);
    SetText(report, QStringLiteral("DKPError%1FRLabel").arg(n), row.Infelicity);
  }
  for (int k = 0; k < TRepVklEditData::CountOffCount; ++k) {
    const TCountOffData& row = data.CntOffData[std::size_t(k)];
    const QString n = QString::number(k + 1);
    SetText(report, QStringLiteral("ISSTp%1FRLabel").arg(n), row.CountType);
    SetText(report, QStringLiteral("ISSPlant%1FRLabel").arg(n), row.PlantIDDt);
    SetText(report, QStringLiteral("ISSClassA%1FRLabel").arg(n), row.ClassA);
    SetText(report, QStringLiteral("ISSClassR%1FRLabel").arg(n), row.ClassR);
    SetText(report, QStringLiteral("ISSDat%1FRLabel").arg(n), DateTimeText(row.TimeCountOff));
    SetText(report, QStringLiteral("ISSAPl%1FRLabel").arg(n), row.PowerAPlus);
    SetText(report, QStringLiteral("ISSAMi%1FRLabel").arg(n), row.PowerAMin);
    SetText(report, QStringLiteral("ISSRPl%1FRLabel").arg(n), row.PowerRPlus);
    SetText(report, QStringLiteral("ISSRMi%1FRLabel").arg(n), row.PowerRMin);
    SetText(report, QStringLiteral("ISSDt%1FRLabel").arg(n), DateText(row.DataPover));
  }
  for (int k = 0; k < TRepVklEditData::TransfCurrentCount; ++k) {
    const TTransfCurrentData& row = data.TCD[std::size_t(k)];
    const QString n = QString::number(k + 1);
    SetText(report, QStringLiteral("TTTi%1FRLabel").arg(n), row.TransfType);
    SetText(report, QStringLiteral("TTNom%1FRLabel").arg(n), row.PlantID);
    SetText(report, QStringLiteral("TTClass%1FRLabel").arg(n), row.ClassPrecision);
    SetText(report, QStringLiteral("TTKoef%1FRLabel").arg(n), row.KoefTransf);
    SetText(report, QStringLiteral("TTResist%1FRLabel").arg(n), row.Resistance);
    SetText(report, QStringLiteral("TTData%1FRLabel").arg(n), DateText(row.DataPover));
  }
}

/// Phase sequence, the insulation verdict, the signatures and dates.
void FillMarksAndSignatures(const TReport& report, const TRepVklEditData& data) {
  if (data.PhaseDirect)
    Underline(report, QStringLiteral("DirectFRLabel"), QStringLiteral("UndirectFRLabel"));
  else
    Underline(report, QStringLiteral("UndirectFRLabel"), QStringLiteral("DirectFRLabel"));
  const bool verdict = !data.TestProtocol.isEmpty();
  for (const char* name :
       {"Memo85", "Memo86", "Memo87", "Memo88", "MatchFRLabel", "MismatchFRLabel", "TestReport"})
    Memo(report, QLatin1String(name)).Visible = verdict;
  if (verdict) {
    SetText(report, QStringLiteral("TestReport"), data.TestProtocol);
    if (data.MapResist)
      Underline(report, QStringLiteral("MatchFRLabel"), QStringLiteral("MismatchFRLabel"));
    else
      Underline(report, QStringLiteral("MismatchFRLabel"), QStringLiteral("MatchFRLabel"));
  }
  SetText(report, QStringLiteral("MasterFRLabel"), data.MasterD + QLatin1Char(' ') + data.MasterF);
  SetText(report, QStringLiteral("MemberFRLabel"), data.MemberD + QLatin1Char(' ') + data.MemberF);
  SetText(report, QStringLiteral("DataMesFRLabel"), YearDateText(Now()));
  SetText(report, QStringLiteral("GrandMastFRLabel"), YearDateText(data.ChiefDt));
}

/// The chosen scheme stands at its own size with its centre where the frame's centre was; with no
/// scheme chosen the picture is emptied, so a scheme of an earlier protocol never shows in this one.
void PlaceScheme(const TReport& report, const QString& path) {
  TReportObject& picture = Picture(report, QStringLiteral("ShemVklPicture"));
  picture.HighQuality = true;
  if (path.isEmpty()) {
    picture.Picture = QImage();
    return;
  }
  QString error;
  QImage image = LoadPictureFile(path, error);
  if (image.isNull()) throw EReportError(error);
  const int dx = int(picture.Width - image.width());
  const int dy = int(picture.Height - image.height());
  picture.Picture = image;
  picture.Width = image.width();
  picture.Height = image.height();
  picture.Left += dx / 2;
  picture.Top += dy / 2;
  picture.Stretch = true;
}

}  // namespace

void FillCommissioningReport(const TReport& report, const TSchZovSc& meter, const TRepVklEditData& data,
                             TCurrentDataCharts* charts, const QString& schemePath) {
  // The scheme the meter reported in this very read decides the layout of the voltages.
  const bool twoWattmeter = meter.ConnectionScheme == 1;
  PlaceScheme(report, schemePath);
  FillInstalledMeter(report, meter, data);
  FillMeasuredValues(report, meter, twoWattmeter);
  FillVectorDiagrams(report, meter, charts);
  FillRecordTexts(report, data);
  FillMarksAndSignatures(report, data);
}
