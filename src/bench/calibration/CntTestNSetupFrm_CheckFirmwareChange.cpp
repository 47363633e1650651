// The firmware change before calibration: a new firmware goes into one bench meter in a service
// session, by the second-generation commands whatever the meter's family, and the meter starts its
// reprogramming. The change shares its broken-write record with the main window's change, so a
// write cut off in either is taken up again, but only on the meter it was cut on, with the file and
// block size it was cut with: anything else would put two images together in the meter.

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include "bench/CntTestNSetupFrm.h"
#include "comm/ClsAnyFile.h"
#include "driver/FirmwareSegments.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/FirmwareTransfer.h"
#include "model/Schzovsc.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/ViewSchFormUnit.h"

namespace {

const QString FirmwareFilter = QStringLiteral("Прошивки счетчика (*.bin)|*.bin|Любые файлы|*.*");
const QString ReadCaption = QStringLiteral("Чтение из файла");
constexpr int OtherSeriesBlockSize = 256;
constexpr int FamilyQ92 = 7;

struct TSeriesFirmware {
  int family;
  QString TLoadSchPOPrm::*file;
  std::int32_t TLoadSchPOPrm::*blockSize;
};
constexpr TSeriesFirmware SeriesFirmware[] = {
    {0, &TLoadSchPOPrm::TripQ48, &TLoadSchPOPrm::BlokSizQ48},
    {1, &TLoadSchPOPrm::TripQ56, &TLoadSchPOPrm::BlokSizQ56},
    {2, &TLoadSchPOPrm::TripQ64, &TLoadSchPOPrm::BlokSizQ64},
    {7, &TLoadSchPOPrm::TripQ92, &TLoadSchPOPrm::BlokSizQ92},
};

const TSeriesFirmware* SeriesOf(int family) {
  for (const TSeriesFirmware& series : SeriesFirmware)
    if (series.family == family) return &series;
  return nullptr;
}

void SelectBlockSize(int size) {
  QComboBox* list = ViewSchForm->SendBlockComboBox;
  list->setCurrentIndex(list->findText(QString::number(size)));
}

}  // namespace

bool TCntTestNSetupForm::IsValidBlockSize(int size) {
  for (int valid : {16, 32, 64, 128, 256, 512, 1024})
    if (size == valid) return true;
  return false;
}

QString TCntTestNSetupForm::SeriesFirmwareFile(int family) {
  const TSeriesFirmware* series = SeriesOf(family);
  return series != nullptr && MainForm != nullptr ? MainForm->LoadSchPOPrm.*(series->file) : QString();
}

int TCntTestNSetupForm::SeriesBlockSize(int family) {
  const TSeriesFirmware* series = SeriesOf(family);
  if (series == nullptr) return OtherSeriesBlockSize;
  return MainForm != nullptr ? MainForm->LoadSchPOPrm.*(series->blockSize) : 0;
}

bool TCntTestNSetupForm::CheckFirmwareChange(int family, TSchZovSc* meter) {
  TAllChannelsZovSc* channels = GetChannels();
  // The broken-write record, the series settings and the block-size dialog live as long as the
  // program's main window.
  if (meter == nullptr || channels == nullptr || MainForm == nullptr || ViewSchForm == nullptr) return false;
  TFirmwareResume& resume = MainForm->WriteResume;

  TResumeChoice choice = TResumeChoice::New;
  if (MainForm->ZigBeeResume.Next < 0 && resume.Pending() && resume.Meter == meter)
    choice = AskFirmwareResume(resume, QStringLiteral("Смена ПО"), QStringLiteral("смены ПО счетчика"),
                               QStringLiteral("Начать новую процедуру записи ПО? (Нет)"), this);
  if (choice == TResumeChoice::Cancel) return false;
  if (choice == TResumeChoice::Resume) {
    FirmwareFileName = resume.FileName;
    SelectBlockSize(resume.BlockSize);
  } else {
    if (const int series = SeriesBlockSize(family); IsValidBlockSize(series))
      SelectBlockSize(series);
    else if (ChooseFirmwareBlock() == 0)
      return false;
    QString path = SeriesFirmwareFile(family);
    if (!FileCanBeOpened(path)) {
      TFileRequest request;
      request.start = MainForm->SavePOOpenDialog.InitialDir;
      request.filter = FirmwareFilter;
      request.parent = this;
      path = Prompt().OpenFile(request);
      if (path.isEmpty()) return false;
    }
    FirmwareFileName = path;
    MainForm->ProgrammedMeter = meter;
    resume.Start(meter, FirmwareFileName, ViewSchForm->SelectedBlockSize());
    MainForm->ZigBeeResume.Clear();
  }

  // The calibration protocol names the file the meter gets, a resumed write's too.
  MainForm->BenchFirmwareFileName = FirmwareFileName;

  ClsAnyFile file(FirmwareFileName);
  file.dwDesiredAccess = GENERIC_READ;
  file.dwShareMode = FILE_SHARE_READ;
  file.dwCreationDisposition = OPEN_EXISTING;
  if (!QFileInfo(FirmwareFileName).isFile() || !file.SetOpen(true)) {
    Prompt().Warn(ReadCaption, QStringLiteral("Не удалось открыть файл ") + FirmwareFileName, this);
    return false;
  }
  const std::int64_t size = file.GetSize();
  if (size > MaxMeterFirmwareSize || size < MinMeterFirmwareSize) {
    Prompt().Warn(FirmwareFailureCaption(TFirmwareFailure::FileSize),
                  QStringLiteral("Неподходящий размер файла! : ") + FirmwareFileName, this);
    return false;
  }
  // Block numbers past 16 bits would repeat on the wire: refused before the channel is touched.
  if (PlanFirmwareBlocks(TFirmwareSet::Newer, size, resume.BlockSize).Refused) {
    Prompt().Warn(FirmwareFailureCaption(TFirmwareFailure::FileSize), TooManyFirmwareBlocksText(), this);
    return false;
  }

  if (!channels->OpenChannel(meter->Driver)) return false;
  const int level = UserLevelComboBox->currentIndex();
  const QString password = PassEdit->text();
  QString text;
  const int opened = meter->OpenServiceSessionQuiet(text);
  meter->AccessLevel = level;
  meter->Password = password;
  if (opened != 0) {
    channels->EndProgress();
    Prompt().Warn(ExchangeCaptionShort,
                  QStringLiteral("Не удалось открыть сеанс связи со счетчиком : ") + text, this);
    return false;
  }
  if (!meter->EnsureIdentified(text, false, true)) {
    channels->EndProgress();
    Prompt().Warn(ExchangeCaptionShort, QStringLiteral("Ошибка. Тип счетчика неизвестен! : ") + text, this);
    QString reopen;
    meter->ReturnToOwnLevel(0, reopen);
    return false;
  }
  int failed = 0;
  if (!WriteFirmwareImage(file, meter, &failed)) {
    // The following requests must not run at the system level while the meter still answers.
    QString reopen;
    meter->ReturnToOwnLevel(failed, reopen);
    return false;
  }
  if (meter->DevInfo.GetFamily() == FamilyQ92) meter->CloseSessionQuiet(text);
  meter->ResetReadData();
  // Forgetting what was read also put the program's default access back.
  meter->AccessLevel = level;
  meter->Password = password;
  return true;
}

bool TCntTestNSetupForm::WriteFirmwareImage(ClsAnyFile& file, TSchZovSc* meter, int* failedResult) {
  TAllChannelsZovSc* channels = GetChannels();
  if (meter == nullptr || channels == nullptr || MainForm == nullptr || ViewSchForm == nullptr) return false;
  TFirmwareResume& resume = MainForm->WriteResume;
  // Only the meter's own broken write of this very file goes on where it broke off, and in the
  // block size it was cut with; anything else is a fresh write.
  const bool resuming = resume.Next >= 0 && resume.Meter == meter && resume.FileName == FirmwareFileName;
  if (!resuming) resume.Start(meter, FirmwareFileName, ViewSchForm->SelectedBlockSize());
  const std::uint32_t size = file.GetSize();
  if (PlanFirmwareBlocks(TFirmwareSet::Newer, size, resume.BlockSize).Refused) {
    channels->EndProgress();
    Prompt().Warn(FirmwareFailureCaption(TFirmwareFailure::FileSize), TooManyFirmwareBlocksText(), this);
    return false;
  }
  // The file is read straight into its place in the image: a file of megabytes is not copied.
  QByteArray image(static_cast<qsizetype>(size) + 8, Qt::Uninitialized);
  if (!file.ReadExact(image.data() + 4, size)) {
    channels->EndProgress();
    Prompt().Warn(ReadCaption, QStringLiteral("Не удалось считать данные из файла ") + FirmwareFileName,
                  this);
    return false;
  }
  SealFirmwareImage(image);
  TFirmwareBoxReport report(this);
  return SendFirmwareNew({*channels, *meter, report, failedResult}, image, resume, TFirmwareTarget::Meter);
}

bool TCntTestNSetupForm::PauseAfterFirmwareChange() {
  return Delay(MainForm != nullptr ? MainForm->LoadSchPOPrm.Delay : 0);
}

bool TCntTestNSetupForm::ChangeFirmwareAndPause(int family, TSchZovSc* meter) {
  if (!CheckFirmwareChange(family, meter)) return false;
  PauseAfterFirmwareChange();
  return true;
}
