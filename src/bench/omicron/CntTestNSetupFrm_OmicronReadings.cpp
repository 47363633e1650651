// What the meters on the bench measure, read for the checks of a scripted verification and for the
// mains-frequency check of the voltage test.
#include "bench/CntTestNSetupFrm.h"
#include "driver/DriverCatalogueTexts.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"

namespace {

const QString CancelText = QStringLiteral("Операция отменена пользователем!");
const QString FrequencyCaption = QStringLiteral("Частота сети (Гц)");
/// The scan over the instantaneous values goes no further than parameter 25.
constexpr int LastScannedParameter = 25;

/// Decimals of instantaneous value `parameter` in the readings: the currents 4, parameter 25 none,
/// all others 3.
int ReadingDecimals(int parameter) {
  if (parameter >= 17 && parameter <= 19) return 4;
  if (parameter == 25) return 0;
  return 3;
}

/// A failed meter exchange: -2 for the operator's cancel, -1 for anything else.
double FailedReading(const QString& error, bool& cancelled) {
  cancelled = error.contains(CancelText);
  return cancelled ? -2.0 : -1.0;
}

}  // namespace

double TCntTestNSetupForm::ReadMeterFrequency(unsigned index) {
  AddLog(QStringLiteral("Запрос частоты со счетчика."), false, clWindowText);
  TSchZovSc* meter = GetBoundMeter(index);
  if (meter == nullptr) return -1.0;

  QString error;
  bool cancelled = false;
  // The session stays open: the caller goes on talking to the meter.
  if (meter->OpenSession(error, true) != 0 || !meter->ReadInstantValues(error, nullptr) ||
      (meter->ProbeSymmetricalComponents() && !meter->ReadSymmetricalComponents(error, nullptr))) {
    const double result = FailedReading(error, cancelled);
    if (cancelled) RunCancelled = true;
    return result;
  }

  for (int parameter = 1; parameter <= LastScannedParameter; ++parameter) {
    if (InstantValueDescs[std::size_t(parameter - 1)].Name != FrequencyCaption) continue;
    double value = 0.0;
    // A value the meter did not deliver reads "----": no frequency to compare with.
    if (!TryStrToFloat(meter->FormatInstantValue(parameter, ReadingDecimals(parameter)), value)) return -1.0;
    return static_cast<float>(value);
  }
  return -1.0;
}
