// The identification phase of a verification run: every bound meter, in bound order, is identified
// anew and logged, and the run refuses to go on when the meters cannot share one test table, one
// voltage and one current, or when a meter's firmware memory is not write-protected.
#include "bench/verification/CntTestNSetupFrm_Identify.h"

#include "bench/CntTestNSetupFrm.h"
#include "bench/MeterIdentityLines.h"
#include "bench/verification/MeterSelection.h"
#include "driver/DevInfo.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"

namespace verification {
namespace {

/// The whole number of the two characters at `from` (0-based); -1 when they are not two digits.
int TwoDigits(const QString& text, int from) {
  if (text.size() < from + 2) return -1;
  const QChar high = text.at(from);
  const QChar low = text.at(from + 1);
  if (high < QLatin1Char('0') || high > QLatin1Char('9') || low < QLatin1Char('0') || low > QLatin1Char('9'))
    return -1;
  return (high.unicode() - '0') * 10 + (low.unicode() - '0');
}

/// What the meters identified so far share; the next meter is compared with it.
struct TSetSoFar {
  bool highVoltage = false;
  int family = 0;
  double activeClass = 0;
};

class TIdentification {
 public:
  explicit TIdentification(TCntTestNSetupForm& form) : form_(form), channels_(form.GetChannels()) {}

  bool Meter(unsigned index, TSchZovSc& meter);

 private:
  bool ReleaseDate(TSchZovSc& meter);
  void FactoryRelease(TSchZovSc& meter);
  bool Consistency(unsigned index, const TDevInfo& info);
  bool FlashProtection(TSchZovSc& meter, const QString& caption);
  void Log(const QString& text) { form_.AddLog(text, false, TCntTestNSetupForm::clWindowText); }
  bool Stop(const QString& message) {
    form_.RunStop(message);
    return false;
  }
  QString& Error() { return form_.RunErrorText; }

  TCntTestNSetupForm& form_;
  TAllChannelsZovSc* channels_;
  TSetSoFar before_;
};

bool TIdentification::Meter(unsigned index, TSchZovSc& meter) {
  meter.DevInfo.Clear();
  const QString caption = MeterCaption(meter);
  if (index < form_.MeterCaptions.size()) form_.MeterCaptions[index] = caption;
  form_.AddLog(caption, true, TCntTestNSetupForm::clGreen);

  // The progress window's Cancel stops the current channel's exchange: this meter's.
  if (channels_ != nullptr) MakeMeterCurrent(*channels_, &meter);
  form_.RunStep(QStringLiteral("Открытие канала связи..."));
  if (channels_ == nullptr || !channels_->OpenChannel(meter.Driver))
    return Stop(TCntTestNSetupForm::SessionOpenFailure);
  form_.RunStep(QStringLiteral("Открытие сеанса обмена..."));
  if (meter.OpenSession(Error(), true) != 0)
    return Stop(TCntTestNSetupForm::SessionOpenFailure + QLatin1Char('\n') + Error());
  if (meter.ParamsReadTime == 0 && !form_.RequestMeterParams(&meter, false))
    return Stop(QStringLiteral("Не удалось считать параметры счетчика"));
  form_.IsSeriesQ92 = meter.DevInfo.GetFamily() == 7;
  if (!ReleaseDate(meter)) return false;

  form_.RunStep(QStringLiteral("Чтение исполнения..."));
  if (!meter.EnsureIdentified(Error(), false, true))
    return Stop(QStringLiteral("Ошибка. Тип счетчика неизвестен!\n") + QStringLiteral("Тип = ") + Error());
  const TDevInfo& info = meter.DevInfo;
  // A meter whose parameters were read before has its identity only from here on: the series is
  // what this identity says, not what the emptied record said above.
  form_.IsSeriesQ92 = info.GetFamily() == 7;
  if (!Consistency(index, info)) return false;

  const int constant = info.GetVerificationConstant(info.GetFamily() == 0 && meter.WorkMode < 1);
  if (index < form_.MeterConstants.size()) form_.MeterConstants[index] = constant;
  Log(QStringLiteral("Постоянная счетчика ") + QString::number(constant));
  Log(QStringLiteral("Ток:  ") + FloatToStr(info.GetNominalCurrent()));
  for (const QString& line : MeterIdentityLines(meter)) Log(line);

  form_.RunStep(QStringLiteral("Чтение версии ПО..."));
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  if (meter.Driver == nullptr || meter.Driver->ReadSoftwareVersion(meter.Address, Error(), major, minor) != 0)
    return Stop(QStringLiteral("Не удалось считать версию ПО\n") + Error());
  meter.FirmwareMajor = major;
  meter.FirmwareMinor = minor;
  Log(QStringLiteral("Версия ПО ") + QString::number(major) + QLatin1Char('.') + QString::number(minor));

  if (!FlashProtection(meter, caption)) return false;

  form_.RunStep(QStringLiteral("Закрытие сеанса обмена..."));
  if (meter.CloseSession(Error(), true) != 0)
    return Stop(QStringLiteral("Не удалось закрыть сеанс обмена со счетчиком\n") + Error());
  return true;
}

bool TIdentification::ReleaseDate(TSchZovSc& meter) {
  form_.RunStep(QStringLiteral("Чтение даты выпуска..."));
  if (meter.DevInfo.GetFamily() == 7) {
    FactoryRelease(meter);
    return true;
  }
  TDateTime date = meter.ProductionDate;
  if (meter.Driver == nullptr || meter.Driver->ReadReleaseDate(meter.Address, Error(), date) != 0)
    return Stop(QStringLiteral("Не удалось считать дату выпуска\n") + Error());
  meter.ProductionDate = date;
  Log(meter.ProductionYearOnly != 0 ? QStringLiteral("Год выпуска ") + QString::number(meter.ProductionYear)
                                    : QStringLiteral("Дата выпуска ") + DateToStr(meter.ProductionDate));
  return true;
}

void TIdentification::FactoryRelease(TSchZovSc& meter) {
  const TFactoryRelease release = ReleaseFromFactoryNumber(meter.DevInfo.GetFactoryNumber(), meter.ProductionYearLimit);
  meter.ProductionDate = release.Date;
  switch (release.Kind) {
    case TFactoryRelease::MonthAndYear:
      meter.ProductionYearOnly = 0;
      break;
    case TFactoryRelease::YearOnly:
      meter.ProductionYear = release.Year;
      meter.ProductionYearOnly = 1;
      break;
    case TFactoryRelease::NotANumber:
      Prompt().Warn(QStringLiteral("Предупреждение!"),
                    QStringLiteral("Ошибка запроса даты выпуска счетчика не определена!"), &form_);
      break;
  }
  Log(meter.ProductionYearOnly != 0
          ? QStringLiteral("Год выпуска ") + QString::number(meter.ProductionYear)
          : QStringLiteral("Дата выпуска ") + ProductionDateToText(meter.DevInfo, meter.ProductionDate));
}

bool TIdentification::Consistency(unsigned index, const TDevInfo& info) {
  const double voltage = info.GetNominalVoltage();
  const double current = info.GetNominalCurrent();
  const double activeClass = info.GetActiveAccuracyClass();
  const bool high = voltage > 57.7;
  const int family = info.GetFamily();
  if (index > 0 && high != before_.highVoltage)
    return Stop(QStringLiteral("Ошибка! На установке счетчики с различным исполнением!"));
  form_.IsClass05 = activeClass > 0.3;
  if (index == 0) {
    form_.NominalCurrent = current;
    form_.NominalVoltage = voltage;
    form_.IsNominal230 = voltage > 100;
    before_.activeClass = activeClass;
  } else {
    // Exact comparisons: the values come from the same catalogue rows.
    if (voltage != form_.NominalVoltage)
      return Stop(QStringLiteral("Ошибка! У счетчиков разное номинальное напряжение!"));
    if (current != form_.NominalCurrent) return Stop(QStringLiteral("Ошибка! У счетчиков разный номинальный ток!"));
    // One test table serves all meters, and its error limits are those of one class.
    if (activeClass != before_.activeClass)
      return Stop(QStringLiteral("Ошибка! У счетчиков разные классы точности!"));
  }
  form_.RunHighVoltage = high;
  if (index > 0 && family != before_.family)
    return Stop(QStringLiteral("Ошибка! На установке счетчики различных моделей!"));
  before_.highVoltage = high;
  before_.family = family;
  return true;
}

bool TIdentification::FlashProtection(TSchZovSc& meter, const QString& caption) {
  if (meter.DevInfo.GetFamily() == 0 && meter.FirmwareMinor < 19) {
    // Older family-0 firmware does not report the protection.
    form_.LogReminder(QStringLiteral("Аппаратная защита от записи FLASH памяти: НАЛИЧИЕ НЕ ИЗВЕСТНО"));
    return true;
  }
  bool unprotected = false;
  if (meter.ReadFlashUnprotectedFlag(unprotected, Error()) != 0)
    return Stop(QStringLiteral("Не удалось проверить аппаратную защиту FLASH памяти\n") + Error());
  if (unprotected)
    return Stop(QStringLiteral("Внимание! Аппаратная защита от записи FLASH памяти НЕ УСТАНОВЛЕНА!\r\n") + caption);
  form_.AddLog(QStringLiteral("Аппаратная защита от записи FLASH памяти УСТАНОВЛЕНА."), false,
               TCntTestNSetupForm::clGreen);
  return true;
}

}  // namespace

QString MeterCaption(const TSchZovSc& meter) {
  const int port = meter.Driver != nullptr ? meter.Driver->GetComPort() : 0;
  return QStringLiteral("Счетчик ") + QString::number(meter.Address) + QStringLiteral(" на канале ") +
         QString::number(port);
}

TFactoryRelease ReleaseFromFactoryNumber(const QString& number, int monthLessYear) {
  TFactoryRelease release;
  release.Date = EncodeDate(2000, 1, 1);
  const int year = TwoDigits(number, 6);
  if (year < 0) return release;
  if (year >= monthLessYear) {
    release.Kind = TFactoryRelease::YearOnly;
    release.Year = 2000 + year;
    return release;
  }
  const int month = TwoDigits(number, 8);
  TDateTime date = 0;
  // Month 00 or 13..99 is no date: the number is taken as unreadable, as letters would be.
  if (month < 1 || month > 12 || !TryEncodeDate(2000 + year, month, 1, date)) return release;
  release.Kind = TFactoryRelease::MonthAndYear;
  release.Date = date;
  return release;
}

}  // namespace verification

bool TCntTestNSetupForm::IdentifyBoundMeters() {
  TCUManage* bench = ActiveBench();
  const unsigned count = bench != nullptr ? static_cast<unsigned>(bench->BoundMeters.size()) : 0u;
  verification::TIdentification identification(*this);
  for (unsigned i = 0; i < count; ++i) {
    TSchZovSc* meter = GetBoundMeter(i);
    if (meter != nullptr && !identification.Meter(i, *meter)) return false;
  }
  return true;
}
