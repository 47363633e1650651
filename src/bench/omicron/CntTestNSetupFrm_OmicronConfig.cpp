// The OMICRON run of the bench form and the bench configuration file: the test set's measuring
// devices, the stand and the access to the verification database, read anew at every run.
#include <QStringView>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronTextFile.h"

namespace {

const QString DeviceNameKey = QStringLiteral("Device name:");
const QString PasswordKey = QStringLiteral("Password:");

/// Every character after the line's first ':'; none when it holds no ':'.
QString ValueAfterColon(const QString& line) {
  const qsizetype colon = line.indexOf(u':');
  return colon < 0 ? QString() : line.mid(colon + 1);
}

/// The text of a line for the log: a line that names the password shows nothing after its first ':'.
QString LineForLog(const QString& line) {
  if (!line.contains(PasswordKey)) return line;
  return line.left(line.indexOf(u':') + 1) + QStringLiteral("***");
}

}  // namespace

bool TCntTestNSetupForm::RunOmicronVerification() {
  // Nothing of an earlier run may reach this run's verdicts, report or protocol: a key the file
  // lacks stays empty instead of keeping the last file's value.
  NameOfTheCompany.clear();
  BaseName.clear();
  UserName.clear();
  Password.clear();
  IdStend.clear();
  UniqueAccreditationRecordNumber.clear();
  OmicronDevices.clear();
  ClearScriptRunData();
  OmicronSectionsRun.clear();
  StatusFailuresLogged = 0;
  StatusFirstQueryFailures = 0;
  RunCancelled = false;
  WorkList.clear();
  ReadOmicronConfig();
  return RunOmicronScript();
}

void TCntTestNSetupForm::ReadOmicronConfig() {
  QString reason;
  if (!LoadOmicronTextFile(ConfigFileName, WorkList, reason)) {
    // The run goes on, but the operator must know that the stand, the database access and the
    // devices of the protocol are missing.
    LogError(QStringLiteral("Не удалось прочитать файл конфигурации ") + ConfigFileName + QStringLiteral(": ") + reason,
             true);
    return;
  }
  OmicronDevices.clear();
  struct TKey {
    QString key;
    QString* field;
  };
  const TKey keys[] = {
      {QStringLiteral("IdStend:"), &IdStend},
      {QStringLiteral("UniqueAccreditationRecordNumber:"), &UniqueAccreditationRecordNumber},
      {QStringLiteral("BaseName:"), &BaseName},
      {QStringLiteral("UserName:"), &UserName},
      {PasswordKey, &Password},
      {QStringLiteral("NameOfTheCompany:"), &NameOfTheCompany},
  };
  const qsizetype count = WorkList.size();
  for (qsizetype i = 0; i < count; ++i) {
    const QString& line = WorkList[i];
    AddLog(QStringLiteral("test STR: ") + LineForLog(line), false, clWindowText);
    const QString value = ValueAfterColon(line);
    if (line.contains(DeviceNameKey)) {
      AddLog(QStringLiteral("Device name: ") + value, false, clWindowText);
      if (count - i - 1 < 3) {
        LogError(QStringLiteral("Описание устройства ") + value +
                     QStringLiteral(" оборвано концом файла конфигурации и не учтено"),
                 true);
        break;
      }
      TestOmikronConf device{value, ValueAfterColon(WorkList[i + 1]), ValueAfterColon(WorkList[i + 2]),
                             ValueAfterColon(WorkList[i + 3])};
      AddLog(QStringLiteral("deviceFactoryNumber: ") + device.deviceFactoryNumber, false, clWindowText);
      AddLog(QStringLiteral("devicePoverkaDateFrom: ") + device.devicePoverkaDateFrom, false, clWindowText);
      AddLog(QStringLiteral("devicePoverkaDateTo: ") + device.devicePoverkaDateTo, false, clWindowText);
      OmicronDevices.push_back(std::move(device));
      i += 3;
      continue;
    }
    for (const TKey& key : keys) {
      if (!line.contains(key.key)) continue;
      *key.field = value;
      break;
    }
  }
}
