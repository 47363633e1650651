// The end of a verification run: its duration and the completion tone, then one protocol workbook
// per three meters (ЦУ benches, no bench) or, after the OMICRON test set, the clocks set again,
// one protocol per meter and, when the operator confirms, its report to the verification database.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>

#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CntTestNSetupFrm_Run.h"
#include "driver/DevInfo.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/SettingsRecords.h"

namespace verification {
namespace {

constexpr int MetersPerProtocol = 3;
constexpr int ReportTimeZoneOffset = 360;  // what the database peer expects of every report
constexpr double SecondsPerDay = 24.0 * 60 * 60;

QString DayFolder(const QString& root, TDateTime today) {
  return root + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy mm"), today) + QLatin1Char('/') +
         FormatDateTime(QStringLiteral("dd"), today);
}

void WriteProtocolFiles(TCntTestNSetupForm& form, int count) {
  const TDateTime now = Now();
  for (int i = 0; i < count; i += MetersPerProtocol) {
    TSchZovSc* first = form.GetBoundMeter(static_cast<unsigned>(i));
    const QString series = first != nullptr && MainForm != nullptr
                               ? SeriesVerificationFolder(MainForm->CtlgMass, first->DevInfo.GetFamily())
                               : QString();
    const QString root = series.isEmpty() ? ProgramPath(QStringLiteral("Поверка")) : series + QStringLiteral("/Поверка");
    const QString folder = DayFolder(root, now);
    QDir().mkpath(folder);
    std::array<TSchZovSc*, MetersPerProtocol> meters{};
    for (int j = 0; j < MetersPerProtocol && i + j < count; ++j) meters[j] = form.GetBoundMeter(static_cast<unsigned>(i + j));
    // The groups of one run are written in the same second: a second apart each keeps their names apart.
    const TDateTime stamp = now + (i / MetersPerProtocol) / SecondsPerDay;
    const QString path = folder + QStringLiteral("/Поверка") +
                         FormatDateTime(QStringLiteral("(yyyy.mm.dd hh.nn.ss)"), stamp) + QStringLiteral(".xlsx");
    form.LogText(QStringLiteral("Запись протокола поверки счетчика в каталог ") + path);
    form.VerificationCalls.WriteVerificationProtocol(path, meters);
  }
}

/// The whole text as a decimal integer: an optional sign and digits.
bool WholeNumber(const QString& text, std::int32_t& value) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
  if (!pattern.match(text).hasMatch()) return false;
  bool ok = false;
  value = text.toInt(&ok, 10);
  return ok;
}

/// Whether the reports go to the database: the box ticked, the numbers whole and the operator sure.
bool ReportsWanted(TCntTestNSetupForm& form, std::int32_t& standId, std::int32_t& methodologyId) {
  if (!form.WriteReportToDataBaseCheckBox->isChecked()) {
    form.LogText(QStringLiteral("Выбрано отчет не отправлять в базу данных."));
    return false;
  }
  if (!WholeNumber(form.IdStend, standId) || !WholeNumber(form.MethodologyId, methodologyId)) {
    const QString text =
        QStringLiteral("Отчет в базу данных не отправлен: номер стенда или методологии не является числом");
    form.LogError(text, true);
    Prompt().Warn(QStringLiteral("Предупреждение!"), text, &form);
    return false;
  }
  const QString text = QStringLiteral("ПРОВЕРЬТЕ ДАННЫЕ ДЛЯ ОТПРАВКИ ДАННЫХ В ТОРВИНУ!") +
                       QStringLiteral("\r\nИМЯ БАЗЫ ДАННЫХ: ") + form.BaseName +
                       QStringLiteral("\r\nИМЯ ПОЛЬЗОВАТЕЛЯ: ") + form.UserName +
                       QStringLiteral("\r\nИМЯ ОРГАНИЗАЦИИ ПОВЕРИТЕЛЯ: ") + form.NameOfTheCompany +
                       QStringLiteral("\r\nНОМЕР АККРЕДИТАЦИИ ОРГАНИЗАЦИИ: ") + form.UniqueAccreditationRecordNumber +
                       QStringLiteral("\r\nНОМЕР МЕТОДОЛОГИИ: ") + form.MethodologyId +
                       QStringLiteral("\r\nНОМЕР СТЕНДА: ") + form.IdStend +
                       QStringLiteral("\r\nПРОЦЕДУРА ПОВЕРКИ: ") + form.VerificationDocument;
  return Prompt().AskYesNo(QStringLiteral("Предупреждение!"), text, &form) == TPromptAnswer::Yes;
}

void ReportMeter(TCntTestNSetupForm& form, TSchZovSc& meter, int index, std::int32_t standId,
                 std::int32_t methodologyId) {
  TDataForSQL record;
  record.mesto = index + 1;
  record.sn = meter.DevInfo.GetFactoryNumber();
  record.dr = form.VerificationEndTime;
  record.name = form.ProtocolFileName;
  record.path = form.ProtocolFilePath;
  record.stand_id = standId;
  record.result = form.ProtocolPassed;
  record.baseName = form.BaseName;
  record.userName = form.UserName;
  record.password = form.Password;
  record.methodology_id = methodologyId;
  record.PoverkaStartData = form.VerificationStartTime;
  record.PoverkaEndData = form.VerificationEndTime;
  record.offset = form.TimeZoneOffset;

  form.LogText(QStringLiteral("mesto = ") + QString::number(record.mesto));
  form.LogText(QStringLiteral("sn = ") + record.sn);
  form.LogText(QStringLiteral("dr = ") + RunDateTimeText(record.dr));
  form.LogText(QStringLiteral("name = ") + record.name);
  form.LogText(QStringLiteral("path = ") + record.path);
  form.LogText(QStringLiteral("stand_id = ") + QString::number(record.stand_id));
  form.LogText(QStringLiteral("result = ") + QString::number(record.result ? 1 : 0));
  form.LogText(QStringLiteral("baseName = ") + record.baseName);
  form.LogText(QStringLiteral("userName = ") + record.userName);
  // The database password stays out of every log.
  form.LogText(QStringLiteral("password = ***"));
  form.LogText(QStringLiteral("methodology_id = ") + QString::number(record.methodology_id));
  form.LogText(QStringLiteral("PoverkaStartData = ") + RunDateTimeText(record.PoverkaStartData));
  form.LogText(QStringLiteral("PoverkaEndData = ") + RunDateTimeText(record.PoverkaEndData));
  form.LogText(QStringLiteral("offset = ") + QString::number(record.offset));
  form.LogText(QStringLiteral("Отправляем отчет."));
  form.VerificationCalls.SendVerificationReport(record);
  form.LogText(QStringLiteral("Отправили отчет."));
}

void OmicronEnd(TCntTestNSetupForm& form, TAllChannelsZovSc& channels, int count) {
  form.ReturnMetersToTelemetryMode();
  const TSchZovSc* first = form.GetBoundMeter(0);
  if (first != nullptr && first->DevInfo.GetFamily() != 0) form.SetBoundMetersTime(true, true);
  channels.SetProgress(form.ProgressText, form.ProgressMaximum > 0
                                              ? static_cast<int>(Clock().SteadyMs() - form.ScriptStartTime)
                                              : 1);
  form.VerificationEndTime = form.VerificationStartTime + (Now() - form.RunStartTime);
  form.LogText(QStringLiteral("Время начало: ") + RunDateTimeText(form.VerificationStartTime));
  form.LogText(QStringLiteral("Время конец: ") + RunDateTimeText(form.VerificationEndTime));
  form.TimeZoneOffset = ReportTimeZoneOffset;

  std::int32_t standId = 0;
  std::int32_t methodologyId = 0;
  const bool report = ReportsWanted(form, standId, methodologyId);
  // Every meter gets its protocol; a report goes only with a protocol this meter's writer saved.
  for (int k = 0; k < count; ++k) {
    TSchZovSc* meter = form.GetBoundMeter(static_cast<unsigned>(k));
    if (meter == nullptr) continue;
    form.LogText(QStringLiteral("pfgbc = ") + QString::number(k));
    form.ProtocolPassed = false;
    form.ProtocolMeasured = false;
    form.ProtocolFileName.clear();
    form.ProtocolFilePath.clear();
    const bool written = form.VerificationCalls.WriteOmicronProtocol(meter, k);
    if (!written || form.ProtocolFilePath.isEmpty() || !QFileInfo(form.ProtocolFilePath).isFile()) {
      form.LogError(QStringLiteral("Протокол поверки не записан, отчет в базу данных не отправлен: ") +
                        form.MeterCaptions[static_cast<std::size_t>(k)],
                    true);
      continue;
    }
    // A meter no test touched has no verdict to report: its protocol says "НЕ ГОДЕН" and the
    // database hears nothing of it.
    if (!form.ProtocolMeasured) {
      form.LogError(QStringLiteral("Ни одна проверка не выполнена: ") + form.MeterCaptions[static_cast<std::size_t>(k)],
                    true);
      continue;
    }
    if (report) ReportMeter(form, *meter, k, standId, methodologyId);
  }
}

}  // namespace

QString SeriesVerificationFolder(const TCtlgMass& folders, int family) {
  switch (family) {
    case 0:
      return folders.CtlgSavePoverQ48;
    case 1:
      return folders.CtlgSavePoverQ56;
    case 2:
      return folders.CtlgSavePoverQ64;
    case 3:
      return folders.CtlgSavePoverQRVN;
    case 7:
      return folders.CtlgSavePoverQ92;
    default:
      return QString();
  }
}

QString RunDateTimeText(TDateTime value) {
  if (value >= 0 && value < 1) return TimeToStr(value);
  if (value == static_cast<double>(static_cast<long long>(value))) return DateToStr(value);
  return DateTimeToStr(value);
}

void EndRun(TCntTestNSetupForm& form, TAllChannelsZovSc& channels) {
  if (form.RunOmicron)
    channels.SetProgress(form.ProgressText, static_cast<int>(Clock().SteadyMs() - form.ScriptStartTime));
  form.LogText(QStringLiteral("Длительность процедуры поверки: ") +
               RunDateTimeText(Now() - form.RunStartTime));
  form.AddLog(QStringLiteral("Процедура поверки завершена"), true, TCntTestNSetupForm::clGreen);
  channels.EndProgress();
  form.PlaySoundFile(QStringLiteral("TestCompleted.wav"));

  TCUManage* bench = form.ActiveBench();
  const int count = bench == nullptr ? 0 : static_cast<int>(bench->BoundMeters.size());
  if (form.RunOmicron)
    OmicronEnd(form, channels, count);
  else
    WriteProtocolFiles(form, count);
  form.LogText(QStringLiteral("Конец поверки"));
}

}  // namespace verification
