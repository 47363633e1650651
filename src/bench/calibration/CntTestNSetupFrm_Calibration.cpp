// The calibration steps' shared machinery and the form's list write into all bound meters.
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Correctuiunit.h"
#include "driver/AdeRegisters.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "shell/VvodFreqUnit.h"

namespace calibration {

const char* const DivisionByZeroText = "Деление на ноль";
const char* const InvalidResultText = "Недопустимый результат вычисления";
const char* const AsinArgumentText = "Аргумент арксинуса вне [-1; 1]";
const char* const OutOfInt32Text = "Значение вне диапазона 32-битного целого";

// ---- Variant by family ---------------------------------------------------------------------------

TCalibrationVariant VariantOfFamily(int family) {
  switch (family) {
    case 1:
      return TCalibrationVariant::Q56;
    case 2:
    case 7:
      return TCalibrationVariant::Q64Q92;
    default:
      return TCalibrationVariant::Q48;
  }
}

QString SeriesName(int family) {
  switch (family) {
    case 1:
      return QStringLiteral("Q56");
    case 2:
      return QStringLiteral("Q64");
    case 7:
      return QStringLiteral("Q92");
    default:
      return QStringLiteral("Q48");
  }
}

QString NotNeededText(int family) {
  return QStringLiteral("Данная настройка для счетчиков Жув ") + SeriesName(family) + QStringLiteral(" не требуется");
}

QString BenchPointLine(const QString& current, double volts) {
  return QStringLiteral("ЦУ6804м - Установка тока = ") + current + QStringLiteral("А и напряжения = ") +
         FloatToStr(volts) + QStringLiteral("В");
}

std::uint8_t PhaseCurrentMask(int phase) {
  return static_cast<std::uint8_t>(0x07 | (0x08 << phase));
}

// ---- Checked arithmetic ------------------------------------------------------------------------

double CheckedFinite(double value) {
  if (!std::isfinite(value)) throw TCalibrationError(InvalidResultText);
  return value;
}

long double CheckedFinite(long double value) {
  if (!std::isfinite(value)) throw TCalibrationError(InvalidResultText);
  return value;
}

double CheckedDivide(double numerator, double denominator) {
  if (denominator == 0.0) throw TCalibrationError(DivisionByZeroText);
  return CheckedFinite(CheckedFinite(numerator) / CheckedFinite(denominator));
}

long double CheckedDivide(long double numerator, long double denominator) {
  if (denominator == 0.0L) throw TCalibrationError(DivisionByZeroText);
  return CheckedFinite(CheckedFinite(numerator) / CheckedFinite(denominator));
}

double CheckedAsin(double x) {
  if (!std::isfinite(x)) throw TCalibrationError(InvalidResultText);
  if (x < -1.0 || x > 1.0) throw TCalibrationError(AsinArgumentText);
  return std::asin(x);
}

namespace {

std::int32_t ToInt32(double whole) {
  // Both bounds are exact in a double; the value is already whole.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) throw TCalibrationError(OutOfInt32Text);
  return static_cast<std::int32_t>(whole);
}

}  // namespace

std::int32_t RoundToInt32(double value) {
  CheckedFinite(value);
  // nearbyint in the default rounding mode takes halves to the even neighbour.
  return ToInt32(std::nearbyint(value));
}

std::int32_t TruncToInt32(double value) {
  CheckedFinite(value);
  return ToInt32(std::trunc(value));
}

float ToSingle(double value) {
  CheckedFinite(value);
  // A value beyond the largest float has no single-precision form (the cast would be undefined).
  if (std::fabs(value) > static_cast<double>(FLT_MAX)) throw TCalibrationError(InvalidResultText);
  return static_cast<float>(value);
}

std::uint32_t SingleBits(double value) {
  const float single = ToSingle(value);
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof single);
  std::memcpy(&bits, &single, sizeof bits);
  return bits;
}

std::int32_t SampleMidpoint(std::int32_t minimum, std::int32_t maximum) {
  const std::int64_t low = minimum;
  const std::int64_t high = maximum;
  return static_cast<std::int32_t>(low + (high - low) / 2);
}

// ---- Phase values -------------------------------------------------------------------------------

void TPhaseValues::Offer(double setValue) {
  // Entries confirmed for another point would be offered as this one's: start again.
  if (!offered_ || setValue != setValue_) values_.fill(0);
  offered_ = true;
  setValue_ = setValue;
  for (double& value : values_)
    if (value == 0) value = setValue;
}

// ---- The context --------------------------------------------------------------------------------

TCalibration::TCalibration(TCntTestNSetupForm& form) : form_(form), bench_(form.CU6804()) {}

unsigned TCalibration::MeterCount() const {
  return bench_ == nullptr ? 0u : static_cast<unsigned>(bench_->BoundMeters.size());
}

TSchZovSc* TCalibration::Meter(unsigned index) const {
  // The ЦУ6804М's own list: the one the count comes from, whatever bench the form shows. With the
  // ЦУ6804М active (the run's case) it is what GetBoundMeter gives.
  if (bench_ == nullptr || index >= bench_->BoundMeters.size()) return nullptr;
  return static_cast<TSchZovSc*>(bench_->BoundMeters[index]);
}

int TCalibration::Family() const {
  const TSchZovSc* meter = Meter(0);
  return meter == nullptr ? 0 : meter->DevInfo.GetFamily();
}

bool TCalibration::CheckBoundMeters() {
  // Calibration rewrites the metering chip: only the technological mode may do it.
  const TAllChannelsZovSc* channels = form_.GetChannels();
  if (channels == nullptr || !channels->TechnologicalMode) {
    Fail(QStringLiteral("Настройка счетчиков выполняется только в технологическом режиме"));
    return false;
  }
  const unsigned count = MeterCount();
  if (count > 3) {
    Fail(QStringLiteral("К установке ЦУ6804М привязано больше 3 счетчиков"));
    return false;
  }
  bool complete = count > 0;
  for (unsigned i = 0; i < count; ++i) complete = complete && Meter(i) != nullptr;
  if (!complete) {
    Fail(QStringLiteral("К установке ЦУ6804М не привязаны счетчики"));
    return false;
  }
  return true;
}

void TCalibration::Log(const QString& text) { form_.AddLog(text, false, TCntTestNSetupForm::clWindowText); }

void TCalibration::Fail(const QString& text) { form_.LogError(text, true); }

QString TCalibration::MeterLine(const TSchZovSc& meter) {
  const int port = meter.Driver == nullptr ? 0 : meter.Driver->GetComPort();
  return QStringLiteral("Счетчик ") + QString::number(meter.Address) + QStringLiteral(" на канале ") +
         QString::number(port);
}

void TCalibration::LogMeter(const TSchZovSc& meter) { Log(MeterLine(meter)); }

bool TCalibration::OpenSession(TSchZovSc& meter) {
  QString message;
  if (meter.OpenSession(message, true) == 0) return true;
  Fail(QStringLiteral("Не удалось открыть сеанс обмена со счетчиком"));
  return false;
}

void TCalibration::MarkStarted(TSchZovSc& meter, int step) {
  meter.CalibrationValues.at(static_cast<std::size_t>(step)) = StateStarted;
}

void TCalibration::MarkDone(TSchZovSc& meter, int step) {
  meter.CalibrationValues.at(static_cast<std::size_t>(step)) = StateDone;
}

bool TCalibration::Write(TSchZovSc& meter, const TWrite& write) {
  if (!write.Line.isEmpty() && !write.LineAfter) Log(write.Line);
  QString error;
  const int result = meter.ChannelMissing(error)
                         ? TSchZovSc::NoChannelResult
                         : meter.Driver->WriteAdeRegister(meter.Address, write.Code, write.Value, error);
  if (result != 0) {
    Fail(write.WithDriverText ? write.Failure + error : write.Failure);
    return false;
  }
  if (write.Record) meter.AdeRegValues.emplace_back(write.Code, write.Value);
  if (!write.Line.isEmpty() && write.LineAfter) Log(write.Line);
  return true;
}

bool TCalibration::Save(TSchZovSc& meter) {
  Log(QStringLiteral("Сохранение параметров счетчика..."));
  QString error;
  if (meter.WriteSaveConfigRegister(error) == 0) return true;
  Fail(QStringLiteral("Ошибка при записи регистров! ") + error);
  return false;
}

bool TCalibration::Read(TSchZovSc& meter, int code, std::int32_t& value) {
  QString error;
  std::uint32_t raw = 0;
  const int result =
      meter.ChannelMissing(error) ? TSchZovSc::NoChannelResult : meter.Driver->ReadAdeRegister(meter.Address, code, error, raw);
  if (result != 0) {
    Fail(QStringLiteral("Ошибка при чтении регистров ADE!"));
    return false;
  }
  value = static_cast<std::int32_t>(raw);
  return true;
}

bool TCalibration::Sample(TSchZovSc& meter, std::initializer_list<TSampled> registers, int rounds, int waitMs) {
  struct TExtremes {
    std::int32_t maximum = INT32_MIN;
    std::int32_t minimum = INT32_MAX;
  };
  std::vector<TExtremes> extremes(registers.size());
  for (int round = 0; round < rounds; ++round) {
    std::size_t i = 0;
    for (const TSampled& reg : registers) {
      std::int32_t value = 0;
      if (!Read(meter, reg.Code, value)) return false;
      extremes[i].maximum = std::max(extremes[i].maximum, value);
      extremes[i].minimum = std::min(extremes[i].minimum, value);
      ++i;
    }
    if (waitMs > 0 && !Wait(waitMs)) return false;
  }
  std::size_t i = 0;
  for (const TSampled& reg : registers) {
    const TExtremes& e = extremes[i++];
    *reg.Result = SampleMidpoint(e.minimum, e.maximum);
    const QString name = TCntTestNSetupForm::PhaseLetter(reg.Phase) + reg.Name + QStringLiteral(" : ");
    Log(QStringLiteral("Максимальное значение регистра ") + name + QString::number(e.maximum));
    Log(QStringLiteral("Минимальное значение регистра ") + name + QString::number(e.minimum));
    Log(QStringLiteral("Среднее значение регистра ") + name + QString::number(*reg.Result));
  }
  return true;
}

bool TCalibration::ResetBench() {
  QString error;
  return bench_ != nullptr && bench_->Reset(error);
}

bool TCalibration::SetVoltage(double volts, double percent, const QString& failure) {
  QString error;
  if (bench_ != nullptr && bench_->SetVoltage(error, volts, percent)) return true;
  Fail(failure);
  return false;
}

bool TCalibration::SetCurrent(double amperes, double percent, const QString& failure) {
  QString error;
  if (bench_ != nullptr && bench_->SetCurrent(error, amperes, percent)) return true;
  Fail(failure);
  return false;
}

bool TCalibration::SetPhases(std::uint8_t mask, const QString& failure) {
  if (bench_ != nullptr && bench_->SetPhases(mask)) return true;
  Fail(failure);
  return false;
}

bool TCalibration::Wait(int ms) { return bench_ != nullptr && bench_->Delay(ms); }

void TCalibration::ConfirmPhases(bool voltage, TPhaseValues& values, double setValue) {
  values.Offer(setValue);
  std::unique_ptr<TCorrectUIForm> own;
  TCorrectUIForm* dialog = CorrectUIForm;
  if (dialog == nullptr) {
    own = std::make_unique<TCorrectUIForm>(&form_);
    dialog = own.get();
  }
  dialog->Prepare(voltage, values.Data(), setValue);
}

bool TCalibration::AskValue(const QString& label, const QString& defaultText, double& value) {
  std::unique_ptr<TVvodFreqForm> own;
  TVvodFreqForm* dialog = VvodFreqForm;
  if (dialog == nullptr) {
    own = std::make_unique<TVvodFreqForm>(&form_);
    dialog = own.get();
  }
  dialog->LabelOutText->setText(label);
  dialog->FreqValEdit->setText(defaultText);
  if (dialog->exec() != QDialog::Accepted) return false;
  value = dialog->FreqVal;
  return true;
}

}  // namespace calibration

// ---- The list write into all bound meters --------------------------------------------------------

bool TCntTestNSetupForm::WriteAdeRegisters(const std::vector<ADERegVal>& values) {
  calibration::TCalibration calib(*this);
  for (unsigned i = 0; i < calib.MeterCount(); ++i) {
    TSchZovSc* meter = calib.Meter(i);
    if (meter == nullptr) return false;
    calib.LogMeter(*meter);
    if (!calib.OpenSession(*meter)) return false;
    for (const ADERegVal& value : values) {
      const QString line = QStringLiteral("Запись в счетчик ") + AdeRegisterName(value.Code) + QStringLiteral(" = 0x") +
                           QStringLiteral("%1").arg(value.Value, 8, 16, QLatin1Char('0')).toUpper();
      if (!calib.Write(*meter, {.Code = value.Code,
                                .Value = value.Value,
                                .Line = line,
                                .Failure = QStringLiteral("Ошибка при записи регистров!"),
                                .Record = false}))
        return false;
    }
  }
  return true;
}
