// The verification tests on the ЦУ6804М (and without a bench): the dispatcher by test kind and its
// procedures. The bench judges start current, no-creep and energy errors at each meter's place; the
// current and voltage errors are taken against the phase values the operator confirms, the power
// errors against the bench's power screen. Results go into the meter objects for the protocol.
#include <QComboBox>
#include <QRadioButton>
#include <array>
#include <cmath>
#include <memory>

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Correctuiunit.h"
#include "bench/verification/CU6804Entry.h"
#include "bench/verification/CntTestNSetupFrm_Identify.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"

namespace {

constexpr int FrequencyKind = 20;
constexpr int StartCurrentWaitMs = 600000;
constexpr int EnergyErrorWaitMs = 60000;
constexpr int InstantActivePower = 4;

const QString CloseFailed = QStringLiteral("Не удалось закрыть сеанс обмена со счетчиком");
const QString ZeroCurrentReference = QStringLiteral("Ошибка! Получено нулевое значение тока!");

QString ReadFailureText(const QString& error) {
  return QStringLiteral("Поверка закочилась с ошибкой (") + error + QStringLiteral(")  ");
}

/// What the start-current and no-creep procedures differ in.
struct TPlaceTest {
  bool noCreep;
  QString failure;
  QString verdictLine;
};

/// What the current and voltage error procedures differ in.
struct TCu6804MeasureTest {
  int kind;
  QString caption;
  std::array<int, 3> parameters;
  QString readingLine;
};

const TCu6804MeasureTest CurrentTest{8,
                                     QStringLiteral("Определение погрешности измерения тока"),
                                     {17, 18, 19},
                                     QStringLiteral("Ток на счетчике фазы ")};
const TCu6804MeasureTest VoltageTest{9,
                                     QStringLiteral("Определение погрешности измерения напряжения"),
                                     {14, 15, 16},
                                     QStringLiteral("Напряжение на счетчике фазы ")};

/// The voltage the voltage error is taken relative to, by the meter's work mode and nominal.
double NormalisingVoltage(const TSchZovSc& meter) {
  const bool high = meter.DevInfo.GetNominalVoltage() > 200;
  if (meter.WorkMode == 1 || meter.WorkMode == 2) return high ? 230 : 57.7;
  return high ? 500 : 120;
}

/// The largest error of a series by magnitude, the earlier one on a tie; none until the first.
class TLargestError {
 public:
  void Take(double error) {
    if (!any_ || std::fabs(error) > std::fabs(value_)) value_ = error;
    any_ = true;
  }
  bool Any() const { return any_; }
  double Value() const { return value_; }

 private:
  bool any_ = false;
  double value_ = 0;
};

void EndProgress(TCntTestNSetupForm& form) {
  if (TAllChannelsZovSc* channels = form.GetChannels()) channels->EndProgress();
}

void LogRowCount(TCntTestNSetupForm& form, const TpovTable& table) {
  form.LogText(QStringLiteral("Таблица поверки содержит ") + QString::number(table.size()) +
               QStringLiteral(" точек(ку)(ки)"));
}

/// The row's point with its own energy kind, power factor, load and measuring time.
bool SetUpRow(TCntTestNSetupForm& form, int kind, const TpovRecord& row, int measuringTime) {
  QString error;
  return form.SetUpPointCU6804(kind, row.EnergyKind, row.U, row.dU, row.I, row.dI, row.PhaseMask, row.PowerFactor,
                               row.LoadKind - 1, row.TestTime == 1 ? 0 : 1, measuringTime, error);
}

bool RunPlaceTest(TCntTestNSetupForm& form, const TpovTable& table, int kind, const TPlaceTest& test) {
  const std::vector<TSchZovSc*> meters = form.BoundMeters();
  TCUState* bench = form.CU6804();
  if (meters.empty() || bench == nullptr || table.empty()) return false;
  const QString caption = QStringLiteral("Тест ") + TBenchTestNames::OfKind(kind);
  form.BeginVerificationProgress(caption);
  form.LogText(caption, true);
  const TpovRecord& row = table.front();
  const int minutes = TCntTestNSetupForm::GetNoCreepMinutes(*meters.front(), kind);
  if (!SetUpRow(form, kind, row, test.noCreep ? minutes : row.TestTime)) return false;
  for (TSchZovSc* meter : meters) {
    form.LogText(verification::MeterCaption(*meter));
    std::uint8_t pass = 0;
    const bool read = test.noCreep ? bench->ReadNoCreepResult(meter, pass, minutes * 60000)
                                   : bench->ReadStartCurrentResult(meter, pass, StartCurrentWaitMs);
    if (!read) {
      form.LogError(test.failure, true);
      return false;
    }
    form.LogText(test.verdictLine +
                 (pass != 0 ? QStringLiteral("успешно завершен") : QStringLiteral("не прошел")));
    TCntTestNSetupForm::StoreTestVerdict(meter->TestVerdicts(kind), pass != 0);
  }
  return true;
}

/// A session failure of the measurement tests: the current test also ends the progress window and
/// shows the session's error text once more, after the session's own box.
bool SessionFailed(TCntTestNSetupForm& form, bool current, const QString& text, const QString& message) {
  if (current) EndProgress(form);
  form.LogError(text, true);
  if (current) Prompt().Warn(QStringLiteral("Предупреждение!"), message, &form);
  return false;
}

/// The three phase errors of one meter at one point, appended to its lists; a phase the meter gave
/// no reading for gets the protocol's missing value instead of a perfect 0.
bool MeasureMeter(TCntTestNSetupForm& form, TSchZovSc& meter, const TpovRecord& row,
                  const TCu6804MeasureTest& test, const std::array<double, 3>& reference,
                  std::array<std::vector<double>, 3>& lists) {
  const bool current = test.kind == CurrentTest.kind;
  QString message;
  if (meter.OpenSession(message, true) != 0)
    return SessionFailed(form, current, TCntTestNSetupForm::SessionOpenFailure, message);
  const double normal = NormalisingVoltage(meter);
  std::array<TLargestError, 3> largest;
  for (std::int32_t repetition = 0; repetition < row.PointsPerCycle; ++repetition) {
    for (int phase = 0; phase < 3; ++phase) {
      const QString letter = TCntTestNSetupForm::PhaseLetter(phase);
      double value = 0;
      QString error;
      if (meter.Driver == nullptr) error = QStringLiteral("Нет канала связи");
      if (meter.Driver == nullptr ||
          meter.Driver->ReadCurrentValue(meter.Address, test.parameters[std::size_t(phase)], error, value) != 0) {
        form.LogError(ReadFailureText(error), true);
        return false;
      }
      form.LogText(test.readingLine + letter + QStringLiteral(" : ") + FloatToFixed(value, 4));
      const double ref = reference[std::size_t(phase)];
      // The current error is relative to the reference: a reference of 0 stops before the division.
      if (current && ref == 0) {
        form.LogError(ZeroCurrentReference, true);
        return false;
      }
      const double relative = (value - ref) * 100 / (current ? ref : normal);
      form.LogText(QStringLiteral("Относительная погрешность фазы ") + letter + QStringLiteral(" Y = ") +
                   FloatToFixed(relative, 2) + QStringLiteral("%"));
      largest[std::size_t(phase)].Take(relative);
    }
  }
  for (int phase = 0; phase < 3; ++phase) {
    const QString letter = TCntTestNSetupForm::PhaseLetter(phase);
    const TLargestError& kept = largest[std::size_t(phase)];
    if (kept.Any())
      form.LogText(QStringLiteral("Максимальная относительная погрешность измерения фазы ") + letter +
                   QStringLiteral(" Y = ") + FloatToFixed(kept.Value(), 2) + QStringLiteral("%"));
    else
      form.LogText(QStringLiteral("Нет показаний счетчика по фазе ") + letter);
  }
  for (int phase = 0; phase < 3; ++phase) {
    const TLargestError& kept = largest[std::size_t(phase)];
    lists[std::size_t(phase)].push_back(kept.Any() ? kept.Value() : MissingProtocolValue);
  }
  if (meter.CloseSession(message, true) != 0) return SessionFailed(form, current, CloseFailed, message);
  return true;
}

/// The phase values at the meters: the row's value on each phase unless the operator corrects them.
std::array<double, 3> ConfirmedPhaseValues(TCntTestNSetupForm& form, bool voltage, double setValue) {
  std::array<double, 3> values{setValue, setValue, setValue};
  std::unique_ptr<TCorrectUIForm> own;
  TCorrectUIForm* dialog = CorrectUIForm;
  if (dialog == nullptr) {
    own = std::make_unique<TCorrectUIForm>(&form);
    dialog = own.get();
  }
  dialog->Prepare(voltage, values.data(), setValue);
  return values;
}

bool RunMeasureTest(TCntTestNSetupForm& form, const TpovTable& table, const TCu6804MeasureTest& test) {
  const bool voltage = test.kind == VoltageTest.kind;
  const std::vector<TSchZovSc*> meters = form.BoundMeters();
  const auto listsOf = [voltage](TSchZovSc& meter) -> std::array<std::vector<double>, 3>& {
    return voltage ? meter.VoltageErrors() : meter.CurrentErrors();
  };
  for (TSchZovSc* meter : meters)
    for (std::vector<double>& list : listsOf(*meter)) list.clear();
  form.BeginVerificationProgress(test.caption);
  form.LogText(test.caption, true);
  LogRowCount(form, table);
  for (std::size_t p = 0; p < table.size(); ++p) {
    const TpovRecord& row = table[p];
    const QString number = QString::number(p + 1);
    form.LogText(QStringLiteral("Контролируемая точка ") + number);
    QString error;
    if (!form.SetUpPointCU6804(test.kind, 2, row.U, row.dU, row.I, row.dI, row.PhaseMask, 1.0, 2, 1, 0, error))
      return false;
    // The meters are judged against what the bench puts out: a row's "/x" is a percentage of its value.
    const cu6804::TEntry output =
        voltage ? cu6804::Entry(cu6804::TEntryQuantity::Voltage, test.kind, row.U, row.dU)
                : cu6804::Entry(cu6804::TEntryQuantity::Current, test.kind, row.I, row.dI);
    const std::array<double, 3> reference = ConfirmedPhaseValues(form, voltage, output.Output);
    for (TSchZovSc* meter : meters) {
      form.LogText(verification::MeterCaption(*meter));
      if (!MeasureMeter(form, *meter, row, test, reference, listsOf(*meter))) return false;
    }
    form.LogText(QStringLiteral("Завершена процедура поверки в точке ") + number);
  }
  return true;
}

}  // namespace

bool TCntTestNSetupForm::RunTestCU6804(int kind) {
  LogText(QStringLiteral("Поверка на установке ЦУ6804М"));
  if (kind == FrequencyKind) {
    LogError(QStringLiteral("Процедура поверки погрешности измерения частоты сети не производится на установке ЦУ6804М!"),
             true);
    return true;
  }
  const TSchZovSc* first = GetBoundMeter(0);
  if (first == nullptr) return false;
  const TpovTable& table = LoadTestTable(*first, kind, PSIRadioButton->isChecked());
  if (table.empty()) return false;
  if (kind >= 0 && kind <= 3) return TestStartCurrentCU6804(table, kind);
  if (kind >= 4 && kind <= 7) return TestNoCreepCU6804(table, kind);
  if (kind == 8) return TestCurrentErrorCU6804(table);
  if (kind == 9) return TestVoltageErrorCU6804(table);
  if (kind >= 10 && kind <= 13) return TestEnergyErrorCU6804(table, kind);
  if (kind >= 16 && kind <= 19) return TestPowerErrorCU6804(table, kind);
  return false;
}

bool TCntTestNSetupForm::TestStartCurrentCU6804(const TpovTable& table, int kind) {
  return RunPlaceTest(*this, table, kind,
                      {false, QStringLiteral("Не удалось провести тест стартового тока"),
                       QStringLiteral("Тест стартового тока ")});
}

bool TCntTestNSetupForm::TestNoCreepCU6804(const TpovTable& table, int kind) {
  return RunPlaceTest(*this, table, kind,
                      {true, QStringLiteral("Не удалось провести тест самохода"),
                       QStringLiteral("Тест проверки самохода ")});
}

bool TCntTestNSetupForm::TestCurrentErrorCU6804(const TpovTable& table) {
  return RunMeasureTest(*this, table, CurrentTest);
}

bool TCntTestNSetupForm::TestVoltageErrorCU6804(const TpovTable& table) {
  return RunMeasureTest(*this, table, VoltageTest);
}

bool TCntTestNSetupForm::TestPowerErrorCU6804(const TpovTable& table, int kind) {
  TCUState* bench = CU6804();
  if (bench == nullptr) return false;
  const QString name = TBenchTestNames::OfKind(kind);
  BeginVerificationProgress(QStringLiteral("Погрешность ") + name);
  LogText(QStringLiteral("Определение погрешности измерения ") + name, true);
  LogRowCount(*this, table);
  const std::vector<TSchZovSc*> meters = BoundMeters();
  for (std::size_t p = 0; p < table.size(); ++p) {
    const TpovRecord& row = table[p];
    const QString number = QString::number(p + 1);
    LogText(QStringLiteral("Контролируемая точка ") + number);
    if (!SetUpRow(*this, kind, row, row.TestTime)) return false;
    double power = 0;
    if (!bench->ReadPower(power)) {
      LogError(QStringLiteral("Не удалось считать мощность с установки!"), true);
      return false;
    }
    LogText(QStringLiteral("Мощность считанная с установки  : ") + FloatToFixed(power, 2));
    // A relative error against no power at all is no number: the point cannot be judged.
    if (power == 0 || !std::isfinite(power)) {
      LogError(QStringLiteral("Ошибка! Получено нулевое значение мощности!"), true);
      return false;
    }
    for (TSchZovSc* meter : meters) {
      LogText(verification::MeterCaption(*meter));
      QString message;
      if (meter->OpenSession(message, true) != 0)
        return SessionFailed(*this, false, TCntTestNSetupForm::SessionOpenFailure, message);
      TLargestError largest;
      for (std::int32_t repetition = 0; repetition < row.PointsPerCycle; ++repetition) {
        double value = 0;
        QString error;
        if (meter->Driver == nullptr) error = QStringLiteral("Нет канала связи");
        if (meter->Driver == nullptr ||
            meter->Driver->ReadCurrentValue(meter->Address, InstantActivePower, error, value) != 0) {
          LogError(ReadFailureText(error), true);
          return false;
        }
        LogText(QStringLiteral("Мощность считанная со счетчика : ") + FloatToFixed(value, 2));
        const double relative = (value - power) * 100 / power;
        LogText(QStringLiteral("Относительная погрешность Y = ") + FloatToFixed(relative, 2) +
                QStringLiteral("%"));
        largest.Take(relative);
      }
      if (largest.Any())
        LogText(QStringLiteral("Максимальная относительная погрешность измерения Y = ") +
                FloatToFixed(largest.Value(), 2) + QStringLiteral("%"));
      else
        LogText(QStringLiteral("Нет показаний счетчика"));
      if (meter->CloseSession(message, true) != 0) return SessionFailed(*this, false, CloseFailed, message);
    }
    LogText(QStringLiteral("Завершена процедура поверки в точке ") + number);
  }
  return true;
}

bool TCntTestNSetupForm::TestEnergyErrorCU6804(const TpovTable& table, int kind) {
  TCUState* bench = CU6804();
  if (bench == nullptr) return false;
  const std::size_t direction = std::size_t(kind - 10);
  const std::vector<TSchZovSc*> meters = BoundMeters();
  for (TSchZovSc* meter : meters) meter->EnergyErrors(int(direction)).clear();
  const QString name = TBenchTestNames::OfKind(kind);
  BeginVerificationProgress(QStringLiteral("Погрешность ") + name);
  LogText(QStringLiteral("Определение погрешности измерения ") + name, true);
  LogRowCount(*this, table);
  const bool systemLevel = UserLevelComboBox->currentIndex() == SystemLevelItem;
  for (std::size_t p = 0; p < table.size(); ++p) {
    const TpovRecord& row = table[p];
    const QString number = QString::number(p + 1);
    LogText(QStringLiteral("Контролируемая точка ") + number);
    if (!row.AlwaysRun && !systemLevel) {
      LogText(QStringLiteral("Пропускаем точку ПСИ: \n") + TpovRecordToText(row));
      for (TSchZovSc* meter : meters) meter->EnergyErrors(int(direction)).push_back(0.0);
      continue;
    }
    if (!SetUpRow(*this, kind, row, row.TestTime)) return false;
    for (TSchZovSc* meter : meters) {
      LogText(verification::MeterCaption(*meter));
      double error = 0;
      if (!bench->ReadMeterError(meter, error, EnergyErrorWaitMs)) {
        LogError(ReadFailureText(QStringLiteral("Не удалось считать погрешность с установки")), true);
        return false;
      }
      LogText(QStringLiteral("Погрешность считанная с установки  : ") + FloatToFixed(error, 3) +
              QStringLiteral("%"));
      meter->EnergyErrors(int(direction)).push_back(error);
      if (meter->DevInfo.GetActiveAccuracyClass() >= 0.5 && (error > row.ErrorLimit || error < row.ErrorLimitNeg))
        LogText(QStringLiteral("Погрешность вышла за пределы Max=") + FloatToFixed(row.ErrorLimit, 3) +
                QStringLiteral("% Min=") + FloatToFixed(row.ErrorLimitNeg, 3) + QStringLiteral("%") +
                QString(40, QLatin1Char('!')));
    }
    LogText(QStringLiteral("Завершена процедура поверки в точке ") + number);
  }
  return true;
}
