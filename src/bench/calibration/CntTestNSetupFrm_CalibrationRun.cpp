// The calibration run's frame and its meter preparation: log file, progress window, the bench made
// ready, then per meter the identity check, RS-485 channels, firmware change and access level, the
// information pass (release date, identity, version, FLASH protection) and, after a firmware
// change, the re-identification. The steps and the register check follow in
// CntTestNSetupFrm_RegisterCheck.cpp.
#include "bench/calibration/CntTestNSetupFrm_CalibrationRun.h"

#include <QDir>
#include <QListWidget>

#include "bench/BenchDevices.h"
#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/MeterIdentityLines.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "comm/ClsAnyFile.h"
#include "driver/ConnRecords.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"

namespace calibration {
namespace {

const QString CalibrationRunCaption = QStringLiteral("Настройка счетчиков");
const QString OpenChannelText = QStringLiteral("Открытие канала связи...");
const QString SessionFailureLine = QStringLiteral("Не удалось открыть сеанс обмена со счетчиком\n");
const QString CloseFailure = QStringLiteral("Не удалось закрыть сеанс обмена со счетчиком\n");
constexpr std::int32_t SpeedAfterFirmware = 9600;

/// The two-digit number at `from` (0-based) of the factory number; -1 when it is not one.
int TwoCharacterNumber(const QString& text, int from) {
  bool ok = false;
  const int value = text.mid(from, 2).toInt(&ok);
  return ok && text.size() >= from + 2 ? value : -1;
}

}  // namespace

TRs485ChannelSettings WantedChannelSettings(std::int32_t baudRate) {
  TRs485ChannelSettings wanted;
  wanted.Delay = 0;
  wanted.Protocol = 0;
  wanted.Speed = static_cast<std::uint8_t>(TCntTestNSetupForm::BaudRateCode(baudRate));
  wanted.Format = 3;  // 8 data bits, one stop bit, no parity
  wanted.DelayAnswer = 2000;
  return wanted;
}

TCalibrationRun::TCalibrationRun(TCntTestNSetupForm& form, std::uint32_t mask, TStepOperation steps)
    : form_(form), channels_(form.GetChannels()), bench_(form.ActiveBench()), mask_(mask), steps_(std::move(steps)) {
  form_.HoldAfterRunBox();
}

TCalibrationRun::~TCalibrationRun() {
  if (log_ && form_.RunLogFile == log_.get()) form_.AttachRunLog(nullptr);
  if (log_) log_->SetOpen(false);
  form_.RunFrameHeld = false;
}

void RunCalibration(TCntTestNSetupForm& form, std::uint32_t mask, TStepOperation steps) {
  // What the run has to tell comes once it has ended and closed its log, also after a fault, whose
  // own box the handler shows next.
  try {
    TCalibrationRun run(form, mask, std::move(steps));
    run.Run();
  } catch (...) {
    form.ShowAfterRunBox();
    throw;
  }
  form.ShowAfterRunBox();
}

void TCalibrationRun::Run() {
  if (channels_ == nullptr || !OpenLog()) return;
  if (!Prepare()) return;
  RunSteps();
  if (!BenchAfterSteps()) return;
  if (!CheckMeters()) return;
  EndChecks();
  ReportRegisters();
}

// ---- Frame ---------------------------------------------------------------------------------------

bool TCalibrationRun::OpenLog() {
  start_ = Now();
  const QString folder = ProgramPath(QStringLiteral("Настройка")) + QLatin1Char('/') +
                         FormatDateTime(QStringLiteral("yyyy mm"), start_) + QLatin1Char('/') +
                         FormatDateTime(QStringLiteral("dd"), start_);
  const QString path = folder + QStringLiteral("/Настройка") +
                       FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), start_) + QStringLiteral(".txt");
  auto file = std::make_unique<ClsAnyFile>(path);
  // A run without its log would leave no trace of what it wrote into the meters: it does not start.
  if (!QDir().mkpath(folder) || !file->SetOpen(true)) {
    const QString text = QStringLiteral("Не удалось создать файл журнала настройки: ") + path;
    form_.LogError(text, true);
    Box(text);
    return false;
  }
  log_ = std::move(file);
  form_.AttachRunLog(log_.get());
  return true;
}

unsigned TCalibrationRun::MeterCount() const {
  return bench_ == nullptr ? 0u : static_cast<unsigned>(bench_->BoundMeters.size());
}

TSchZovSc* TCalibrationRun::Meter(unsigned index) const { return form_.GetBoundMeter(index); }

bool TCalibrationRun::FirmwareItemLive() const {
  const QListWidgetItem* item = form_.SetupCheckListBox->item(0);
  return item != nullptr && item->checkState() == Qt::Checked;
}

void TCalibrationRun::ShowProgress(const QString& text) { channels_->SetProgress(text, position_); }

void TCalibrationRun::ProgressStep(const QString& text, bool newLine) {
  text_ = text;
  ++position_;
  ShowProgress(text);
  Log(text, newLine);
}

void TCalibrationRun::Log(const QString& text, bool newLine) {
  form_.AddLog(text, newLine, TCntTestNSetupForm::clWindowText);
}

QString TCalibrationRun::MeterPlace(const TSchZovSc& meter) {
  const int port = meter.Driver != nullptr ? meter.Driver->GetComPort() : 0;
  return QString::number(meter.Address) + QStringLiteral(" на канале ") + QString::number(port);
}

QString TCalibrationRun::Header(const TSchZovSc& meter) { return QStringLiteral("Счетчик ") + MeterPlace(meter); }

void TCalibrationRun::LogHeader(TSchZovSc& meter) { form_.AddLog(Header(meter), true, TCntTestNSetupForm::clGreen); }

void TCalibrationRun::Box(const QString& text) { Prompt().Warn(WarningCaption, text, &form_); }

void TCalibrationRun::Fail(const QString& text, const QString& box) {
  channels_->EndProgress();
  form_.LogError(text, true);
  Box(box.isEmpty() ? text : box);
}

bool TCalibrationRun::Delay(int ms) { return bench_ != nullptr ? bench_->Delay(ms) : form_.Delay(ms); }

// ---- Preparation ---------------------------------------------------------------------------------

bool TCalibrationRun::Prepare() {
  const unsigned count = MeterCount();
  maximum_ = form_.SetupCheckListBox->count() + 12 * static_cast<int>(count) + 5;
  position_ = 0;
  text_ = QStringLiteral("Начало процедуры настройки");
  channels_->BeginProgress(CalibrationRunCaption, text_, maximum_);
  Log(text_);
  highVoltage_ = true;
  familyBefore_ = 0;
  const TSchZovSc* first = Meter(0);
  const bool firstIsQ56 = first != nullptr && first->DevInfo.GetFamily() == 1;
  withoutBench_ = form_.NoBenchFlag;

  if (withoutBench_) {
    position_ += 4;
  } else {
    if (BenchAs<TCU7009>(bench_) != nullptr) {
      Fail(QStringLiteral("Установка 7009 не может провести настроечные процедуры!"));
      return false;
    }
    ProgressStep(QStringLiteral("Aктивация настроечной установки..."));  // the first letter is Latin
    if (bench_ == nullptr || !bench_->Activate(error_)) {
      Fail(QStringLiteral("Не удалось активировать установку!\n") + error_);
      return false;
    }
    ProgressStep(QStringLiteral("Сброс установки..."));
    if (!bench_->Reset(error_)) {
      Fail(QStringLiteral("Не удалось сбросить установку!\n") + error_);
      return false;
    }
    ProgressStep(QStringLiteral("Установка напряжения и тока..."));
    if (!form_.SetNominalOnAllPhases(false)) {
      Fail(QStringLiteral("Не удалось установить напряжение для счетчиков без резервного питания!"));
      return false;
    }
    if (firstIsQ56) {
      ProgressStep(QStringLiteral("Запуск настройки счетчика Жув Q-56..."));
      if (!bench_->Delay(5000)) {
        Fail(QStringLiteral("Не удается запустить настройку счетчика Жув Q-56"));
        return false;
      }
    }
  }

  for (unsigned i = 0; i < count; ++i) {
    TSchZovSc* meter = Meter(i);
    if (meter == nullptr) continue;
    if (!PrepareMeter(*meter, i) || !InformMeter(*meter, i)) return false;
  }
  return Reidentify();
}

bool TCalibrationRun::OpenMeterChannel(TSchZovSc& meter) {
  ProgressStep(OpenChannelText);
  if (channels_->OpenChannel(meter.Driver)) return true;
  Fail(QStringLiteral("Не удалось открыть канал связи со счетчиком"));
  return false;
}

bool TCalibrationRun::OpenMeterSession(TSchZovSc& meter, const QString& failure, bool boxFirstLine) {
  ProgressStep(TCntTestNSetupForm::OpenSessionText);
  if (meter.OpenSession(error_, true) == 0) return true;
  Fail(failure + error_, boxFirstLine ? failure : QString());
  return false;
}

bool TCalibrationRun::CloseMeterSession(TSchZovSc& meter) {
  if (meter.CloseSession(error_, true) == 0) return true;
  Fail(CloseFailure + error_, CloseFailure);
  return false;
}

void TCalibrationRun::RequestParams(TSchZovSc& meter) {
  Log(QStringLiteral("Считываем параметры счетчика...."));
  if (meter.ParamsReadTime == 0) form_.RequestMeterParams(&meter, true);
}

bool TCalibrationRun::CheckIdentity(TSchZovSc& meter, unsigned index, bool boxWhole) {
  ProgressStep(QStringLiteral("Чтение исполнения..."));
  if (!meter.EnsureIdentified(error_, false, true)) {
    const QString first = QStringLiteral("Ошибка. Тип счетчика неизвестен!\n");
    const QString text = first + QStringLiteral("Тип = ") + error_;
    Fail(text, boxWhole ? text : first);
    return false;
  }
  const bool high = meter.DevInfo.GetNominalVoltage() > 57.7;
  const int family = meter.DevInfo.GetFamily();
  if (index > 0) {
    if (high != highVoltage_) {
      Fail(QStringLiteral("Ошибка! На установке счетчики с различным исполнением!"));
      return false;
    }
    highVoltage_ = high;
    if (family != familyBefore_) {
      Fail(QStringLiteral("Ошибка! На установке счетчики различных моделей!"));
      return false;
    }
  } else {
    highVoltage_ = high;
  }
  familyBefore_ = family;
  return true;
}

bool TCalibrationRun::SetupRs485(TSchZovSc& meter, std::int32_t baudRate) {
  // The step shows its own text but leaves the run's current text as it was.
  ++position_;
  ShowProgress(QStringLiteral("Установка параметров канала RS 485"));
  Log(QStringLiteral("Установка параметров канала RS 485"));
  const TRs485ChannelSettings wanted = WantedChannelSettings(baudRate);
  const auto same = [](const TRs485ChannelSettings& a, const TRs485ChannelSettings& b) {
    return a.Delay == b.Delay && a.Protocol == b.Protocol && a.Speed == b.Speed && a.Format == b.Format &&
           a.DelayAnswer == b.DelayAnswer;
  };
  bool written = false;
  struct TChannel {
    int number;
    bool handled;
    TRs485ChannelSettings* stored;
  };
  const TChannel channels[] = {
      {1, meter.HasCan != 0 && meter.HasRs485 != 0, &meter.Channel1Settings},
      {2, meter.HasCan != 0 && meter.HasTwoRs485 != 0, &meter.Channel2Settings},
  };
  for (const TChannel& channel : channels) {
    if (!channel.handled || same(*channel.stored, wanted)) continue;
    if (meter.Driver == nullptr ||
        meter.Driver->WriteChannelParams(meter.Address, static_cast<std::uint8_t>(channel.number), wanted, error_) != 0) {
      // The meter keeps its old record: the object must not claim the new one.
      form_.LogError(QStringLiteral("Не удалось установить параметры канала RS 485\n") + error_, true);
      continue;
    }
    *channel.stored = wanted;
    Log(QStringLiteral("Установка скорости канала RS 485-%1 ").arg(channel.number) + QString::number(baudRate));
    written = true;
  }
  return written;
}

bool TCalibrationRun::PrepareMeter(TSchZovSc& meter, unsigned index) {
  LogHeader(meter);
  meter.AdeRegValues.clear();
  meter.CalibrationValues.fill(0);
  const QString place = MeterPlace(meter);
  if (!FirmwareItemLive()) {
    ProgressStep(QStringLiteral("Обновление ПО счетчика №") + place + QStringLiteral(" не производилось ..."), true);
    return true;
  }
  LogHeader(meter);
  if (!OpenMeterChannel(meter) || !OpenMeterSession(meter, SessionFailureLine, true) ||
      !CheckIdentity(meter, index, false))
    return false;
  RequestParams(meter);
  const std::int32_t speed = MainForm != nullptr ? MainForm->ALLChBoudrate : 0;
  const bool written = SetupRs485(meter, speed);
  ProgressStep(QStringLiteral("Закрытие сеанса обмена..."));
  if (!CloseMeterSession(meter)) return false;
  if (written && meter.Driver != nullptr) meter.Driver->SetBaudRate(speed);

  text_ = QStringLiteral("Обновление ПО счетчика №") + place + QStringLiteral("...");
  form_.AddLog(text_, true, TCntTestNSetupForm::clWindowText);
  bool changed = false;
  try {
    changed = form_.ChangeFirmwareAndPause(meter.DevInfo.GetFamily(), &meter);
  } catch (const std::exception&) {
    changed = false;
  }
  if (!changed) {
    form_.LogError(QStringLiteral("Не удалось записать ПО счетчика №") + place + QStringLiteral("! "), true);
    meter.CalibrationValues[StepFirmwareChange] = StateStarted;
    channels_->EndProgress();
    form_.WriteCalibrationProtocol(&meter);
    return false;
  }
  channels_->EndProgress();
  channels_->BeginProgress(CalibrationRunCaption, text_, maximum_);
  ProgressStep(QStringLiteral("Обновление ПО счетчика №") + place + QStringLiteral(" прошло успешно..."), true);
  meter.CalibrationValues[StepFirmwareChange] = StateDone;

  text_ = QStringLiteral("Установка уровня доступа счетчика №") + place + QStringLiteral("...");
  form_.AddLog(text_, true, TCntTestNSetupForm::clWindowText);
  if (meter.AccessLevel < 2 && !form_.CheckOperatorAccess(&meter)) {
    form_.LogError(QStringLiteral("Не удалось изменить уровень доступа к счетчику №") + place + QStringLiteral("! "), true);
    channels_->EndProgress();
    form_.WriteCalibrationProtocol(&meter);
    return false;
  }
  return true;
}

bool TCalibrationRun::ReadReleaseDate(TSchZovSc& meter) {
  if (meter.DevInfo.GetFamily() == 7) {
    Log(QStringLiteral("Чтение даты выпуска..."));
    const QString number = meter.DevInfo.GetFactoryNumber();
    const int year = TwoCharacterNumber(number, 6);
    TDateTime date = 0;
    bool valid = year >= 0;
    if (valid && meter.ProductionYearLimit > year) {
      valid = TryEncodeDate(2000 + year, TwoCharacterNumber(number, 8), 1, date);
      if (valid) {
        meter.ProductionDate = date;
        meter.ProductionYearOnly = 0;
      }
    } else if (valid) {
      meter.ProductionDate = EncodeDate(2000, 1, 1);
      meter.ProductionYear = 2000 + year;
      meter.ProductionYearOnly = 1;
    }
    if (!valid) {
      meter.ProductionDate = EncodeDate(2000, 1, 1);
      Box(QStringLiteral("Ошибка запроса даты выпуска счетчика!"));
    }
    Log(meter.ProductionYearOnly != 0
            ? QStringLiteral("Дата выпуска ") + QString::number(meter.ProductionYear)
            : QStringLiteral("Дата выпуска ") + ProductionDateToText(meter.DevInfo, meter.ProductionDate));
    return true;
  }
  ProgressStep(QStringLiteral("Чтение даты выпуска..."));
  TDateTime date = meter.ProductionDate;
  if (meter.Driver == nullptr || meter.Driver->ReadReleaseDate(meter.Address, error_, date) != 0) {
    Fail(QStringLiteral("Не удалось считать дату выпуска\n") + error_);
    return false;
  }
  meter.ProductionDate = date;
  Log(meter.ProductionYearOnly != 0 ? QStringLiteral("Год выпуска ") + QString::number(meter.ProductionYear)
                                    : QStringLiteral("Дата выпуска ") + DateToStr(meter.ProductionDate));
  return true;
}

void TCalibrationRun::LogIdentity(TSchZovSc& meter) {
  for (const QString& line : MeterIdentityLines(meter)) Log(line);
}

void TCalibrationRun::ReadVersion(TSchZovSc& meter) {
  ProgressStep(QStringLiteral("Чтение версии ПО..."));
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  if (meter.Driver != nullptr && meter.Driver->ReadSoftwareVersion(meter.Address, error_, major, minor) == 0) {
    meter.FirmwareMajor = major;
    meter.FirmwareMinor = minor;
  } else {
    // The run goes on with the version the object held before.
    channels_->EndProgress();
    const QString text = QStringLiteral("Не удалось считать версию ПО\n") + error_;
    form_.LogError(text, true);
    Box(text);
  }
  Log(QStringLiteral("Версия ПО ") + QString::number(meter.FirmwareMajor) + QLatin1Char('.') +
      QString::number(meter.FirmwareMinor));
}

bool TCalibrationRun::InformMeter(TSchZovSc& meter, unsigned index) {
  LogHeader(meter);
  meter.AdeRegValues.clear();
  if (!OpenMeterChannel(meter) || !OpenMeterSession(meter, SessionFailureLine, false)) return false;
  RequestParams(meter);
  if (!ReadReleaseDate(meter) || !CheckIdentity(meter, index, true)) return false;
  LogIdentity(meter);
  ReadVersion(meter);

  if (meter.DevInfo.GetFamily() == 0 && meter.FirmwareMinor < 19) {
    form_.LogReminder(QStringLiteral("Аппаратная защита от записи FLASH памяти: НАЛИЧИЕ НЕ ИЗВЕСТНО"));
  } else {
    bool unprotected = false;
    if (meter.ReadFlashUnprotectedFlag(unprotected, error_) == 0 && unprotected) {
      form_.AddLog(QStringLiteral("Аппаратная защита от записи FLASH памяти НЕ УСТАНОВЛЕНА."), false,
                   TCntTestNSetupForm::clGreen);
    } else {
      Fail(QStringLiteral("Внимание! УСТАНОВЛЕНА аппаратная защита от записи FLASH памяти! \r\n") + Header(meter));
      form_.WriteCalibrationProtocol(&meter);
      return false;
    }
  }

  if (FirmwareItemLive()) {
    RequestParams(meter);
    const bool written = SetupRs485(meter, SpeedAfterFirmware);
    Log(QStringLiteral("Закрытие сеанса обмена..."));
    if (!CloseMeterSession(meter)) return false;
    if (written && meter.Driver != nullptr) meter.Driver->SetBaudRate(SpeedAfterFirmware);
  }
  return true;
}

bool TCalibrationRun::Reidentify() {
  position_ = 0;
  for (unsigned i = 0; i < MeterCount(); ++i) {
    TSchZovSc* meter = Meter(i);
    if (meter == nullptr || !FirmwareItemLive()) continue;
    LogHeader(*meter);
    LogHeader(*meter);
    meter->AdeRegValues.clear();
    if (!OpenMeterChannel(*meter) ||
        !OpenMeterSession(*meter, QStringLiteral(" Не удалось открыть сеанс обмена со счетчиком\n"), false))
      return false;
    RequestParams(*meter);
    if (!ReadReleaseDate(*meter) || !CheckIdentity(*meter, i, true)) return false;
    LogIdentity(*meter);
    ReadVersion(*meter);
  }
  return true;
}

}  // namespace calibration

void TCntTestNSetupForm::RunCalibration() { calibration::RunCalibration(*this, TestMask); }
