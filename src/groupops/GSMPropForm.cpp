#include "groupops/GSMPropForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/Schzovsc.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"
#include "shell/ViewSchFormUnit.h"

TGSMForm* GSMForm = nullptr;

namespace {

struct TServiceRow {
  const char* Name;
  const char* CaptionName;
  const char* Caption;
};

const TServiceRow ServiceRows[7] = {
    {"SizeProgLabel", "SizeProgCaption", "Размер программы :"},
    {"FreeProgLabel", "FreeProgCaption", "Остаток :"},
    {"SizeDelBloksLabel", "SizeDelBloksCaption", "Размер удалённых блоков :"},
    {"AvaibleMemLabel", "AvaibleMemCaption", "Доступно памяти :"},
    {"SizeMemLabel", "SizeMemCaption", "Всего памяти :"},
    {"NumSavedBloksLabel", "NumSavedBloksCaption", "Число записанных блоков :"},
    {"NumDelBloksLabel", "NumDelBloksCaption", "Число удаленных блоков :"},
};

}  // namespace

TGSMForm::TGSMForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GSMForm"));
  setWindowTitle(QStringLiteral("Сервисные параметры GSM модема счетчика"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 7; ++i) {
    grid->addWidget(NamedLabel(QString::fromUtf8(ServiceRows[i].Caption), ServiceRows[i].CaptionName, this),
                    i, 0);
    ValueLabels[i] = NamedLabel(QString(), ServiceRows[i].Name, this);
    grid->addWidget(ValueLabels[i], i, 1);
  }
  layout->addLayout(grid);
  QueryButton = NamedButton(QStringLiteral("Запросить"), "QueryButton", this);
  QueryButton->setDefault(true);
  layout->addWidget(QueryButton);
  layout->addWidget(NamedLabel(QStringLiteral("Команды  работы с памятью :"), "MemoryCommandsLabel", this));
  DefragMemButton = NamedButton(QStringLiteral("Перекомпоновка"), "DefragMemButton", this);
  FormatMemButton = NamedButton(QStringLiteral("Форматирование"), "FormatMemButton", this);
  DelPOButton = NamedButton(QStringLiteral("Удаление программы"), "DelPOButton", this);
  Button1 = NamedButton(QStringLiteral("Заменить прошивку"), "Button1", this);
  for (QPushButton* button : {DefragMemButton, FormatMemButton, DelPOButton, Button1})
    layout->addWidget(button);
  CbOpenChannel = Named(new QCheckBox(QStringLiteral("Открывать сеанс со счетчиком"), this), "CbOpenChannel");
  layout->addWidget(CbOpenChannel);

  GuardedConnect(QueryButton, &QPushButton::clicked, this, &TGSMForm::QueryButtonClick);
  GuardedConnect(DefragMemButton, &QPushButton::clicked, this, &TGSMForm::DefragMemButtonClick);
  GuardedConnect(FormatMemButton, &QPushButton::clicked, this, &TGSMForm::FormatMemButtonClick);
  GuardedConnect(DelPOButton, &QPushButton::clicked, this, &TGSMForm::DelPOButtonClick);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TGSMForm::SavePOButtonClickOnly);
  GuardedConnect(CbOpenChannel, &QCheckBox::toggled, this, &TGSMForm::CbOpenChannelClick);
}

void TGSMForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  auto handler = [this] { FormShow(); };
  RunGuarded(handler);
}

void TGSMForm::FormShow() {
  GsmResumeBlock = -1;
  for (QLabel* label : ValueLabels) label->clear();
  ShowOpenSessionOption();
}

void TGSMForm::ShowOpenSessionOption() {
  const QSignalBlocker quiet(CbOpenChannel);
  CbOpenChannel->setChecked(OpenMeterSession);
}

void TGSMForm::CbOpenChannelClick() {
  OpenMeterSession = CbOpenChannel->isChecked();
}

bool TGSMForm::BeginService() {
  if (Channels == nullptr || Meter == nullptr) return false;
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!Channels->OpenCurrentChannel()) return false;
  Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  Channels->BeginProgress(QStringLiteral("Подождите идёт опрос счетчика"),
                          QStringLiteral("Открытие сеанса обмена"), 18);
  QString text;
  if (OpenMeterSession && Meter->OpenSession(text, true) != 0) {
    Channels->EndProgress();
    return false;
  }
  return true;
}

bool TGSMForm::QueryServiceValues() {
  if (!BeginService()) return false;
  QString text;
  if (Meter->Driver->ReadGsmModuleServiceParams(Meter->Address, text, GsmServiceNotes, GsmServiceValues) !=
      0) {
    Channels->EndProgress();
    Prompt().Warn(ExchangeCaption, QStringLiteral("Не удалось считать параметры GSM: ") + text, this);
    return false;
  }
  const bool closed = !OpenMeterSession || Meter->CloseSession(text, true) == 0;
  Channels->EndProgress();
  return closed;
}

void TGSMForm::QueryButtonClick() {
  if (!QueryServiceValues()) return;
  for (int i = 0; i < 7; ++i) {
    const QString note = i < GsmServiceNotes.size() ? GsmServiceNotes[i] : QString();
    const std::uint32_t value =
        static_cast<std::size_t>(i) < GsmServiceValues.size() ? GsmServiceValues[i] : 0;
    ValueLabels[i]->setText(note.isEmpty() ? QString::number(value) : note);
  }
}

void TGSMForm::MemoryCommand(int (TDrvZOVSC::*command)(std::uint8_t, QString&)) {
  if (!BeginService()) return;
  QString text;
  if ((Meter->Driver->*command)(Meter->Address, text) != 0) {
    Channels->EndProgress();
    Prompt().Warn(ExchangeCaption, text, this);
    return;
  }
  if (OpenMeterSession) Meter->CloseSession(text, true);
  Channels->EndProgress();
}

void TGSMForm::DefragMemButtonClick() {
  MemoryCommand(&TDrvZOVSC::RelayoutGsmMemory);
}
void TGSMForm::FormatMemButtonClick() {
  MemoryCommand(&TDrvZOVSC::FormatGsmMemory);
}
void TGSMForm::DelPOButtonClick() {
  MemoryCommand(&TDrvZOVSC::DeleteGsmProgram);
}

void TGSMForm::SavePOButtonClickOnly() {
  if (Channels == nullptr) return;
  GsmResume.ForgetUnlessHeld(*Channels);
  TSchZovSc* selected = Channels->CurrentMeter;
  TResumeChoice choice = TResumeChoice::New;
  if (GsmResume.Offered(Channels->GetCurrentDriver(), selected))
    choice = AskFirmwareResume(GsmResume, QStringLiteral("Смена ПО GSM модема"),
                               QStringLiteral("смены ПО GSM модема счетчика"),
                               QStringLiteral("Начать новую процедуру записи ПО GSM модема? (Нет)"), this);
  if (choice == TResumeChoice::Cancel) return;
  if (choice == TResumeChoice::New) {
    if (selected == nullptr) return;
    const int block = ChooseFirmwareBlock();
    if (block == 0) return;
    const QString name =
        Prompt().OpenFile(QString(), QString(),
                          QStringLiteral("Прошивки GSM модема счетчика (*.dwl)|*.dwl|Любые файлы|*.*"), this);
    if (name.isEmpty()) return;
    GsmFirmwareFileName = name;
    GsmResume.Start(selected, name, block);
  }
  TFirmwareBoxReport report(this);
  if (ReplaceGsmFirmwareFromFile(this, *Channels, GsmResume, report, {OpenMeterSession, false}))
    Prompt().Info(QStringLiteral("Смена ПО"),
                  QStringLiteral("Файл программы записан в модем счетчика!\r\nНачался процесс перепрошивки!"),
                  this);
}

bool ReplaceGsmFirmwareFromFile(QWidget* owner, TAllChannelsZovSc& channels, TFirmwareResume& resume,
                                TFirmwareReport& report, const TGsmFirmwareOptions& options) {
  auto* meter = static_cast<TSchZovSc*>(resume.Meter);
  QByteArray image;
  if (!LoadFirmwareFile(resume.FileName, {}, TFirmwareSet::Gsm, resume.BlockSize, TFirmwareSet::Gsm, report,
                        image))
    return false;
  channels.SetProgressOwner(AsProgressOwner(owner), fsNormal);
  if (!channels.OpenChannel(meter->Driver)) return false;
  channels.SetProgressOwner(AsProgressOwner(owner), fsNormal);
  int failed = 0;
  const bool sent = SendGsmFirmware({channels, *meter, report, &failed}, image, resume, options);
  // The service session must not outlive the replacement while the meter still answers.
  if (options.OpenSession) {
    QString text;
    meter->ReturnToOwnLevel(failed, text);
  }
  return sent;
}
