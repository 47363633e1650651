// The calibration protocol workbook of a meter: its folder, its name, its 28 values and the form's
// entry point, which never lets a failure stop the calibration run.
#include "bench/calibration/CntTestNSetupFrm_Protocol.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/CntTestNSetupFrm.h"
#include "model/ReportDataSets.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/DateTime.h"
#include "platform/FileNameParts.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/Verproginfounit.h"
#include "shell/MainWForm.h"
#include "shell/SettingsRecords.h"

const std::array<QString, 8> CalibrationStepValueNames = {
    QStringLiteral("ProvProsh"),     QStringLiteral("NastrIzmIU"),           QStringLiteral("NastrUsEnergy"),
    QStringLiteral("NastrFazSdviga"), QStringLiteral("NastrNulSmechEnergii"), QStringLiteral("NastrKoefMochEnergy"),
    QStringLiteral("NastrClock"),    QStringLiteral("NastrTemp"),
};

namespace {

const QString ProtocolTemplate = QStringLiteral("TemplateNastr.xlsx");
const QString ProtocolExtension = QStringLiteral(".xlsx");

/// Whatever stands at the path, a dangling link included: writing there would replace it.
bool NameIsTaken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

/// The release date as the protocol shows it.
QString ReleaseDateText(const TSchZovSc& meter, int family) {
  if (family == 7) {
    if (meter.ProductionYearOnly != 0) return QString::number(meter.ProductionYear);
    return ProductionDateToText(meter.DevInfo, meter.ProductionDate);
  }
  return meter.ProductionDate < 1 ? TimeToStr(meter.ProductionDate) : DateTimeToStr(meter.ProductionDate);
}

/// The nominal voltage range of the meter's series and work mode; strictly above 200 V is 230 V.
QString CalibrationVoltageText(const TSchZovSc& meter, int family) {
  const bool high = meter.DevInfo.GetNominalVoltage() > 200.0;
  if (meter.WorkMode >= 1 || family == 2 || family == 7)
    return high ? QStringLiteral("(120...230)/(208...400)") : QStringLiteral("57,7/100");
  return high ? QStringLiteral("220/380") : QStringLiteral("57,7/100");
}

}  // namespace

QString JumperText(const TSchZovSc& meter, int family) {
  if (family == 0 && meter.FirmwareMinor < 19) return QString();
  return meter.FlashUnprotected != 0 ? QStringLiteral("НЕ УСТАНОВЛЕНА") : QStringLiteral("УСТАНОВЛЕНА");
}

double CertificateDay(TDateTime date) {
  return date >= -1 ? std::trunc(date) : 0.0;
}

std::int32_t NextProtocolNumber(std::int32_t& counter) {
  if (counter > 9999 || counter < 0) counter = 0;
  return ++counter;
}

QString ProtocolNumberTextOf(std::int32_t n) {
  return n < 0 ? QString::number(n) : QString::number(n).rightJustified(4, QLatin1Char('0'));
}

QString CalibrationStepResultText(std::int32_t code) {
  switch (code) {
    case 1:
      return QStringLiteral("Тест пройден");
    case 2:
      return QStringLiteral("Тест не пройден");
    default:
      return QStringLiteral("Тест не проводился");
  }
}

QString CalibrationSeriesFolder(const TCtlgMass& folders, int family) {
  switch (family) {
    case 0:
      return folders.CtlgSaveNastrQ48;
    case 1:
      return folders.CtlgSaveNastrQ56;
    case 2:
      return folders.CtlgSaveNastrQ64;
    case 3:
      return folders.CtlgSaveNastrQRVN;
    case 7:
      return folders.CtlgSaveNastrQ92;
    default:
      return QString();
  }
}

QString CalibrationProtocolFolder(const QString& seriesFolder, TDateTime today) {
  const QString root = seriesFolder.isEmpty() ? ProgramFolder() : seriesFolder;
  return QDir::cleanPath(root + QStringLiteral("/Протоколы настройки/") + FormatDateTime(QStringLiteral("yyyy mm"), today) +
                         QLatin1Char('/') + FormatDateTime(QStringLiteral("dd"), today));
}

QString CalibrationProtocolBaseName(const QString& factoryNumber, std::int32_t number, TDateTime today) {
  return QStringLiteral("Протокол настройки счетчика №") + CleanFileNamePart(factoryNumber) + QLatin1Char('-') +
         ProtocolNumberTextOf(number) + QLatin1Char(' ') + FormatDateTime(QStringLiteral("mm yy"), today) +
         QLatin1Char(' ');
}

QString FreeProtocolPath(const QString& folder, const QString& baseName, TDateTime now) {
  const QString base = folder + QLatin1Char('/') + baseName;
  const QString first = base + ProtocolExtension;
  if (!NameIsTaken(first)) return first;
  const QString stamp = FormatDateTime(QStringLiteral("hh_nn_ss"), now);
  QString path = base + QLatin1Char('(') + stamp + QLatin1Char(')') + ProtocolExtension;
  for (int n = 2; NameIsTaken(path); ++n)
    path = base + QLatin1Char('(') + stamp + QLatin1Char('-') + QString::number(n) + QLatin1Char(')') + ProtocolExtension;
  return path;
}

std::vector<std::pair<QString, TWorkbookValue>> CalibrationProtocolValues(const TSchZovSc& meter,
                                                                          const TProtocolContext& context) {
  const TDevInfo& info = meter.DevInfo;
  const int family = info.GetFamily();
  const auto text = [](const QString& value) { return TWorkbookValue::FromText(value); };
  std::vector<std::pair<QString, TWorkbookValue>> values = {
      {QStringLiteral("DateProt"), TWorkbookValue::FromDateTime(context.Today)},
      {QStringLiteral("HMB"), text(ProtocolNumberTextOf(context.Number) + QLatin1Char(' ') +
                                   FormatDateTime(QStringLiteral("mm yy"), context.Today))},
      {QStringLiteral("TypeSch"), text(info.GetModelName())},
      {QStringLiteral("DataCreate"), text(ReleaseDateText(meter, family))},
      {QStringLiteral("SerNum"), text(info.GetFactoryNumber())},
      {QStringLiteral("VerPOSch"),
       text(QString::number(meter.FirmwareMajor) + QLatin1Char('.') + QString::number(meter.FirmwareMinor))},
      {QStringLiteral("VerPOConf"), text(QLatin1Char(' ') + context.ProgramVersion)},
      {QStringLiteral("Class"), text(FloatToStr(info.GetActiveAccuracyClass()) + QStringLiteral("S/") +
                                     FloatToStr(info.GetReactiveAccuracyClass()))},
      {QStringLiteral("NomI"), text(QStringLiteral("1..5"))},
      {QStringLiteral("Upar"), text(CalibrationVoltageText(meter, family))},
      {QStringLiteral("KonSchPover"),
       text(QString::number(info.GetVerificationConstant(family == 0 && meter.WorkMode <= 0)))},
      {QStringLiteral("Jumper"), text(JumperText(meter, family))},
      {QStringLiteral("PovUstName"), text(context.Bench.Name)},
      {QStringLiteral("PovUstSerNum"), text(context.Bench.Number)},
      {QStringLiteral("CertNum"), text(context.Bench.CertNumber)},
      {QStringLiteral("BeginCertDate"),
       TWorkbookValue::FromNumber(CertificateDay(context.Bench.BeginCertDate))},
      {QStringLiteral("EndCertDate"), TWorkbookValue::FromNumber(CertificateDay(context.Bench.EndCertDate))},
  };
  for (std::size_t step = 0; step < CalibrationStepValueNames.size(); ++step)
    values.emplace_back(CalibrationStepValueNames[step], text(CalibrationStepResultText(meter.CalibrationValues[step])));
  values.emplace_back(QStringLiteral("MAC"), text(context.Mac));
  values.emplace_back(QStringLiteral("Trip"), text(context.FirmwareFile));
  values.emplace_back(QStringLiteral("User"), text(context.User));
  return values;
}

QString ComputerMacText() {
  QString mac = QStringLiteral("00:00:00:00:00:00");
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return mac;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_halen != 6) continue;
    QStringList bytes;
    for (int i = 0; i < 6; ++i) bytes << TCntTestNSetupForm::ByteHexText(link->sll_addr[i]);
    mac = bytes.join(QLatin1Char(':'));
    break;
  }
  freeifaddrs(list);
  return mac;
}

QString OperatorUserName() {
  const passwd* user = getpwuid(geteuid());
  return user != nullptr && user->pw_name != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString();
}

QString TStringsItemText(const QStringList& items, int index) {
  if (index < 0 || index >= items.size())
    throw std::out_of_range("list index out of bounds (" + std::to_string(index) + ")");
  return items.at(index);
}

// ---- The form's part -------------------------------------------------------------------------

QString TCntTestNSetupForm::ProtocolNumberText(std::int32_t n) {
  return ProtocolNumberTextOf(n);
}

QString TCntTestNSetupForm::ByteHexText(std::uint8_t value) {
  return QStringLiteral("%1").arg(static_cast<unsigned>(value), 2, 16, QLatin1Char('0')).toUpper();
}

bool TCntTestNSetupForm::FileCanBeOpened(const QString& path) {
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

void TCntTestNSetupForm::WriteCalibrationProtocol(TSchZovSc* meter) {
  try {
    const TSchZovSc* first = GetBoundMeter(0);
    const QString series =
        first != nullptr && MainForm != nullptr ? CalibrationSeriesFolder(MainForm->CtlgMass, first->DevInfo.GetFamily()) : QString();
    FillCalibrationWorkbook(CalibrationProtocolFolder(series, Date()), meter);
  } catch (...) {
    LogError(QStringLiteral("Ошибка при записи файла отчета! "), true);
  }
}

void TCntTestNSetupForm::FillCalibrationWorkbook(const QString& folder, TSchZovSc* meter) {
  if (meter == nullptr || MainForm == nullptr) throw std::invalid_argument("no meter or no main window");
  QDir().mkpath(folder);  // a folder that cannot be made fails the write below
  const std::int32_t number = NextProtocolNumber(MainForm->EvacuareProt);
  const TDateTime now = Now();
  const TDateTime today = std::floor(now);
  const QString path =
      FreeProtocolPath(folder, CalibrationProtocolBaseName(meter->DevInfo.GetFactoryNumber(), number, today), now);
  // The factory number comes from the meter: the name it makes must stay in the protocol folder.
  if (!IsInsideFolder(path, folder)) throw std::runtime_error("protocol name leaves its folder");

  TProtocolContext context;
  context.Number = number;
  context.Today = today;
  context.Bench = {TStringsItemText(SelectUstRG.Items(), SelectUstRG.ItemIndex()), CUNumber->text(),
                   CertNumber->text(), Kept.BeginCertDate, Kept.EndCertDate};
  context.FirmwareFile = MainForm->BenchFirmwareFileName;
  context.ProgramVersion = VerProgInf().VersionText;
  context.Mac = ComputerMacText();
  context.User = OperatorUserName();

  TWorkbookReport report;
  report.SetTemplate(ReportTemplatePath(ProtocolTemplate));
  report.SetOutput(path);
  for (const auto& [name, value] : CalibrationProtocolValues(*meter, context)) report.SetValue(name, value);
  report.Run();
}
