// The verification protocol of up to three meters: the report tables filled from the meters' stored
// results and the run's test tables, the named values, the workbook written from "TemplatePover.xlsx"
// and opened. Every value is read within its list; a missing one is the protocol's -99999 (numbers)
// or an empty cell. Whatever fails is logged and the run goes on; the tables are left closed.
#include <QLineEdit>
#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

#include "bench/BenchDevices.h"
#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/CntTestNSetupFrm_Protocol.h"
#include "driver/AdeRegisters.h"
#include "driver/DevInfo.h"
#include "model/ADERegTests.h"
#include "model/ReportDataSets.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/ProcessLaunch.h"
#include "platform/Verproginfounit.h"
#include "platform/Workbook.h"

namespace {

constexpr int Slots = 3;
constexpr int SystemAccessLevel = 2;
constexpr int CurrentKind = 8;
constexpr int VoltageKind = 9;
constexpr int FirstEnergyKind = 10;
constexpr int FrequencySets = 3;
const QString VerificationTemplateName = QStringLiteral("TemplatePover.xlsx");
const QString EmptySlot = QStringLiteral("XXX");
const std::array<QString, 4> DirectionNames = {QStringLiteral("Активная прямая"), QStringLiteral("Активная обратная"),
                                               QStringLiteral("Реактивная прямая"),
                                               QStringLiteral("Реактивная обратная")};
const std::array<QString, 3> PhaseFieldLetters = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

using TMeterSlots = std::array<TSchZovSc*, Slots>;

double EntryOr(const std::vector<double>& list, std::size_t index) {
  return index < list.size() ? list[index] : MissingProtocolValue;
}

/// Opened, emptied and without change log, ready to be filled.
TMemTable& Begin(TMemTable& table) {
  table.Open();
  table.EmptyDataSet();
  table.SetLogChanges(false);
  return table;
}

/// The tables of this protocol, closed again however the writer ends.
class TProtocolTables {
 public:
  explicit TProtocolTables(TReportDataSets& sets)
      : sets_(sets),
        list_{&sets.SchDescCDS,      &sets.CUDescCDS,       &sets.StartICDS,       &sets.ShuntRunCDS,
              &sets.PovUCDS,         &sets.PovICDS,         &sets.PovFreqCDS,      &sets.PovFreqCDS1,
              &sets.PovFreqCDS2,     &sets.PoverPowerAplus, &sets.PoverPowerAminus, &sets.PoverPowerRplus,
              &sets.PoverPowerRminus, &sets.ADERegsCDS} {}
  ~TProtocolTables() {
    for (TMemTable* table : list_) table->Close();
    sets_.CancelDTS_CDS.Close();
  }
  TProtocolTables(const TProtocolTables&) = delete;
  TProtocolTables& operator=(const TProtocolTables&) = delete;

  /// Hands the tables to the report: a table not opened by this protocol stands there empty, so
  /// that its band goes and no earlier protocol's rows show.
  void AddTo(TWorkbookReport& report) {
    blanks_.clear();
    blanks_.reserve(list_.size());
    for (TMemTable* table : list_) {
      if (table->Active()) {
        report.AddTable(table);
      } else {
        blanks_.emplace_back(table->Name(), table->Fields());
        report.AddTable(&blanks_.back());
      }
    }
  }

 private:
  TReportDataSets& sets_;
  std::vector<TMemTable*> list_;
  std::vector<TMemTable> blanks_;
};

QString VerdictText(const TSchZovSc* meter, int kind) {
  if (meter == nullptr) return QStringLiteral("--");
  const TBenchResult& verdict = meter->TestVerdicts(kind);
  if (verdict.IsEmpty()) return QStringLiteral("--");
  return verdict.Passed() ? QStringLiteral("тест прошел") : QStringLiteral("не прошел тест");
}

QString VerificationReleaseText(const TSchZovSc& meter, int family) {
  if (family == 7) {
    if (meter.ProductionYearOnly != 0) return QString::number(meter.ProductionYear);
    return ProductionDateToText(meter.DevInfo, meter.ProductionDate);
  }
  return DateTimeToStr(meter.ProductionDate);
}

QString VerificationVoltageText(const TSchZovSc& meter, int family) {
  const bool high = meter.DevInfo.GetNominalVoltage() > 200;
  if (family == 7) return high ? QStringLiteral("230") : QStringLiteral("57,7");
  if (meter.WorkMode >= 1 || family == 2)
    return high ? QStringLiteral("(120...230)/(208...400)") : QStringLiteral("57,7/100");
  return high ? QStringLiteral("220/380") : QStringLiteral("57,7/100");
}

void FillMeterRows(TMemTable& table, const TMeterSlots& meters) {
  Begin(table);
  for (const TSchZovSc* meter : meters) {
    if (meter == nullptr) continue;
    const TDevInfo& info = meter->DevInfo;
    const int family = info.GetFamily();
    table.Append();
    table.SetField(QStringLiteral("TypeSch"), info.GetModelName());
    table.SetField(QStringLiteral("DataCreate"), VerificationReleaseText(*meter, family));
    table.SetField(QStringLiteral("SerNum"), info.GetFactoryNumber());
    table.SetField(QStringLiteral("VerPOSch"),
                   QString::number(meter->FirmwareMajor) + QLatin1Char('.') + QString::number(meter->FirmwareMinor));
    table.SetField(QStringLiteral("Class"), FloatToStr(info.GetActiveAccuracyClass()) + QStringLiteral("S/") +
                                                FloatToStr(info.GetReactiveAccuracyClass()));
    table.SetField(QStringLiteral("UPar"), VerificationVoltageText(*meter, family));
    table.SetField(QStringLiteral("IPar"),
                   family == 7 ? FloatToStr(info.GetNominalCurrent()) : QStringLiteral("1 .. 5"));
    table.SetField(QStringLiteral("Jumper"), JumperText(*meter, family));
    table.SetField(QStringLiteral("PoverConstSch"),
                   info.GetVerificationConstant(family == 0 && meter->WorkMode <= 0));
    table.Post();
  }
}

void FillBench(TMemTable& table, const TProtocolBench& bench) {
  Begin(table);
  table.Append();
  table.SetField(QStringLiteral("Name"), bench.Name);
  table.SetField(QStringLiteral("SerNum"), bench.Number);
  table.SetField(QStringLiteral("CertNum"), bench.CertNumber);
  table.SetField(QStringLiteral("BeginCertDate"), CertificateDay(bench.BeginCertDate));
  table.SetField(QStringLiteral("EndCertDate"), CertificateDay(bench.EndCertDate));
  table.Post();
}

/// One row of the start-current or no-creep tables, with the three meters' verdicts of `kind`.
void AppendVerdictRow(TMemTable& table, int direction, double u, double i, int kind,
                      const TMeterSlots& meters) {
  table.Append();
  table.SetField(QStringLiteral("NomPP"), direction + 1);
  table.SetField(QStringLiteral("StrEnerg"), DirectionNames[std::size_t(direction)]);
  table.SetField(QStringLiteral("UPar"), u);
  table.SetField(QStringLiteral("IPar"), i);
  for (int m = 0; m < Slots; ++m)
    table.SetField(QStringLiteral("Result") + QString::number(m + 1), VerdictText(meters[std::size_t(m)], kind));
  table.Post();
}

void FillVerdicts(const TCntTestNSetupForm& form, TReportDataSets& sets, const TMeterSlots& meters) {
  TMemTable& start = Begin(sets.StartICDS);
  for (int d = 0; d < 4; ++d) {
    const TpovRecord row = form.GetFirstStartIRow(d);
    AppendVerdictRow(start, d, row.U, row.I, d, meters);
  }
  // The no-creep rows: first at 115 % of meter 1's nominal, then at the table's voltage; the
  // current column holds the test's minutes.
  const TSchZovSc* first = meters[0];
  const auto minutes = [first](int d) {
    return first != nullptr ? double(TCntTestNSetupForm::GetNoCreepMinutes(*first, d + 4)) : MissingProtocolValue;
  };
  TMemTable& creep = Begin(sets.ShuntRunCDS);
  const double raised = first != nullptr ? 1.15 * first->DevInfo.GetNominalVoltage() : MissingProtocolValue;
  for (int d = 0; d < 4; ++d) AppendVerdictRow(creep, d, raised, minutes(d), d + 4, meters);
  for (int d = 0; d < 4; ++d) AppendVerdictRow(creep, d, form.GetFirstShuntRunRow(d).U, minutes(d), d + 4, meters);
}

/// The current or voltage errors per table row, meter and phase.
void FillPhaseErrors(TMemTable& table, const TpovTable& rows, const TMeterSlots& meters, bool voltage) {
  Begin(table);
  table.Reserve(rows.size());
  for (std::size_t p = 0; p < rows.size(); ++p) {
    table.Append();
    table.SetField(QStringLiteral("NomPP"), double(p + 1));
    table.SetField(QStringLiteral("UPar"), rows[p].U);
    table.SetField(QStringLiteral("IPar"), rows[p].I);
    table.SetField(QStringLiteral("Sigm"), rows[p].ErrorLimit);
    for (int m = 0; m < Slots; ++m) {
      TSchZovSc* meter = meters[std::size_t(m)];
      for (int phase = 0; phase < 3; ++phase) {
        double value = MissingProtocolValue;
        if (meter != nullptr)
          value = EntryOr((voltage ? meter->VoltageErrors() : meter->CurrentErrors())[std::size_t(phase)], p);
        table.SetField(QStringLiteral("S") + QString::number(m + 1) + QStringLiteral("SigmF") +
                           PhaseFieldLetters[std::size_t(phase)],
                       value);
      }
    }
    table.Post();
  }
}

void FillFrequency(TReportDataSets& sets, const TpovTable& voltageRows, const TMeterSlots& meters) {
  const std::array<TMemTable*, FrequencySets> tables = {&sets.PovFreqCDS, &sets.PovFreqCDS1, &sets.PovFreqCDS2};
  for (std::size_t k = 0; k < tables.size(); ++k) {
    TMemTable& table = Begin(*tables[k]);
    table.Append();
    table.SetField(QStringLiteral("NomPP"), double(k + 1));
    table.SetField(QStringLiteral("UPar"), k < voltageRows.size() ? voltageRows[k].U : MissingProtocolValue);
    table.SetField(QStringLiteral("Freq"), 50.0);
    table.SetField(QStringLiteral("Sigm"), 0.01);
    for (int m = 0; m < Slots; ++m) {
      TSchZovSc* meter = meters[std::size_t(m)];
      table.SetField(QStringLiteral("Sigm") + QString::number(m + 1),
                     meter != nullptr ? EntryOr(meter->FrequencyErrors(), k) : MissingProtocolValue);
    }
    table.Post();
  }
}

/// "1" for each set bit of the three phases from `firstBit`, "0" otherwise.
QString PhaseBits(std::uint8_t mask, int firstBit) {
  QString text;
  for (int bit = firstBit; bit < firstBit + 3; ++bit) text += (mask >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

QString FactorText(const TpovRecord& row) {
  QString text = FloatToStr(row.PowerFactor);
  if (row.LoadKind == 1) text += QStringLiteral(" L");
  if (row.LoadKind == 2) text += QStringLiteral(" C");
  return text;
}

/// A point run only at the system level is reported when a meter at that level lies outside the
/// limits there (no value counts as outside); the comparison is at single precision.
bool OutOfLimits(const TpovRecord& row, std::size_t p, int direction, const TMeterSlots& meters) {
  const float hi = float(row.ErrorLimit);
  const float lo = float(row.ErrorLimitNeg);
  for (TSchZovSc* meter : meters) {
    if (meter == nullptr || meter->AccessLevel != SystemAccessLevel) continue;
    const float v = float(EntryOr(meter->EnergyErrors(direction), p));
    if (v > hi || !(v >= lo)) return true;
  }
  return false;
}

void FillEnergy(TCntTestNSetupForm& form, TMemTable& table, const TpovTable& rows, int direction,
                const TMeterSlots& meters) {
  Begin(table);
  const std::vector<double>& firstErrors = meters[0]->EnergyErrors(direction);
  for (std::size_t p = 0; p < firstErrors.size() && p < rows.size(); ++p) {
    const TpovRecord& row = rows[p];
    if (!row.AlwaysRun && !OutOfLimits(row, p, direction, meters)) {
      form.AddLog(QStringLiteral("Пропускаем точку в отчете: \n") + TpovRecordToText(row), false,
                  TCntTestNSetupForm::clWindowText);
      continue;
    }
    const double number = double(table.RowCount() + 1);
    table.Append();
    table.SetField(QStringLiteral("NomPP"), number);
    table.SetField(QStringLiteral("UPar"), row.U);
    table.SetField(QStringLiteral("IPar"), row.I);
    table.SetField(QStringLiteral("Time"), row.TestTime);
    table.SetField(QStringLiteral("SigMax"), row.ErrorLimit);
    table.SetField(QStringLiteral("SigMin"), row.ErrorLimitNeg);
    table.SetField(QStringLiteral("UF"), PhaseBits(row.PhaseMask, 0));
    table.SetField(QStringLiteral("IF"), PhaseBits(row.PhaseMask, 3));
    table.SetField(QStringLiteral("Koef"), FactorText(row));
    for (int m = 0; m < Slots; ++m) {
      TSchZovSc* meter = meters[std::size_t(m)];
      table.SetField(QStringLiteral("Rez") + QString::number(m + 1),
                     meter != nullptr ? EntryOr(meter->EnergyErrors(direction), p) : MissingProtocolValue);
    }
    table.Post();
  }
}

const TADERegTests& RegisterTestsOf(int family) {
  if (family == 0) return AdeRegisterTestsQ48;
  if (family == 7) return AdeRegisterTestsQ92;
  return AdeRegisterTestsQ64;
}

void FillRegisters(TMemTable& table, const TMeterSlots& meters) {
  Begin(table);
  const TSchZovSc& first = *meters[0];
  const TADERegTests& tests = RegisterTestsOf(first.DevInfo.GetFamily());
  for (std::size_t i = 0; i < tests.size(); ++i) {
    table.Append();
    table.SetField(QStringLiteral("NomPP"), double(i + 1));
    table.SetField(QStringLiteral("Name"), AdeRegisterName(tests[i].Code));
    const bool known = i < first.AdeRegisters.size();
    table.SetField(QStringLiteral("NormalValue"), known ? first.AdeRegisters[i].RequiredValue : MissingProtocolValue);
    table.SetField(QStringLiteral("Scope"), known ? first.AdeRegisters[i].Tolerance : MissingProtocolValue);
    // A meter whose list is shorter (a failed read) leaves its cell empty, as an empty slot does.
    for (int m = 0; m < Slots; ++m) {
      const TSchZovSc* meter = meters[std::size_t(m)];
      if (meter != nullptr && i < meter->AdeRegisters.size())
        table.SetField(QStringLiteral("ValueSch") + QString::number(m + 1), meter->AdeRegisters[i].Value);
    }
    table.Post();
  }
}

/// "Счетчик №<number> - " and the meter's clock result.
QString ClockSummary(TSchZovSc& meter) {
  QString text = QStringLiteral("Счетчик №") + meter.DevInfo.GetFactoryNumber() + QStringLiteral(" - ");
  if (meter.ClockResultTime() <= 0.1) return text + QStringLiteral("Нет данных! ;");
  text += QStringLiteral("погрешность = ") + FloatToStrF(meter.ClockDailyError, ffFixed, 18, 3) +
          QStringLiteral(" с/сут");
  const double days = std::fabs(meter.ClockMeasureSpan);
  if (days < 5)
    text += QStringLiteral(" [неточные данные за ") + FloatToStrF(days, ffFixed, 18, 1) + QStringLiteral(" сут.]");
  return text + QStringLiteral(" ;");
}

void SetNamedValues(TWorkbookReport& report, const TMeterSlots& meters) {
  const auto text = [&report](const QString& name, const QString& value) {
    report.SetValue(name, TWorkbookValue::FromText(value));
  };
  text(QStringLiteral("ConfVersion"), VerProgInf().VersionText);
  report.SetValue(QStringLiteral("DateProt"), TWorkbookValue::FromDateTime(Date()));
  QString timerSigma;
  for (int k = 0; k < Slots; ++k) {
    TSchZovSc* meter = meters[std::size_t(k)];
    const QString number = meter != nullptr ? meter->DevInfo.GetFactoryNumber() : EmptySlot;
    const QString n = QString::number(k + 1);
    text(QStringLiteral("ResPovSch") + n, QStringLiteral("Результат проверки счетчика №") + number);
    text(QStringLiteral("ResSigmSch") + n, QStringLiteral("Максимальная приведенная погрешность, %, счетчика №") + number);
    text(QStringLiteral("NSch") + n, meter != nullptr ? QStringLiteral("№") + number : EmptySlot);
    text(QStringLiteral("ResSigmFreqSch") + n,
         QStringLiteral("Максимальная абсолютная погрешность, Гц, счетчика №") + number);
    if (meter != nullptr) timerSigma += ClockSummary(*meter);
  }
  text(QStringLiteral("TimerSigma"), timerSigma);
}

}  // namespace

bool TCntTestNSetupForm::WriteVerificationProtocol(const QString& path, const std::array<TSchZovSc*, 3>& meters) {
  TReportDataSets& sets = ReportDataSets();
  try {
    TProtocolTables tables(sets);
    if (meters[0] == nullptr) throw std::invalid_argument("no meter in the first slot");
    FillMeterRows(sets.SchDescCDS, meters);
    if (!NoBench()) {
      const int index = SelectUstRG.ItemIndex();
      FillBench(sets.CUDescCDS, {index >= 0 && index < SelectUstRG.Items().size() ? SelectUstRG.Items().at(index) : QString(),
                                 CUNumber->text(), CertNumber->text(), Kept.BeginCertDate, Kept.EndCertDate});
    }
    FillVerdicts(*this, sets, meters);
    FillPhaseErrors(sets.PovUCDS, TestTables[VoltageKind], meters, true);
    FillPhaseErrors(sets.PovICDS, TestTables[CurrentKind], meters, false);
    if (meters[0]->DevInfo.GetFamily() == 2 && BenchAs<TCU7009>(ActiveBench()) != nullptr)
      FillFrequency(sets, TestTables[VoltageKind], meters);
    const std::array<TMemTable*, 4> energy = {&sets.PoverPowerAplus, &sets.PoverPowerAminus, &sets.PoverPowerRplus,
                                              &sets.PoverPowerRminus};
    for (int d = 0; d < 4; ++d) {
      const TpovTable& rows = TestTables[std::size_t(FirstEnergyKind + d)];
      if (!rows.empty()) FillEnergy(*this, *energy[std::size_t(d)], rows, d, meters);
    }
    if (meters[0]->AccessLevel == SystemAccessLevel) FillRegisters(sets.ADERegsCDS, meters);

    TWorkbookReport report;
    report.SetTemplate(ReportTemplatePath(VerificationTemplateName));
    report.SetOutput(path);
    SetNamedValues(report, meters);
    tables.AddTo(report);
    report.Run();
  } catch (const std::exception& e) {
    LogError(QStringLiteral("Не удалось записать протокол поверки: ") + QString::fromUtf8(e.what()), true);
    return false;
  }
  OpenDocument(path);
  return true;
}
