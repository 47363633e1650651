// The protocol of a group run: a workbook from "TemplateGroupOperations.xlsx" with one row per
// action record of every meter that took part, written into protocol folder/yyyy mm/dd. The folder
// comes from the settings; when it is missing (or was never chosen) the user may pick another one
// for this run. Every way the protocol cannot be written is said in a box.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "groupops/GrupOper.h"
#include "model/ReportDataSets.h"
#include "platform/DateTime.h"
#include "platform/MemTable.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/Workbook.h"
#include "shell/MainWForm.h"

namespace {

const QString NoData = QStringLiteral("<Нет данных>");

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

/// The meter's columns of a protocol row; identity values fail while the identity is empty, the
/// ratios while they were never read.
void SetMeterColumns(TMemTable& table, const TChannelZovSc& channel, const TSchZovSc& meter) {
  const bool identified = !meter.DevInfo.IsEmpty();
  const auto ratio = [](const TTimedValue& value) {
    return value.IsEmpty() ? NoData : QString::number(static_cast<double>(value.Value));
  };
  table.SetField(QStringLiteral("Cn_Sch"), GroupChannelDescription(channel.Driver));
  table.SetField(QStringLiteral("Adr_Sch"), QString::number(meter.Address));
  table.SetField(QStringLiteral("Ser_Num"), identified ? meter.DevInfo.GetFactoryNumber() : NoData);
  table.SetField(QStringLiteral("ID_Num"), identified ? meter.DevInfo.GetExecutionCode() : NoData);
  table.SetField(QStringLiteral("Type_Sch"), identified ? meter.DevInfo.GetModelName() : NoData);
  table.SetField(QStringLiteral("KI"), ratio(meter.CurrentRatio));
  table.SetField(QStringLiteral("KU"), ratio(meter.VoltageRatio));
  table.SetField(QStringLiteral("Const_Sch"),
                 identified ? QString::number(meter.DevInfo.GetPulseConstant()) : NoData);
}

/// Opens the protocol's tables empty and closes them again, whatever happens between.
class TProtocolTables {
 public:
  TProtocolTables() {
    for (TMemTable* table : {&sets_.GroupOperationsMainCDS, &sets_.GroupOperationsCDS}) {
      table->Open();
      table->EmptyDataSet();
      table->SetLogChanges(false);
    }
  }
  ~TProtocolTables() {
    sets_.GroupOperationsMainCDS.Close();
    sets_.GroupOperationsCDS.Close();
  }
  TProtocolTables(const TProtocolTables&) = delete;
  TProtocolTables& operator=(const TProtocolTables&) = delete;
  TMemTable& Main() { return sets_.GroupOperationsMainCDS; }

 private:
  TReportDataSets& sets_ = ReportDataSets();
};

}  // namespace

QString GroupChannelDescription(const TDrvZOVSC& driver) {
  const QString number = QString::number(driver.GetComPort());
  const QString baud = QString::number(driver.GetBaudRate());
  switch (driver.GetChannelType()) {
    case 0:
    case 1:
    case 2:
      return QStringLiteral("Тип соединения: COM-порт Номер СОМ-порта: ") + number + QStringLiteral(" Скорость: ") + baud;
    case 3:
      return QStringLiteral("Тип соединения: Ethernet Номер канала: ") + number + QStringLiteral(" IP-адрес: ") +
             driver.IPAddress + QStringLiteral(" IP-Порт: ") + QString::number(driver.Port);
    case 4: {
      QString text = QStringLiteral("Тип соединения: GSM GPRS(CSD) Номер канала: ") + number +
                     QStringLiteral(" IP-порт: ") + QString::number(driver.Port);
      if (driver.WakeUpCall)
        text += QStringLiteral(" Скорость: ") + baud + QStringLiteral(" Номер телефона: ") + driver.PhoneNumber;
      return text;
    }
    case 5:
      return QStringLiteral("Тип соединения: GSM DATA Номер канала: ") + number + QStringLiteral(" COM-Порт: ") +
             QString::number(driver.GetGsmDataComPort()) + QStringLiteral(" Номер телефона: ") + driver.PhoneNumber;
    case 6:
      return QStringLiteral("Тип канала: MODEM Номер канала: ") + number + QStringLiteral(" Номер телефона: ") +
             driver.PhoneNumber;
    default:
      return QStringLiteral("Номер канала: ") + number;
  }
}

void FillGroupOperationsTable(const TAllChannelsZovSc& channels, TMemTable& table) {
  table.EmptyDataSet();
  for (const auto& channel : channels.Channels)
    for (const auto& meter : channel->Meters)
      for (const TOngoingActions& record : meter->OngoingActions) {
        table.Append();
        SetMeterColumns(table, *channel, *meter);
        table.SetField(QStringLiteral("OperName"), record.Heading);
        table.SetField(QStringLiteral("Rezult"), record.Result);
        table.SetField(QStringLiteral("Discription"), record.Description.join(QLatin1Char('\n')));
        table.Post();
      }
}

bool TFrmGrupOper::FolderExists(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString TFrmGrupOper::FolderOrProgramFolder(const QString& folder) {
  if (folder.isEmpty()) return QString();
  return FolderExists(folder) ? folder : ProgramFolder();
}

QString TFrmGrupOper::SelectSaveFolder() {
  const QString folder = Prompt().ChooseFolder(QStringLiteral("Выберите каталог для сохранения"), QString(), nullptr);
  return folder.isEmpty() ? QString() : WithSeparator(folder);
}

QString TFrmGrupOper::ChooseProtocolFolder() {
  return SelectSaveFolder();
}

QString TFrmGrupOper::MakeDatedFolder(const QString& folder) {
  const TDateTime now = Clock().Now();
  const QString dated = QDir(folder).filePath(FormatDateTime(QStringLiteral("yyyy mm"), now) + QLatin1Char('/') +
                                              FormatDateTime(QStringLiteral("dd"), now));
  return QDir().mkpath(dated) ? dated : QString();
}

QString TFrmGrupOper::MakeProtocolFileName(const QString& extension, int code) {
  return GroupProcedure(code).Name + QStringLiteral("_Group_Operations_report_ZOV_C_") +
         FormatDateTime(QStringLiteral(" (yyyy.mm.dd hh.nn.ss)"), Clock().Now()) + extension;
}

bool TFrmGrupOper::IsFolderWritable(const QString& path) {
  if (path.isEmpty()) return false;
  // Permission bits say nothing for the super-user: a file made and removed there does.
  QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.zovconf-probe-XXXXXX"));
  return probe.open();
}

bool TFrmGrupOper::FillProtocolWorkbook(const QString& path) {
  TProtocolTables tables;
  FillGroupOperationsTable(*Channels, tables.Main());
  TWorkbookReport report;
  report.SetTemplate(ReportTemplatePath(QStringLiteral("TemplateGroupOperations.xlsx")));
  report.SetOutput(path);
  report.SetValue(QStringLiteral("Title"), TWorkbookValue::FromText(QStringLiteral("Протокол настроек счетчика от ") +
                                                                     DateTimeToStr(Clock().Now())));
  report.AddTable(&tables.Main());
  report.Run();
  return true;
}

bool TFrmGrupOper::WriteProtocol(int code) {
  if (!SaveGroupProtocols) return true;
  QString folder = MainForm != nullptr ? MainForm->GroupOper.DefaultFileLog : QString();
  // A folder never chosen counts as missing: the protocol never lands under the root.
  if (!FolderExists(folder)) {
    TPromptBox box;
    box.icon = TPromptIcon::Warning;
    box.buttons = TPromptButtons::YesNo;
    box.caption = WarningCaption;
    box.text = QStringLiteral("Невозможно сохранить файл в каталог \n") + WithSeparator(folder) +
               QStringLiteral(".\n Желаете выбрать другой каталог для сохранения протокола?");
    box.parent = this;
    if (Prompt().Box(box) != TPromptAnswer::Yes) return false;
    folder = ChooseProtocolFolder();
    if (folder.isEmpty()) return false;
    if (!FolderExists(folder)) {
      folder = FolderOrProgramFolder(folder);
      Prompt().Warn(WarningCaption,
                    QStringLiteral("Невозможно использовать для записи выбранный каталог. \n Протоколы поверки записаны в каталог: ") +
                        folder,
                    this);
    }
  }
  const QString dated = MakeDatedFolder(folder);
  const QString path = QDir(dated.isEmpty() ? folder : dated).filePath(MakeProtocolFileName(QStringLiteral(".xlsx"), code));
  const QString failure = QStringLiteral("Невозможно сохранить файл \n") + path;
  if (dated.isEmpty() || !IsFolderWritable(path)) {
    Prompt().Warn(WarningCaption, failure, this);
    return false;
  }
  try {
    FillProtocolWorkbook(path);
  } catch (const std::exception&) {
    Prompt().Warn(WarningCaption, failure, this);
    return false;
  }
  return true;
}
