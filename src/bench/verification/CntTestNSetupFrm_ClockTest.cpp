// The daily error of the bound meters' real-time clocks. Family-0 meters give it from their journal:
// the drift of their clock since its last correction. The others are switched into their clock-test
// timer mode and their clock output is measured with the frequency counter (family 7 through the
// relay board), or the operator types the frequency in.
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <memory>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "bench/verification/CntTestNSetupFrm_Identify.h"
#include "bench/verification/MeterSelection.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "protocol/EventRecords.h"
#include "protocol/MeterFrame.h"
#include "shell/VvodFreqUnit.h"

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr double ErrorLimit = 0.5;
constexpr double CountingSpanDays = 5.0;
constexpr double ManualSpanDays = 6.0;
constexpr int CorrectionJournal = 23;  // "Архив коррекций времени и даты"
constexpr int Q92Family = 7;
constexpr int FirstPatternOutput = 3;
constexpr int SettleAfterFirstMeterMs = 2000;
constexpr int FinalWaitMs = 8000;
constexpr std::int32_t FetchReplyLength = 16;
constexpr std::uint8_t ClockTestTimerMode = 1;
constexpr std::uint8_t TelemetryTimerMode = 0;

/// The nominal frequency of the meter's clock output.
double NominalClockFrequency(int family) {
  return family == Q92Family ? 1.0 : 32768.0;
}

QString Fixed3(double value) {
  return FloatToStrF(value, ffFixed, 15, 3);
}
QString Fixed2(double value) {
  return FloatToStrF(value, ffFixed, 15, 2);
}

QString ErrorLine(double error) {
  return QStringLiteral("Погрешность системного таймера счетчика = ") + Fixed3(error) +
         QStringLiteral(" с/сут");
}

/// One call of the clock test: the meters from a start index on, with the form's log, waits and
/// instruments.
class TClockTest {
 public:
  TClockTest(TCntTestNSetupForm& form, bool omicron) : form_(form), omicron_(omicron) {}

  /// What became of one meter.
  enum class TOutcome { Next, Stop, CounterFailed };

  TOutcome Test(TSchZovSc& meter, int index) {
    log(verification::MeterCaption(meter));
    // The progress window's Cancel stops the current channel's exchange: this meter's.
    if (TAllChannelsZovSc* channels = form_.GetChannels()) verification::MakeMeterCurrent(*channels, &meter);
    QString error;
    const int opened = meter.OpenSession(error, true);
    if (opened != 0) {
      form_.LogError(QStringLiteral("Не удалось открыть сеанс обмена со счетчиком"), true);
      return opened == drv_result::Cancelled ? TOutcome::Stop : TOutcome::Next;
    }
    if (meter.DevInfo.GetFamily() == 0) {
      FromJournal(meter, index);
      return TOutcome::Next;
    }
    return ByFrequency(meter, index);
  }

 private:
  void log(const QString& text) { form_.AddLog(text, false, TCntTestNSetupForm::clWindowText); }
  void red(const QString& text) { form_.AddLog(text, false, TCntTestNSetupForm::clRed); }

  /// The record of the meter in the run's results; made when the run has not sized them.
  TClockTestResult& Result(int index) {
    auto& results = form_.ClockTestResults;
    if (results.size() <= std::size_t(index)) results.resize(std::size_t(index) + 1);
    return results[std::size_t(index)];
  }

  void StoreInMeter(TSchZovSc& meter, double error, double span) {
    meter.ClockDailyError = error;
    meter.ClockMeasureSpan = span;
    meter.ClockResultTime() = Clock().Now();
  }

  void FromJournal(TSchZovSc& meter, int index) {
    QString error;
    TEventRecExt record{};
    if (meter.Driver->ReadJournalRecord(meter.Address, CorrectionJournal, 0, error, record, 0) != 0) {
      form_.LogError(QStringLiteral("Не удалось считать журнал событий: ") + error, true);
      return;
    }
    const TDateTime synced = EventSecondTime(record);
    if (synced == 0) {
      form_.LogError(QStringLiteral("Синхронизации времени на счетчике не было!"), true);
      return;
    }
    log(QStringLiteral("Последняя синхронизация времени была ") + DateTimeToStr(synced));
    TDateTime meterTime = 0;
    bool summer = false;
    // A clock chip that fails answers without a time: nothing may be computed from it.
    if (!meter.ReadMeterTime(meterTime, summer, error) || meterTime == 0) {
      form_.LogError(QStringLiteral("Не удалось считать текущее время счетчика "), true);
      return;
    }
    const TDateTime now = Clock().Now();
    const double span = now - synced;
    log(QStringLiteral("Текущее время на счетчике ") + DateTimeToStr(meterTime));
    const double difference = (meterTime - now) * SecondsPerDay;
    const double dailyError = difference / span;
    // A clock corrected this very moment gives no interval to divide by: nothing is stored.
    const bool finite = std::isfinite(dailyError);
    if (finite) {
      StoreInMeter(meter, dailyError, span);
      log(ErrorLine(dailyError));
    }
    const QString number = meter.DevInfo.GetFactoryNumber();
    const bool counts = finite && std::fabs(span) >= CountingSpanDays;
    if (counts) {
      log(QStringLiteral("Для поверки времени счетчика ") + number +
          QStringLiteral(" с прошлой синхронизации времени прошло более 5 дней."));
    } else {
      log(QStringLiteral("Слишком малый интервал для расчета погрешности!!! ") + Fixed2(std::fabs(span)) +
          QStringLiteral(" сут."));
      log(QStringLiteral("За ") + Fixed2(std::fabs(span)) + QStringLiteral(" сут. разность составила ") +
          Fixed3(difference) + QStringLiteral(" c"));
    }
    if (omicron_) {
      TClockTestResult& result = Result(index);
      result.Frequency = 0;
      if (counts) {
        log(QStringLiteral("Поверка времени для Q48: ") + number);
        result.Value = dailyError;
        result.Limit = ErrorLimit;
        if (std::fabs(dailyError) > ErrorLimit) red(QStringLiteral("Счетчик провалил поверку времени"));
      } else {
        result.Value = 0;
        result.Limit = 0;
        log(QStringLiteral("Поверка времени для Q48: ") + number + QStringLiteral(" не состоялась."));
      }
    }
    if (meter.CloseSession(error, true) != 0)
      form_.LogError(QStringLiteral("Не удалось закрыть сеанс обмена со счетчиком"), true);
  }

  bool SetTimerMode(TSchZovSc& meter, std::uint8_t mode) {
    QString error;
    return meter.Driver->WriteTimerMode(meter.Address, mode, error) == 0;
  }

  TOutcome ByFrequency(TSchZovSc& meter, int index) {
    const int family = meter.DevInfo.GetFamily();
    const double nominal = NominalClockFrequency(family);
    log(QStringLiteral("Переключение в режим поверки часов"));
    if (!SetTimerMode(meter, ClockTestTimerMode)) {
      form_.LogError(QStringLiteral("Ошибка при переключении в режим поверки часов!"), true);
      return TOutcome::Stop;
    }
    bool counter = form_.FrequencyCounterReady;
    const int patternColumns = int(form_.Q92RelayPattern[0].size());
    if (counter && family == Q92Family && index >= patternColumns) {
      // The relay pattern connects the counter to the first six places only.
      form_.LogError(QStringLiteral("Для счетчика с индексом ") + QString::number(index) +
                         QStringLiteral(" нет схемы подключения реле частотомера"),
                     true);
      counter = false;
    }
    double frequency = 0;
    double error = 0;
    if (counter) {
      if (family == Q92Family) ConnectCounterTo(index);
      if (!Measure(frequency)) {
        form_.CloseFrequencyCounter();
        log(QStringLiteral("Запрос неудачный!"));
        return TOutcome::CounterFailed;
      }
      error = (frequency - nominal) * SecondsPerDay / nominal;
      log(QStringLiteral("Погрешность = ") + TCntTestNSetupForm::FormatNumber(error, true));
      QString text;
      const int reset = meter.Driver->SendResetCommand(meter.Address, text);
      // A meter that restarts may well not answer the request.
      if (reset != 0 && reset != drv_result::NoAnswer) {
        form_.AddLog(QStringLiteral("Не удалось сбросить счетчик"), true, TCntTestNSetupForm::clWindowText);
        log(QString::number(reset));
      }
      log(QStringLiteral("Команда перезапуска счетчика отправлена!"));
    } else {
      if (!AskFrequency(nominal, frequency)) {
        form_.LogError(QStringLiteral("Процедура поверки часов реального времени счетчика отменена!"), true);
        return TOutcome::Stop;
      }
      log(QStringLiteral("Частота ") + FloatToStr(frequency));
      log(QStringLiteral("Частота 2") + FloatToStr(nominal));
      error = (frequency - nominal) * SecondsPerDay / nominal;
      log(ErrorLine(error));
      StoreInMeter(meter, error, ManualSpanDays);
      log(ErrorLine(error));
      if (family == Q92Family) {
        log(QStringLiteral("Переключение в режим телеметрии"));
        if (!SetTimerMode(meter, TelemetryTimerMode)) {
          form_.LogError(QStringLiteral("Ошибка при переключении в режим телеметрии!"), true);
          return TOutcome::Stop;
        }
      }
    }
    form_.SetMeterVerificationMode(false, unsigned(index));
    TClockTestResult& result = Result(index);
    result.Limit = ErrorLimit;
    result.Value = error;
    result.Frequency = frequency;
    if (std::fabs(error) > ErrorLimit) red(QStringLiteral("Счетчик провалил поверку времени"));
    return TOutcome::Next;
  }

  /// The relays put the counter's input on the clock output of the meter at `index` (0..5).
  void ConnectCounterTo(int index) {
    if (index == 0) {
      form_.SwitchRelay(form_.RelayHost, form_.RelayPort, form_.RelayOutput, false);
      form_.SwitchRelay(form_.Q92RelayHost, form_.Q92RelayPort, 1, false);
    } else {
      form_.Delay(SettleAfterFirstMeterMs);
    }
    for (int output = FirstPatternOutput; output < FirstPatternOutput + int(form_.Q92RelayPattern.size());
         ++output) {
      const std::int32_t value =
          form_.Q92RelayPattern[std::size_t(output - FirstPatternOutput)][std::size_t(index)];
      form_.SwitchRelay(form_.Q92RelayHost, form_.Q92RelayPort, output, value != 0);
      log(QStringLiteral("Изменяем ") + QString::number(output) + QStringLiteral("-й do; Значение = ") +
          QString::number(value));
    }
  }

  /// One reading of the counter after its measuring time; false when it did not deliver a number.
  bool Measure(double& frequency) {
    form_.Delay(100);
    log(form_.FrequencyCounterDriver.Active() ? QStringLiteral("Порт активен!")
                                              : QStringLiteral("Порт неактивен!"));
    form_.FrequencyCounterDriver.SetActive(true);
    form_.CounterReplyLength = FetchReplyLength;
    // A gate of any 32-bit count of seconds is a whole number of milliseconds in 64 bits.
    const std::int64_t gateMs = std::int64_t{form_.FreqCounterGateTime} * 1000;
    log(QStringLiteral("Ждем ") + TCntTestNSetupForm::FormatNumber(double(gateMs), true));
    form_.Delay(gateMs);
    QString reply;
    if (!form_.QueryFrequencyCounter(QStringLiteral(":FETC?\n"), reply, true)) return false;
    // A reply without a number must not pass for a frequency of 0 Hz.
    double unused = 0;
    if (!TryParseNumber(reply, unused)) return false;
    frequency = TCntTestNSetupForm::ParseNumber(reply);
    log(FloatToStr(frequency));
    return true;
  }

  /// The operator's reading of the meter's clock output; false when the dialog was not confirmed.
  bool AskFrequency(double nominal, double& frequency) {
    std::unique_ptr<TVvodFreqForm> own;
    TVvodFreqForm* dialog = VvodFreqForm;
    if (dialog == nullptr) {
      own = std::make_unique<TVvodFreqForm>(&form_);
      dialog = own.get();
    }
    const QString label = QStringLiteral("Введите значение частоты:");
    dialog->LabelOutText->setText(label);
    dialog->FreqValEdit->setText(FloatToStr(nominal) + DecimalSeparator() + QStringLiteral("000"));
    form_.LogReminder(label);
    if (dialog->exec() != QDialog::Accepted) return false;
    frequency = dialog->FreqVal;
    return true;
  }

  TCntTestNSetupForm& form_;
  bool omicron_;
};

}  // namespace

bool TCntTestNSetupForm::RunClockTest(bool omicron, int first, bool connect) {
  const TCUManage* bench = ActiveBench();
  const int count = bench != nullptr ? int(bench->BoundMeters.size()) : 0;
  if (first < 0 || first > count) {
    LogError(QStringLiteral("Неправильное значение индекса счетчика!"), true);
    return false;
  }
  const TSchZovSc* firstMeter = GetBoundMeter(0);
  if (omicron && connect && firstMeter != nullptr && firstMeter->DevInfo.GetFamily() != 0)
    VerificationCalls.ConnectFrequencyCounter(false);
  else
    FrequencyCounterReady = false;

  TClockTest test(*this, omicron);
  for (int index = first; index < count; ++index) {
    TSchZovSc* meter = GetBoundMeter(unsigned(index));
    if (meter == nullptr || meter->Driver == nullptr) continue;
    switch (test.Test(*meter, index)) {
      case TClockTest::TOutcome::Next:
        break;
      case TClockTest::TOutcome::Stop:
        return false;
      case TClockTest::TOutcome::CounterFailed:
        // The rest of the call, this meter included, goes on with the operator's readings.
        return RunClockTest(omicron, index, false);
    }
  }
  AddLog(QStringLiteral("Ждем 8 секунд"), false, clWindowText);
  Delay(FinalWaitMs);
  AddLog(QStringLiteral("Завершена процедура поверки часов реального времени счетчика"), false, clWindowText);
  return true;
}
