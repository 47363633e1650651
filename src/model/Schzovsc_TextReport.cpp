// The text report of a meter: everything the meter object holds, section by section as far as it
// was read, in one Windows-1251 text file.

#include <QFile>
#include <cmath>
#include <stdexcept>

#include "driver/DriverCatalogueTexts.h"
#include "model/CaptionTables.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"
#include "platform/DateTimeTextMs.h"
#include "platform/NumberText.h"
#include "platform/ProcessLaunch.h"
#include "platform/SafeFile.h"
#include "platform/Win1251.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"

namespace {

const QString ReportLineBreak = QStringLiteral("\r\n");
/// What a count or value the meter did not deliver shows in the energy and profile lines.
const QString MissingCount = QStringLiteral("-----");

QString DateTimeText(TDateTime value) {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), value);
}

QString DateText(TDateTime value) {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy"), value);
}

QString Unsigned(std::uint32_t value) {
  return QString::number(value);
}

std::uint32_t Count(const TIntervalData& data, int direction) {
  switch (direction) {
    case 0: return data.APlus;
    case 1: return data.AMinus;
    case 2: return data.RPlus;
    default: return data.RMinus;
  }
}

QString Season(std::uint8_t summer) {
  return summer != 0 ? QStringLiteral("лето") : QStringLiteral("зима");
}

/// A power-quality time, or "---" for one that never came.
QString PkeTime(TDateTime value) {
  return value == 0 ? QStringLiteral("---") : DateTimeText(value);
}

/// The meter's state word (instantaneous value 26) as "0x" + eight hex digits + its bit texts; "----"
/// when it was not delivered or holds no number a state word can come from.
QString StatusItemValue(const TSchZovSc& meter) {
  const double value = meter.InstantValues[TSchZovSc::InstantValueCount - 1];
  if (meter.IsInstantValueMissing(TSchZovSc::InstantValueCount) || !std::isfinite(value) ||
      std::fabs(value) >= 9.2e18)
    return QStringLiteral("----");
  const auto word = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(value)));
  return QStringLiteral("0x") + QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')).toUpper() +
         QStringLiteral(" [") + StatusWordToText(nullptr, word) + QLatin1Char(']');
}

}  // namespace

QString TSchZovSc::FormatEnergyRecord(const QString& caption, const TIntervalData& data) const {
  QString text = caption + ReportLineBreak;
  for (int d = 0; d < 4; ++d) {
    text += EnergyDirectionNames.Short[std::size_t(d)] + QStringLiteral(" [");
    if (data.IsValueMissing(d)) {
      text += MissingCount + QStringLiteral("] ");
      continue;
    }
    const std::uint32_t count = Count(data, d);
    text += Unsigned(count) + QStringLiteral("] ") + FloatToFixed(PulsesToValue(count, false), 3) +
            QLatin1Char(' ');
  }
  return text;
}

QString TSchZovSc::FormatEnergyPeriods(const QString& caption,
                                       const std::array<TIntervalData, EnergyPeriodCount>& periods) const {
  QString text = ReportLineBreak + QStringLiteral("     ") + caption.toUpper();
  for (int p = 0; p < EnergyPeriodCount; ++p)
    text += ReportLineBreak + FormatEnergyRecord(EnergyPeriodCaption(p), periods[std::size_t(p)]);
  return text;
}

QString TSchZovSc::FormatDayEnergies(const QString& caption, const std::vector<TIntervalData>& records) const {
  QString text = ReportLineBreak + QStringLiteral("     ") + caption.toUpper();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const QString date = DateText(records[i].Time);
    text += ReportLineBreak + FormatEnergyRecord(QStringLiteral("На начало дня ") + date, records[i]);
    if (i == 0) continue;
    TIntervalData day;
    EnergyDifference(records[i], records[i - 1], day);
    text += ReportLineBreak + FormatEnergyRecord(QStringLiteral("За день ") + date, day);
  }
  return text;
}

namespace {

/// The report's sections; each appends its items to the list.
class TTextReportBuilder {
 public:
  TTextReportBuilder(const TSchZovSc& meter, QStringList& items) : m(meter), out(items) {}

  void Identity() {
    const TDevInfo& info = m.DevInfo;
    const int family = info.GetFamily();
    out << QStringLiteral("Исполнение счетчика : ") + info.GetModelName()
        << QStringLiteral("Класс точности по активной энергии : ") + FloatToStr(info.GetActiveAccuracyClass())
        << QStringLiteral("Класс точности по реактивной энергии : ") + FloatToStr(info.GetReactiveAccuracyClass())
        << QStringLiteral("Номинальное напряжение : ") + FloatToStr(info.GetNominalVoltage()) + QStringLiteral(" В")
        << QStringLiteral("Номинальный ток : ") + FloatToStr(info.GetNominalCurrent()) + QStringLiteral(" А")
        << QStringLiteral("Наличие портов : ") + InterfaceListToText(info.GetFeatureList())
        << QStringLiteral("Постоянная счетчика в режиме телеметрии : ") + Unsigned(std::uint32_t(info.GetPulseConstant()))
        << QStringLiteral("Постоянная счетчика в режиме поверки : ") +
               Unsigned(std::uint32_t(info.GetVerificationConstant(family == 0 && m.WorkMode <= 0)))
        << QStringLiteral("Серийный номер : ") + info.GetFactoryNumber()
        << QStringLiteral("Производственный идентификатор : ") + info.GetExecutionCode()
        << QStringLiteral("Версия ПО ") + Unsigned(m.FirmwareMajor) + QLatin1Char('.') + Unsigned(m.FirmwareMinor)
        << QStringLiteral("Наименование точки учета : ") + m.PointName
        << QStringLiteral("Коэффициент трансформации по току : ") + FloatToStr(double(m.CurrentRatio.Value))
        << QStringLiteral("Коэффициент трансформации по напряжению : ") + FloatToStr(double(m.VoltageRatio.Value))
        << QStringLiteral("Интервал интегрирования коммерческого учета : ") + Unsigned(m.CommercialSliceInterval) +
               QStringLiteral(" мин.")
        << QStringLiteral("Интервал интегрирования технического учета : ") + Unsigned(m.TechnicalSliceInterval) +
               QStringLiteral(" мин.")
        << QStringLiteral("Сезон на счетчике : ") + Season(m.SummerTimeNow);
  }

  void Energies() {
    out << QString() << QStringLiteral("Показания счетчика (кВт*ч/квар*ч):");
    for (int t = 0; t < TSchZovSc::TariffCount; ++t) {
      const std::size_t i = std::size_t(t);
      const QString caption = TariffCaption(t);
      if (m.EnergyReadTime[i] != 0) out << m.FormatEnergyPeriods(caption, m.Energy[i]);
      if (!m.DayEnergy[i].empty())
        out << m.FormatDayEnergies(QStringLiteral("Энергия по дням : ") + caption, m.DayEnergy[i]);
      if (m.LossEnergyReadTime[i] != 0)
        out << m.FormatEnergyPeriods(QStringLiteral("Энергия потерь : ") + caption, m.LossEnergy[i]);
      if (!m.DayLossEnergy[i].empty())
        out << m.FormatDayEnergies(QStringLiteral("Энергия потерь по дням : ") + caption, m.DayLossEnergy[i]);
    }
  }

  void InstantValues() {
    if (m.InstantReadTime == 0) return;
    out << QString() << QStringLiteral("Текущие данные : ")
        << QStringLiteral("Время фиксации данных : ") + DateTimeText(m.InstantReadTime);
    for (int n = 1; n < TSchZovSc::InstantValueCount; ++n)
      out << ParamCaptionWithPhase(InstantValueDescs[std::size_t(n - 1)]) + QStringLiteral(" : ") +
                 m.FormatInstantValue(n, 4);
    out << ParamCaptionWithPhase(InstantValueDescs[std::size_t(TSchZovSc::InstantValueCount - 1)]) +
               QStringLiteral(" : ") + StatusItemValue(m);
    out << QString();
  }

  void Journals() {
    const int family = m.DevInfo.GetFamily();
    for (int j = 0; j < TSchZovSc::JournalCount; ++j) {
      QString block = QString(13, QLatin1Char(' ')) + EventJournalDescs[std::size_t(j)].Name +
                      QStringLiteral(" :") + ReportLineBreak;
      bool any = false;
      for (const TEventRecExt& record : m.Journals[std::size_t(j)]) {
        if (record.EventTime == 0) continue;
        any = true;
        block += JournalFirstTimeCaption(j, family) + QLatin1Char(' ') +
                 EventRecordToText(record, j, family) + ReportLineBreak;
        if (JournalTimeCount(j) > 1)
          block += JournalSecondTimeCaption(j, family) + QLatin1Char(' ') +
                   EventSecondTimeText(record, j, family) + ReportLineBreak;
      }
      if (any) out << QString() << block;
    }
  }

  void Profiles() {
    const std::pair<const std::vector<TPowerData>*, QString> profiles[] = {
        {&m.CommercialProfile, QStringLiteral("Массив коммерческих срезов :")},
        {&m.TechnicalProfile, QStringLiteral("Массив технических срезов :")},
        {&m.LossProfile, QStringLiteral("Массив срезов потерь:")}};
    for (const auto& [slices, heading] : profiles) {
      if (slices->empty()) continue;
      out << QString() << heading;
      for (const TPowerData& slice : *slices) {
        out << QStringLiteral("Время среза : ") + DateTimeText(slice.Time) + QStringLiteral(" Период (мин) : ") +
                   Unsigned(slice.IntervalMinutes) + QStringLiteral(" Сезон : ") + Season(slice.SummerTime);
        out << SliceCounts(slice);
      }
    }
  }

  void TariffSchedule() {
    if (!m.Tariffs.IsDayScheduleSet(12, 6)) return;
    out << QString() << QStringLiteral("Тарифное расписание :");
    m.Tariffs.ListSchedule(out);
  }

  void PkeJournals() {
    out << QString() << QStringLiteral("Данные ПКЭ") << QString() << QStringLiteral("Архивы пересечения порогов : ");
    for (int p = 0; p < TSchZovSc::PkeJournalCount; ++p) {
      const std::vector<TEventRecPKE>& journal = m.PkeJournals[std::size_t(p)];
      if (journal.empty()) continue;
      out << QString() << PkeShortNames[std::size_t(p)] + QStringLiteral(" :");
      std::uint32_t r = 0;
      for (const TEventRecPKE& record : journal)
        out << QStringLiteral("Запись ") + Unsigned(++r) + QStringLiteral(" : ") +
                   QStringLiteral("Время выхода за порог  : ") + PkeTime(record.TimeBegin) +
                   QStringLiteral(" Время максимума : ") + PkeTime(record.TimeMax) + QLatin1Char(' ') +
                   ReportLineBreak + QStringLiteral("   Время возврата : ") + PkeTime(record.TimeEnd) +
                   QStringLiteral(" Максимальное отклонение : ") + FloatToFixed(record.MaxDeviation, 2);
    }
  }

  void PkeDays() {
    out << QString() << QStringLiteral("Суточные архивы ПКЭ : ");
    for (const TArhDayRecPKE& day : m.PkeDayArchive) {
      out << QStringLiteral("Дата : ") + DateText(day.DayDate) + QStringLiteral(" Наработка счетчика, с : ") +
                 Unsigned(day.WorkTime);
      for (std::size_t v = 0; v < TArhDayRecPKE::ParameterCount; ++v) {
        // A day without run time has no share to show.
        const QString share = day.WorkTime == 0
                                  ? QStringLiteral("---")
                                  : FloatToFixed((double(day.WorkTime) - double(day.DeviationTime[v])) /
                                                     double(day.WorkTime) * 100.0,
                                                 2);
        out << QStringLiteral("   ") + PkeShortNames[v] + QStringLiteral(", с : ") + Unsigned(day.DeviationTime[v]) +
                   QStringLiteral(" ПКЭ, % : ") + share;
      }
    }
  }

  void PkeCurrent() {
    if (m.PkeCurrentReadTime == 0) return;
    out << QString() << QStringLiteral("Текущие данные ПКЭ : ")
        << QStringLiteral("Время чтения данных : ") + DateTimeText(m.PkeCurrentReadTime);
    for (std::size_t v = 0; v < PkeValueCaptions.size(); ++v)
      out << PkeValueCaptions[v] + QStringLiteral(" : ") + FloatToFixed(double(m.PkeCurrent[v]), 2);
  }

  void PkeSettings() {
    if (m.PkeSettingsReadTime == 0) return;
    static const QString limits[4] = {
        QStringLiteral("Верхний предельно допустимый : "), QStringLiteral("Верхний нормально допустимый : "),
        QStringLiteral("Нижний нормально допустимый : "), QStringLiteral("Нижний предельно допустимый : ")};
    out << QString() << QStringLiteral("Настроечные параметры ПКЭ : ")
        << QStringLiteral("Время чтения данных : ") + DateTimeText(m.PkeSettingsReadTime)
        << QStringLiteral("Номинальное напряжение : ") + FloatToFixed(m.PkeNominalVoltage, 2)
        << QStringLiteral("Время усреднения частоты : ") + Unsigned(m.PkeAveragingF)
        << QStringLiteral("Время усреднения напряжения : ") + Unsigned(m.PkeAveragingU)
        << QStringLiteral("Группа порогов по частоте : ");
    for (int k = 0; k < 4; ++k) out << limits[k] + FloatToFixed(double(m.PkeFrequencyThresholds[k]), 2);
    out << QStringLiteral("Группа порогов по напряжению : ");
    for (int k = 0; k < 4; ++k) out << limits[k] + FloatToFixed(double(m.PkeVoltageThresholds[k]), 2);
  }

  void Telemetry() {
    bool first = true;
    for (const TEventParTitRec& record : m.TitEvents) {
      if (first) out << ReportLineBreak + QStringLiteral("Архивы данных ТИТ");
      first = false;
      out << record.Text + QStringLiteral(" Время события ") +
                 DateTimeToTextMs(QStringLiteral("dd.mm.yyyy hh:nn:ss"), true, record.Time) +
                 QLatin1Char(' ') + (record.Summer != 0 ? QStringLiteral("л") : QStringLiteral("з")) +
                 QStringLiteral(" (") + TitValueShortName(record.Source) + QStringLiteral(") Данные ") +
                 FloatToFixed(record.Value, 2);
    }
  }

 private:
  /// "A+ [count] power  A- [...": the average power of each direction over the slice period.
  QString SliceCounts(const TPowerData& slice) const {
    QString text;
    for (std::size_t d = 0; d < 4; ++d) {
      if (d > 0) text += QLatin1Char(' ');
      text += EnergyDirectionNames.Short[d] + QStringLiteral(" [");
      const std::uint32_t count = slice.Counts[d];
      if (count == TPowerData::Missing) {
        // A count the meter did not deliver has no power either.
        text += MissingCount + QStringLiteral("] ") + MissingCount;
      } else {
        // A slice without a period has no average power.
        const QString value = slice.IntervalMinutes == 0
                                  ? QStringLiteral("----")
                                  : FloatToFixed(m.PulsesToValue(count, true, int(slice.IntervalMinutes)), 3);
        text += Unsigned(count) + QStringLiteral("] ") + value;
      }
      text += QLatin1Char(' ');
    }
    return text;
  }

  const TSchZovSc& m;
  QStringList& out;
};

}  // namespace

QStringList TSchZovSc::TextReportItems() const {
  QStringList items;
  items << QStringLiteral("Отчет сформирован ") + DateTimeText(Now()) << QStringLiteral("Счетчик Жув-Q")
        << QStringLiteral("Адрес ") + QString::number(Address);
  if (DevInfo.IsEmpty()) return {};
  TTextReportBuilder report(*this, items);
  report.Identity();
  report.Energies();
  report.InstantValues();
  report.Journals();
  report.Profiles();
  report.TariffSchedule();
  report.PkeJournals();
  report.PkeDays();
  report.PkeCurrent();
  report.PkeSettings();
  report.Telemetry();
  return items;
}

bool TSchZovSc::WriteTextReport(const QString& folder, bool openAfterwards) {
  const QStringList items = TextReportItems();
  if (items.isEmpty()) return false;

  const QString fileName = folder.isEmpty()
                               ? MakeReportFileName(QStringLiteral(".txt"))
                               : ReportFileNameIn(folder, QStringLiteral("Report_Жув-Q_"), false, QStringLiteral(".txt"));
  if (fileName.contains(OperationCancelledText)) return false;
  if (!CheckSaveFolder(fileName)) return false;

  QByteArray bytes;
  for (const QString& item : items) bytes += EncodeWin1251(item) + "\r\n";
  QString error;
  if (!TSafeFile::WriteWhole(fileName, bytes, &error))
    throw std::runtime_error((QStringLiteral("Не удалось записать файл отчета: ") + error).toStdString());
  if (openAfterwards) OpenDocument(fileName);
  return true;
}
