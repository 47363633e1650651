// The configuration editor: profile files. One section per top category, one key per editor row
// built from the captions above it; the file is written whole and owner-only (a profile may hold
// the GPRS password and the network keys).

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeView>
#include <cstring>

#include "editors/FrmCounterParams.h"
#include "editors/VGIniFiles.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "platform/OwnerOnlyTarget.h"
#include "platform/ProgramFolder.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"

namespace {

/// A value as the profile file keeps it: seven significant digits, or nine where seven would read
/// back as another single-precision number (a meter's KI of 1234.5677 came back from a saved
/// profile as 1234.568 and was written so).
QString ProfileFloatText(float value) {
  const QString seven = FloatToStrF(value, ffGeneral, 7, 10);
  double back = 0;
  if (TryStrToFloatAnySeparator(seven, &back) && static_cast<float>(back) == value) return seven;
  return FloatToStrF(value, ffGeneral, 9, 10);
}

const QString ProfileFilter = QStringLiteral("Параметры счетчика (*.ini)|*.ini");

bool HasFileKey(TCfgType type) {
  return type == TCfgType::Float || type == TCfgType::String || type == TCfgType::Integer ||
         type == TCfgType::Boolean;
}

/// Makes the profile owner-only before it is replaced; false with the reason otherwise.
bool PrepareProfileTarget(const QString& fileName, bool& created, QString& error) {
  int errorNumber = 0;
  const TOwnerOnlyTarget target = PrepareOwnerOnlyTarget(fileName, &errorNumber);
  created = target == TOwnerOnlyTarget::Created;
  if (target == TOwnerOnlyTarget::Ready || created) return true;
  error = QString::fromLocal8Bit(std::strerror(errorNumber));
  return false;
}

}  // namespace

QString TFrmParams::BuildCaptionKey(TCfgRow row) const {
  QStringList captions;
  for (int p = row.Pair; p >= 0 && Model->Pair(p).Parent >= 0; p = Model->Pair(p).Parent)
    captions.prepend(Model->Pair(p).Caption[row.Side]);
  QString key = QStringLiteral("/");
  for (const QString& caption : captions) key += caption + QLatin1Char('/');
  return key;
}

QString TFrmParams::DefaultProfilePath() {
  const QString besideProgram = ProgramPath(DefaultProfileName());
  return QFileInfo::exists(besideProgram) ? besideProgram : ProfileFolder() + DefaultProfileName();
}

bool TFrmParams::LoadOrSaveConfigFile(const QString& fileName, TCfgFileDirection direction) {
  ShowOnlyDiff->setChecked(false);
  actShowOnlyDiffExecute(this);
  TRedrawLockerBase lock(VGParamsConfig, *Model);
  return LoadOrSave(fileName, direction);
}

bool TFrmParams::LoadOrSave(const QString& fileName, TCfgFileDirection direction) {
  const bool load = direction == TCfgFileDirection::Load;
  if (load && !QFileInfo::exists(fileName)) {
    Prompt().Warn(QStringLiteral("Открытие файла"),
                  QStringLiteral("Не найден файл конфигурации: \n\t") + fileName, this);
    return false;
  }
  TVGIniFiles store(fileName);
  if (load && !store.LastError().isEmpty()) {
    Prompt().Warn(QStringLiteral("Чтение из файла"),
                  QStringLiteral("Не удалось считать данные из файла ") + fileName + QStringLiteral(": ") +
                      store.LastError(),
                  this);
    return false;
  }
  const QString file = QStringLiteral("File");
  if (load)
    store.ReadFloat(file, QStringLiteral("Version"), 1.0);
  else
    store.WriteFloat(file, QStringLiteral("Version"), 1.0);

  const auto& tops = Model->TopCategories();
  const QString caption = load ? QStringLiteral("Загрузка конфигурационного файла")
                               : QStringLiteral("Сохранение конфигурационного файла");
  BeginOwnProgress(true, caption, caption + QStringLiteral("\n\t") + fileName,
                   static_cast<int>(tops.size()) + 1);
  const bool defaultProfile = fileName.contains(DefaultProfileName());
  const TCfgRow addressRow = Row(QStringLiteral("FAddress_Cfg"));
  const TCfgRow nominalRow = Row(QStringLiteral("FNominalU_PKE_Cfg"));
  for (int top : tops) {
    const QString section = Model->Pair(top).Caption[cfgProfile];
    if (FChannels != nullptr) FChannels->StepProgress(section + QStringLiteral("\n\t") + fileName);
    if (!Model->Pair(top).Visible || Model->Pair(top).Mark == 2) continue;
    for (int p : Model->Descendants(top)) {
      const TCfgPair& pair = Model->Pair(p);
      const TCfgRow row{p, cfgProfile};
      if (!pair.IsEditor() || pair.Mark == 2 || !HasFileKey(pair.Type)) continue;
      // A row the file fills is nobody's edit yet; one the file lacks keeps its value and state.
      QString key = BuildCaptionKey(row);
      if (row == nominalRow && !FReadAll && FMeter != nullptr)
        key += FMeter->DevInfo.GetNominalVoltage() > 200 ? QStringLiteral("D/") : QStringLiteral("T/");
      const QVariant value = pair.Value[cfgProfile];
      switch (pair.Type) {
        case TCfgType::Float:
          if (load)
            Model->SetValue(row, store.ReadFloat(section, key, value.toDouble()));
          else
            store.WriteString(section, key, ProfileFloatText(static_cast<float>(value.toDouble())));
          break;
        case TCfgType::String: {
          // The stored text: a list row keeps its item's text, a check list its states.
          const QString text = value.isNull() ? QString() : value.toString();
          if (load)
            Model->SetValue(row, store.ReadString(section, key, text));
          else
            store.WriteString(section, key, text);
          break;
        }
        default: {
          if (defaultProfile) FKeepAddress = true;
          const int number = value.typeId() == QMetaType::Bool ? (value.toBool() ? -1 : 0) : value.toInt();
          if (!load)
            store.WriteInteger(section, key, number);
          else if (!(FKeepAddress && row == addressRow))
            Model->SetValue(row, store.ReadInteger(section, key, number));
          break;
        }
      }
      if (load && store.ValueExists(section, key) && !(FKeepAddress && row == addressRow))
        Model->SetHeld(p, true);
    }
  }
  if (!load) {
    bool created = false;
    QString error;
    if (!PrepareProfileTarget(fileName, created, error) || !store.UpdateFile()) {
      if (error.isEmpty()) error = store.LastError();
      if (created) QFile::remove(fileName);
      if (FChannels != nullptr) FChannels->EndProgress();
      Prompt().Warn(QStringLiteral("Запись в файл"),
                    QStringLiteral("Не удалось записать файл ") + fileName + QStringLiteral(": ") + error,
                    this);
      return false;
    }
  }
  if (FChannels != nullptr) FChannels->StepProgress(QStringLiteral("Обновление параметров\n\t") + fileName);
  if (load) {
    SyncDependentRows();
    SyncCheckBoxRows();
  }
  if (FChannels != nullptr) FChannels->EndProgress();
  return true;
}

void TFrmParams::actOpenConfigFileExecute(QObject* /*sender*/) {
  const QString name = Prompt().OpenFile(QStringLiteral("Открыть"), OpenFolder, ProfileFilter, this);
  if (name.isEmpty()) return;
  if (!LoadOrSaveConfigFile(name, TCfgFileDirection::Load)) {
    Prompt().Warn(QStringLiteral("Чтение из файла"),
                  QStringLiteral("Не удалось считать данные из файла ") + name, this);
    return;
  }
  OpenFolder = QFileInfo(name).absolutePath();
  FProfileOpen = true;
  SetActionStates(TActionEvent::ProfileOpened);
  FileConfigName->setText(name);
}

void TFrmParams::actCloseConfigFileExecute(QObject* /*sender*/) {
  FProfileOpen = false;
  SetActionStates(TActionEvent::ProfileClosed);
  FileConfigName->setText(QStringLiteral("не открыт"));
}

void TFrmParams::actSaveConfigFileExecute(QObject* /*sender*/) {
  if (!FProfileOpen) return;
  LoadOrSaveConfigFile(FileConfigName->text(), TCfgFileDirection::Save);
}

void TFrmParams::actSaveAsConfigFileExecute(QObject* /*sender*/) {
  TFileRequest request;
  request.caption = QStringLiteral("Сохранить как");
  request.start = SaveFolder;
  request.filter = ProfileFilter;
  request.defaultSuffix = QStringLiteral("ini");
  request.parent = this;
  request.confirmOverwrite = false;  // the question below is the one the user answers
  const QString name = Prompt().SaveFile(request);
  if (name.isEmpty()) return;
  if (QFileInfo::exists(name) &&
      Prompt().AskOkCancel(QStringLiteral("Запись в файл"),
                           QStringLiteral("Файл ") + name +
                               QStringLiteral(" уже существует в папке назначения.\r\nЗаменить этот файл?"),
                           this) != TPromptAnswer::Ok)
    return;
  if (!LoadOrSaveConfigFile(name, TCfgFileDirection::Save)) return;
  SaveFolder = QFileInfo(name).absolutePath();
  FileConfigName->setText(name);
}

void TFrmParams::actResetToDefaultExecute(QObject* sender) {
  ShowOnlyDiff->setChecked(false);
  actShowOnlyDiffExecute(sender);
  ResetFilter();
  LoadOrSaveConfigFile(DefaultProfilePath(), TCfgFileDirection::Load);
}
