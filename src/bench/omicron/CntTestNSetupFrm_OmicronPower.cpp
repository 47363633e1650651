// The script's power checks: the active and reactive power of each phase and in total that every meter
// on the bench reports, against what the test set puts out.
#include <cmath>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronCheckKit.h"
#include "bench/omicron/OmicronResults.h"

using namespace omicronchecks;

namespace {

// Entries of the expected values and of the limits, as "nominal(" and "accuracy(" lines fill them.
constexpr std::size_t NominalEntryPhasePower = 51, LimitEntryPhasePower = 4;  // active A, reactive A, ... reactive C
constexpr std::size_t NominalEntryTotalPower = 47, LimitEntryTotalPower = 0;  // total active, total reactive

using TValid = TVerificationRunState::TMeterReadingsValid;

const char* const PhasePowerHeaders[6] = {
    "Активая мощность(Фаза А). ", "Реактивая мощность(Фаза А). ", "Активая мощность(Фаза Б). ",
    "Реактивая мощность(Фаза Б). ", "Активая мощность(Фаза С). ",  "Реактивая мощность(Фаза С). ",
};

/// A reading of the opposite sign to the expected power (beyond the meter's noise of 0.01).
bool SignDisagrees(double measured, double nominal) { return std::fabs(measured) > 0.01 && nominal * measured < 0; }

}  // namespace

int TCntTestNSetupForm::PhasePowerCheckMode(const QString& line) {
  if (line.contains(QLatin1String("abs"))) return 2;
  if (line.contains(QLatin1String("max"))) return 1;
  if (line.contains(QLatin1String("min"))) return -1;
  return 0;
}

/// The list a power row of the script section being run goes to; none outside the sections that
/// have a table for it.
static TOmicronResultLists<TestOmikronEnergy>* PowerList(TCntTestNSetupForm& form, bool phaseRows) {
  switch (form.CurrentSection) {
    case SectionStartAmparage:
      return phaseRows ? &form.StartAmparageResults : nullptr;
    case SectionSamohod:
      return phaseRows ? &form.SamohodResults : nullptr;
    case SectionActivePower:
      return &form.ActivePowerResults;
    case SectionReactivePower:
      return &form.ReactivePowerResults;
    default:
      return nullptr;
  }
}

bool TCntTestNSetupForm::CheckPhasePower(int mode) {
  const unsigned count = CheckedMeterCount(*this);
  for (unsigned i = 0; i < count; ++i) {
    AddLog(MeterCaptions[i], false, clWindowText);
    AddLog(QStringLiteral("Проверяем мощности для счетчиков. "), false, clWindowText);
    for (std::size_t row = 0; row < 6; ++row) {
      const double nominal = Single(NominalValues[NominalEntryPhasePower + row]);
      if (nominal == 0) continue;
      AddLog(QString::fromUtf8(PhasePowerHeaders[row]), false, clWindowText);
      const std::size_t phase = row / 2;
      const double limit = Single(AccuracyValues[LimitEntryPhasePower + row]);
      TestOmikronEnergy record;
      record.Phase = PhaseLetter(int(phase));
      record.U = OutVoltage[phase];
      record.I = OutCurrent[phase];
      record.PowerFactor = PowerFactorText(OutCurrentAngle[phase], OutVoltageAngle[phase], 0);
      record.Accuracy = mode == -1 || mode == 1 ? 0 : limit;

      const TReading reading = ReadingOf(MeterPowerReadings, MeterReadingsValid, i, &TValid::Power, row);
      if (!reading.Valid) {
        AddLog(NoReadingLine, false, clRed);
      } else {
        const double measured = Single(reading.Value);
        QString line;
        switch (mode) {
          case -1:
            record.Passed = std::fabs(AtSingle(reading.Value)) >= std::fabs(AtSingle(nominal));
            line = record.Passed ? QStringLiteral("Проверка на минимум. Тест пройден!")
                                 : QStringLiteral("Проверка на минимум. Меньше чем надо, ошибка!");
            break;
          case 1:
            record.Passed = std::fabs(AtSingle(reading.Value)) <= std::fabs(AtSingle(nominal));
            line = record.Passed ? QStringLiteral("Проверка на максимум. Тест пройден!")
                                 : QStringLiteral("Проверка на максимум. Больше чем надо, ошибка!");
            break;
          case 2:
            record.Passed = IsWithinRelative(std::fabs(AtSingle(reading.Value)), std::fabs(AtSingle(nominal)),
                                             std::fabs(AtSingle(limit)));
            record.Error = Single(RelativeError(std::fabs(measured), std::fabs(nominal), std::fabs(limit)));
            line = QStringLiteral("Проверка на максимум. ") + VerdictLine(record.Passed, limit, record.Error);
            break;
          default:
            if (SignDisagrees(measured, nominal)) AddLog(QStringLiteral("Знак мощности не совпадает. "), false, clRed);
            record.Passed = IsWithinRelative(AtSingle(reading.Value), AtSingle(nominal), AtSingle(limit));
            record.Error = Single(RelativeError(measured, nominal, limit));
            line = QStringLiteral("Проверка на точность. ") + VerdictLine(record.Passed, limit, record.Error);
            break;
        }
        AddLog(line, false, record.Passed ? clWindowText : clRed);
      }
      if (TOmicronResultLists<TestOmikronEnergy>* list = PowerList(*this, true)) ListOf(*list, i).push_back(record);
    }
  }
  return true;
}

bool TCntTestNSetupForm::CheckTotalPower(int /*mode*/) {
  AddLog(QStringLiteral("Проверяем суммарные мощности для счетчиков. "), false, clWindowText);
  const TOmicronOutputLabel label = OmicronOutputLabel(OutVoltage, OutCurrent);
  const std::size_t anglePhase = std::size_t(label.CurrentPhase);
  const unsigned count = CheckedMeterCount(*this);
  for (unsigned i = 0; i < count; ++i) {
    AddLog(MeterCaptions[i], false, clWindowText);
    for (std::size_t row = 0; row < 2; ++row) {
      const double nominal = Single(NominalValues[NominalEntryTotalPower + row]);
      if (nominal == 0) continue;
      AddLog(row == 0 ? QStringLiteral("Суммарная активая мощность - ") : QStringLiteral("Суммарная реактивая мощность - "),
             false, clWindowText);
      TestOmikronEnergy record;
      record.U = label.U;
      record.I = label.I;
      record.Phase = label.Phases;
      record.Accuracy = Single(AccuracyValues[LimitEntryTotalPower + row]);
      // The active row shows the cosine, the reactive row the sine of the current phase's shift.
      record.PowerFactor = PowerFactorText(OutCurrentAngle[anglePhase], OutVoltageAngle[anglePhase], int(row) + 1);
      const TReading reading = ReadingOf(MeterTotalPowerReadings, MeterReadingsValid, i, &TValid::TotalPower, row);
      if (!reading.Valid) {
        AddLog(NoReadingLine, false, clRed);
      } else {
        const double measured = Single(reading.Value);
        if (SignDisagrees(measured, nominal)) AddLog(QStringLiteral("Знак мощности не совпадает!"), false, clRed);
        record.Passed = IsWithinRelative(AtSingle(reading.Value), AtSingle(nominal), AtSingle(record.Accuracy));
        record.Error = Single(RelativeError(measured, nominal, record.Accuracy));
        const QString limitText = FormatNumber(record.Accuracy, true) + QStringLiteral(". Текущая ошибка =  ") +
                                  FormatNumber(record.Error, true);
        AddLog((record.Passed ? QStringLiteral("Тест пройден. Допустимая ошибка = ")
                              : QStringLiteral("Тест не пройден. Допустимая ошибка = ")) + limitText,
               false, record.Passed ? clWindowText : clRed);
      }
      if (TOmicronResultLists<TestOmikronEnergy>* list = PowerList(*this, false)) ListOf(*list, i).push_back(record);
    }
  }
  return true;
}
