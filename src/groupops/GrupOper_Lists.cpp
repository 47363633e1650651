// The group panel's settings and lists: the ticked GSM sub-operations and their numbers, the
// firmware files with their block sizes, the protocol folder, and the hidden chosen-operation list
// with its operation-list files (.sgo).

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "groupops/GrupOper.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "shell/MainWForm.h"
#include "shell/ViewSchFormUnit.h"

namespace {

const QString ScriptFilter = QStringLiteral("Скрипт групповых операций (*.sgo)|*.sgo");
const QString BlockSizeText = QStringLiteral("Размер блока для передачи (байт): ");

/// Block size, then firmware file: a cancelled file choice keeps the block size just confirmed.
void ChooseFirmware(TSaveLoadPOParametr& target, const QString& filter, QWidget* parent) {
  const int size = ChooseFirmwareBlock();
  if (size == 0) return;
  target.LenSeg = static_cast<std::uint16_t>(size);
  const QString file = Prompt().OpenFile(QString(), QString(), filter, parent);
  if (file.isEmpty()) return;
  target.FileName = file;
}

}  // namespace

void TFrmGrupOper::FormShow() {
  UpdateFirmwareLabels();
}

void TFrmGrupOper::UpdateFirmwareLabels() {
  SaveGroupProtocols = SaveCB->isChecked();
  ButtonCtlgSaveProtocol->setEnabled(SaveGroupProtocols);
  if (MainForm != nullptr) {
    const TGroupOper& settings = MainForm->GroupOper;
    // A label whose setting is empty keeps the text it had.
    if (!settings.LoadPOParametrGSM.FileName.isEmpty())
      SelectPOGSMLabel->setText(QStringLiteral("Файл прошивки GSM модуля: \n") + settings.LoadPOParametrGSM.FileName);
    if (settings.LoadPOParametrGSM.LenSeg != 0)
      SelectBaudRateGSMLabel->setText(BlockSizeText + QString::number(settings.LoadPOParametrGSM.LenSeg));
    if (!settings.LoadPOParametr.FileName.isEmpty())
      SelectPOLabel->setText(QStringLiteral("Файл прошивки: \n") + settings.LoadPOParametr.FileName);
    if (settings.LoadPOParametr.LenSeg != 0)
      SelectBaudRateLabel->setText(BlockSizeText + QString::number(settings.LoadPOParametr.LenSeg));
    if (!settings.DefaultFileLog.isEmpty()) SaveProtocolLbl->setText(settings.DefaultFileLog);
  }
  const QSignalBlocker quiet(CbOpenChannel);
  CbOpenChannel->setChecked(OpenMeterSession);
}

void TFrmGrupOper::CbOpenChannelClick() {
  OpenMeterSession = CbOpenChannel->isChecked();
  UpdateFirmwareLabels();
}

void TFrmGrupOper::SaveCBClick() {
  UpdateFirmwareLabels();
}

void TFrmGrupOper::Button15Click() {
  if (MainForm == nullptr) return;
  ChooseFirmware(MainForm->GroupOper.LoadPOParametr, QStringLiteral("Прошивка счетчика (*.bin)|*.bin|Любые файлы|*.*"), this);
  UpdateFirmwareLabels();
}

void TFrmGrupOper::Button14Click() {
  if (MainForm == nullptr) return;
  ChooseFirmware(MainForm->GroupOper.LoadPOParametrGSM,
                 QStringLiteral("Прошивки GSM модема счетчика (*.dwl)|*.dwl|Любые файлы|*.*"), this);
  UpdateFirmwareLabels();
}

void TFrmGrupOper::ButtonCtlgSaveProtocolClick() {
  const QString folder = ChooseProtocolFolder();
  if (folder.isEmpty()) return;
  if (!FolderExists(folder)) {
    Prompt().Warn(QStringLiteral("Предупреждение!"),
                  QStringLiteral("Невозможно использовать для записи каталог  \n") + folder, this);
    return;
  }
  // Kept as chosen; the protocol joins paths so that a trailing separator is never doubled.
  if (MainForm != nullptr) MainForm->GroupOper.DefaultFileLog = folder;
  UpdateFirmwareLabels();
}

// ---- GSM sub-operations. ----

void TFrmGrupOper::ToggleGsmSubOperation(QCheckBox* box, QLabel* label, int code) {
  if (box->isChecked()) {
    ++TickedGsmCount;
    label->setText(QString::number(NextSubOperationNumber()));
    TickedGsmOperations.push_back({box, label, code});
  } else {
    --TickedGsmCount;
    std::erase_if(TickedGsmOperations, [code](const TChecBoxLable& entry) { return entry.Code == code; });
    label->clear();
  }
}

int TFrmGrupOper::NextSubOperationNumber() const {
  if (TickedGsmOperations.empty()) return TickedGsmCount;
  int largest = 0;
  for (const TChecBoxLable& entry : TickedGsmOperations) largest = std::max(largest, entry.Label->text().toInt());
  return largest + 1;
}

void TFrmGrupOper::Button13Click() {
  if (!TickedGsmOperations.empty()) {
    RunOperation(0);
    return;
  }
  TPromptBox box;
  box.icon = TPromptIcon::Question;
  box.caption = QStringLiteral("Не выбрано ни одной операции с GSM модулем счетчика");
  box.text = QStringLiteral("Выберите хотя бы одну операцию над GSM модулем");
  box.parent = this;
  Prompt().Box(box);
}

// ---- The chosen-operation list. ----

void TFrmGrupOper::IncludeBtnClick() {
  for (int i = ListBoxPrcAvail->count() - 1; i >= 0; --i)
    if (ListBoxPrcAvail->item(i)->isSelected()) ListBoxPrcFavou->addItem(ListBoxPrcAvail->item(i)->text());
  UpdateListButtons();
}

void TFrmGrupOper::ExcludeBtnClick() {
  for (int i = ListBoxPrcFavou->count() - 1; i >= 0; --i)
    if (ListBoxPrcFavou->item(i)->isSelected()) delete ListBoxPrcFavou->takeItem(i);
  UpdateListButtons();
}

void TFrmGrupOper::UpdateListButtons() {
  const bool chosen = ListBoxPrcFavou->count() > 0;
  if (chosen) ListBoxPrcFavou->setCurrentRow(0);
  for (QPushButton* button : {ExcludeBtn, StartButton, SaveButton}) button->setEnabled(chosen);
  const bool available = ListBoxPrcAvail->count() > 0;
  if (available) ListBoxPrcAvail->setCurrentRow(0);
  IncludeBtn->setEnabled(available);
}

void TFrmGrupOper::SaveButtonClick() {
  TFileRequest request;
  request.start = ProgramPath(QStringLiteral("Script group operations"));
  request.filter = ScriptFilter;
  request.defaultSuffix = QStringLiteral("sgo");
  request.parent = this;
  request.confirmOverwrite = false;  // SaveOperationList asks itself
  const QString name = Prompt().SaveFile(request);
  if (!name.isEmpty()) SaveOperationList(name);
}

void TFrmGrupOper::Button10Click() {
  const QString name = Prompt().OpenFile(QString(), ProgramFolder(), ScriptFilter, this);
  if (!name.isEmpty()) LoadOperationList(name);
}

bool TFrmGrupOper::SaveOperationList(const QString& fileName) {
  const QString caption = QStringLiteral("Запись в файл");
  if (ListBoxPrcFavou->count() > OperationListCapacity) {
    Prompt().Warn(caption, QStringLiteral("Список операций длиннее 300 записей не помещается в файл"), this);
    return false;
  }
  if (QFile::exists(fileName)) {
    TPromptBox box;
    box.icon = TPromptIcon::Question;
    box.buttons = TPromptButtons::OkCancel;
    box.caption = caption;
    box.text = QStringLiteral("Файл ") + fileName + QStringLiteral(" уже существует в папке назначения.\r\n Заменить этот файл?");
    box.parent = this;
    if (Prompt().Box(box) != TPromptAnswer::Ok) return false;
  }
  QStringList names;
  for (int i = 0; i < ListBoxPrcFavou->count(); ++i) names << ListBoxPrcFavou->item(i)->text();
  const QByteArray bytes = EncodeOperationList(names);
  TSafeFile file(fileName);
  if (!file.Open()) {
    Prompt().Warn(caption, QStringLiteral("Не удалось открыть файл ") + fileName, this);
    return false;
  }
  if (!file.Write(bytes.constData(), bytes.size()) || !file.Commit()) {
    Prompt().Warn(caption, QStringLiteral("Не удалось записать данные в файл ") + fileName, this);
    return false;
  }
  Prompt().Info(QStringLiteral("Сохранение файла"), QStringLiteral("Сохранение файла успешно завершено!"), this);
  return true;
}

bool TFrmGrupOper::LoadOperationList(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Prompt().Warn(QStringLiteral("Чтение из файла"), QStringLiteral("Не удалось открыть файл ") + fileName, this);
    return false;
  }
  ListBoxPrcFavou->clear();
  // Only the first 300 bytes are looked at; a longer file is never read whole.
  for (int code : DecodeOperationList(file.read(OperationListCapacity)))
    ListBoxPrcFavou->addItem(GroupProcedure(code).Name);
  UpdateListButtons();
  return true;
}
