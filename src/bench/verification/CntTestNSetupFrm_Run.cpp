// The verification run of the bench form: its log and progress window, the run state made anew,
// then the phases in order (bench preparation, identification, register check, clocks,
// verification mode, the test loop, the closing of bench and meters, the results). A phase that
// stops the run has logged why. Every way out ends the same way: meters left in verification mode
// back to telemetry mode, the test set's outputs off, the log closed, the progress ended; the box of
// what the run has to tell (a stop's reason among it) comes after all that.
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <memory>

#include "bench/BenchDevices.h"
#include "bench/BenchRunGuard.h"
#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Omikron.h"
#include "bench/verification/CntTestNSetupFrm_Run.h"
#include "bench/verification/MeterSelection.h"
#include "comm/ClsAnyFile.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Schzovsc.h"
#include "model/Schzovsc_ClockHook.h"
#include "platform/HandlerGuard.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"

namespace {

const QString ResetStep = QStringLiteral("Сброс установки...");
const QString NominalStep = QStringLiteral("Установка напряжения и тока...");
const QString NominalFailure = QStringLiteral("Не удалось установить напряжение для счетчиков без резервного питания!");
const QString DefaultsStep = QStringLiteral("Установка параметров счетчика по-умолчанию...");
const QString DefaultsDone = QStringLiteral("Установка параметров счетчика по-умолчанию завершена");
const QString ClockStep = QStringLiteral("Поверка часов реального времени счетчика...");
constexpr int ClockKind = 14;
constexpr int DefaultsKind = 15;
constexpr int OmicronClockItem = 6;
constexpr int OmicronDefaultsItem = 7;
constexpr int SystemLevel = 2;
constexpr int GsmStartMs = 30000;

/// The run's log file and progress window: the log is attached to the form while the run lasts.
/// Its end is the one end of every run, in this order: the meters the run left in verification
/// mode back to telemetry mode (meters without a supply of their own need the bench's voltage for
/// it), the test set's outputs off and the test set let go, so that both are in the log, then the
/// progress ended and the log closed and detached.
class TRunFrame {
 public:
  TRunFrame(TCntTestNSetupForm& form, TAllChannelsZovSc& channels) : form_(form), channels_(channels) {
    form_.HoldAfterRunBox();
  }
  ~TRunFrame() { End(); }
  TRunFrame(const TRunFrame&) = delete;
  TRunFrame& operator=(const TRunFrame&) = delete;

  /// Ends the run once; a fault on the way is logged and the rest of the end still happens.
  void End() noexcept {
    if (ended_) return;
    ended_ = true;
    if (log_) {
      try {
        form_.ReturnMetersLeftInVerificationMode();
      } catch (...) {
        LogFault(std::current_exception());
      }
    }
    if (form_.BenchRun != nullptr) form_.BenchRun->EndTestSetUse();
    try {
      channels_.EndProgress();
    } catch (...) {
      LogFault(std::current_exception());
    }
    if (log_ && form_.RunLogFile == log_.get()) form_.AttachRunLog(nullptr);
    if (log_) log_->SetOpen(false);
    form_.RunFrameHeld = false;
  }

  /// Opens "Поверка/<yyyy mm>/<dd>/Поверка<yyyy_mm_dd_hh_nn_ss>.txt" in the program's folder.
  bool OpenLog() {
    form_.RunStartTime = Now();
    const TDateTime start = form_.RunStartTime;
    const QString folder = ProgramPath(QStringLiteral("Поверка")) + QLatin1Char('/') +
                           FormatDateTime(QStringLiteral("yyyy mm"), start) + QLatin1Char('/') +
                           FormatDateTime(QStringLiteral("dd"), start);
    const QString path = folder + QStringLiteral("/Поверка") +
                         FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), start) + QStringLiteral(".txt");
    auto file = std::make_unique<ClsAnyFile>(path);
    // A run without its log would leave no trace of what it did to the meters: it does not start,
    // and the operator is told why.
    if (!QDir().mkpath(folder) || !file->SetOpen(true)) {
      const QString text = QStringLiteral("Не удалось создать файл журнала поверки: ") + path;
      form_.LogError(text, true);
      Prompt().Warn(QStringLiteral("Предупреждение!"), text, &form_);
      return false;
    }
    log_ = std::move(file);
    form_.AttachRunLog(log_.get());
    return true;
  }

 private:
  void LogFault(const std::exception_ptr& fault) noexcept {
    try {
      form_.LogError(QStringLiteral("Ошибка при завершении поверки: ") + ExceptionMessage(fault), false);
    } catch (...) {
      // The log itself failed: the rest of the end still happens.
    }
  }

  TCntTestNSetupForm& form_;
  TAllChannelsZovSc& channels_;
  std::unique_ptr<ClsAnyFile> log_;
  bool ended_ = false;
};

}  // namespace

TVerificationCalls DefaultVerificationCalls(TCntTestNSetupForm& form) {
  TCntTestNSetupForm* f = &form;
  TVerificationCalls calls;
  calls.RunCU7009Test = [f](int kind) { return f->RunCU7009Test(kind); };
  calls.RunTestCU6804 = [f](int kind) { return f->RunTestCU6804(kind); };
  calls.WriteVerificationProtocol = [f](const QString& path, const std::array<TSchZovSc*, 3>& meters) {
    return f->WriteVerificationProtocol(path, meters);
  };
  calls.RunClockTest = [f](bool omicron, int first, int connect) {
    return f->RunClockTest(omicron, first, connect != 0);
  };
  calls.ConnectFrequencyCounter = [f](bool input2) { return f->ConnectFrequencyCounter(input2); };
  calls.CloseFrequencyCounter = [f] { f->CloseFrequencyCounter(); };
  calls.RunOmicronVerification = [f] { return f->RunOmicronVerification(); };
  calls.ExecuteScriptLine = [f](const QString& line) { return f->ExecuteScriptLine(line); };
  calls.WriteOmicronProtocol = [f](TSchZovSc* meter, int index) { return f->WriteOmicronProtocol(meter, index); };
  calls.SendVerificationReport = [f](const TDataForSQL& record) { return f->SendVerificationReport(record); };
  return calls;
}

void TCntTestNSetupForm::RunStep(const QString& text, bool newLine) {
  RunStepText = text;
  if (!RunOmicron) {
    ++RunProgressPosition;
    if (TAllChannelsZovSc* channels = GetChannels()) channels->SetProgress(text, RunProgressPosition);
  }
  AddLog(text, newLine, clWindowText);
}

void TCntTestNSetupForm::BeginVerificationProgress(const QString& caption) {
  if (TAllChannelsZovSc* channels = GetChannels())
    channels->BeginProgress(caption, QStringLiteral("Идет процесс поверки"), 1);
}

void TCntTestNSetupForm::RunStop(const QString& message, bool box) {
  if (TAllChannelsZovSc* channels = GetChannels()) channels->EndProgress();
  LogError(message, true);
  if (!box) return;
  // Inside a run the box waits for the run's end: the meters are back in telemetry mode and no
  // voltage is on them while it waits.
  if (!RunFrameHeld && RunOmicron && BenchRun != nullptr) BenchRun->EndTestSetUse();
  TellAfterRun(message);
}

void TCntTestNSetupForm::RunVerification() {
  TAllChannelsZovSc* channels = GetChannels();
  TCUManage* bench = ActiveBench();
  if (channels == nullptr || bench == nullptr) return;
  TRunFrame frame(*this, *channels);
  if (!frame.OpenLog()) return;
  try {
    RunVerificationPhases(*channels, *bench);
  } catch (...) {
    // The fault goes into the run's log while it is open, the run ends as every run does and tells
    // what it has to, and the handler's box shows the fault once.
    LogError(QStringLiteral("Поверка прервана ошибкой: ") + ExceptionMessage(std::current_exception()), false);
    frame.End();
    ShowAfterRunBox();
    throw;
  }
  frame.End();
  ShowAfterRunBox();
}

void TCntTestNSetupForm::RunVerificationPhases(TAllChannelsZovSc& channelList, TCUManage& benchDevice) {
  TAllChannelsZovSc* channels = &channelList;
  TCUManage* bench = &benchDevice;
  CancelRequested = false;
  RelaySwitched = false;
  FirstMeterHalf = true;
  VoltageOverloadSince = 0;
  CurrentOverloadSince = 0;
  AuxDcOverloadSince = 0;
  RunErrorText.clear();
  RunHighVoltage = false;
  BenchTestRun = false;
  MetersInVerificationMode = false;
  RunStepText.clear();
  RunProgressPosition = 0;
  RunOmicron = BenchAs<TOmikron>(bench) != nullptr;
  RunCU7009 = BenchAs<TCU7009>(bench) != nullptr;

  const int count = static_cast<int>(bench->BoundMeters.size());
  if (RunOmicron) ErrorPanelOmikron->show();
  // The run state has room for twelve meters, whatever the bench.
  if (count > MaxMeters) return RunStop(QStringLiteral("Слишком много счетчиков(Больше 12).\n"));

  const auto fresh = [count](auto& list) { list.assign(count, {}); };
  fresh(MeterConstants);
  fresh(MeterPowerReadings);
  fresh(MeterApparentPowerReadings);
  fresh(MeterVoltageReadings);
  fresh(MeterCurrentReadings);
  fresh(MeterFrequencyReadings);
  fresh(MeterTotalPowerReadings);
  fresh(MeterReadingsValid);
  fresh(ClockTestResults);
  ResetOmicronResults(count);
  MeterCaptions = {};
  // The protocol shows what the meter objects hold: results of an earlier run must not pass for
  // this run's.
  for (int i = 0; i < count; ++i)
    if (TSchZovSc* meter = GetBoundMeter(static_cast<unsigned>(i))) meter->ClearVerificationResults();

  if (RunOmicron) {
    ProgressMaximum = 0;
    ProgressText = QStringLiteral("Идет процесс поверки, пожалуйста, ожидайте!");
    RunStepText = ProgressText;
    channels->BeginProgress(verification::RunCaption, ProgressText, 600000);
  } else {
    RunProgressMaximum = TestCheckListBox->count() + 9 * count + 11;
    RunStepText = QStringLiteral("Начало процедуры поверки");
    channels->BeginProgress(verification::RunCaption, RunStepText, RunProgressMaximum);
  }
  AddLog(RunStepText, false, clWindowText);

  if (NoBenchFlag) {
    RunProgressPosition += 3;
  } else if (!verification::PrepareBench(*this, *channels)) {
    return;
  }

  if (!IdentifyBoundMeters()) return;
  if (UserLevelComboBox->currentIndex() == SystemLevel && !CheckRegistersBeforeTests()) return;

  TSchZovSc* first = GetBoundMeter(0);
  if (first != nullptr && first->DevInfo.GetFamily() != 0) {
    for (int i = 0; i < count; ++i) {
      // The clock panel talks through the current channel: each meter's own, wherever it is bound from.
      verification::MakeMeterCurrent(*channels, GetBoundMeter(static_cast<unsigned>(i)));
      CallSetTimeInPoverka(this);
    }
    if (!SetBoundMetersTime(RunOmicron, false))
      return RunStop(QStringLiteral("Не удалость установить время на счетчики"), false);
  } else {
    AddLog(QStringLiteral("Для счетчиков Жув-Q48 время в начале поверки не устанавливается."), false, clWindowText);
    VerificationStartTime = Now();
  }

  RunStep(QStringLiteral("Установка режима поверки счетчиков..."));
  if (!EnterVerificationModeForTests())
    return RunStop(QStringLiteral("Не удалось установит режим поверки на счетчиках."));

  // ---- The test loop ----------------------------------------------------------------------------
  const auto itemChecked = [this](int item) {
    const QListWidgetItem* it = TestCheckListBox->item(item);
    return it != nullptr && it->checkState() == Qt::Checked;
  };
  const bool omicronClock = RunOmicron && itemChecked(OmicronClockItem);
  const int items = std::min(TestCheckListBox->count(), 32);
  for (int kind = 0; kind < items; ++kind) {
    if (((TestMask >> kind) & 1u) == 0) continue;
    if (RunOmicron)
      BenchTestRun = false;
    else if (kind != ClockKind && kind != DefaultsKind)
      BenchTestRun = true;
    if (BenchTestRun && !NoBenchFlag) {
      RunStep(ResetStep);
      ResetBenchWithRetry(TFirstReset::Soft);
      if (kind == ClockKind || kind == DefaultsKind) {
        RunStep(NominalStep);
        if (!SetNominalOnAllPhases(RunHighVoltage)) LogError(NominalFailure, true);
      }
    }

    bool result = false;
    if (RunOmicron) {
      if (!VerificationCalls.RunOmicronVerification()) {
        channels->EndProgress();
        AddLog(RunStepText, false, clWindowText);
        return;
      }
      RtcTestRun = omicronClock;
      if (RtcTestRun) {
        RunStep(ClockStep);
        VerificationCalls.RunClockTest(true, 0, 1);
        VerificationCalls.CloseFrequencyCounter();
      }
      if (OmicronTestMask.size() > OmicronDefaultsItem && OmicronTestMask[OmicronDefaultsItem] != QLatin1Char('0')) {
        AddLog(DefaultsStep, true, clWindowText);
        WriteDefaultParameters();
        AddLog(DefaultsDone, false, clWindowText);
      }
      result = false;  // the test set ran all its tests at the first checked item
    } else if (kind == ClockKind) {
      RunStep(ClockStep);
      result = VerificationCalls.RunClockTest(false, 0, 1);
    } else if (kind == DefaultsKind) {
      RunStep(DefaultsStep, true);
      if (BenchTestRun) {
        RunStep(QStringLiteral("Ожидаем 30 сек для включение модуля GSM..."), true);
        bench->Delay(GsmStartMs);
      }
      result = WriteDefaultParameters();
      channels->BeginProgress(verification::RunCaption, DefaultsDone, RunProgressMaximum);
      channels->SetProgress(DefaultsDone, RunProgressPosition);
      AddLog(DefaultsDone, false, clWindowText);
    } else {
      result = RunCU7009 ? VerificationCalls.RunCU7009Test(kind) : VerificationCalls.RunTestCU6804(kind);
    }
    if (!result) break;
  }

  // ---- Closing of bench and meters ----------------------------------------------------------------
  if (!NoBenchFlag && BenchTestRun) {
    RunStep(ResetStep);
    ResetBenchWithRetry(TFirstReset::Full);
    RunStep(NominalStep);
    if (!SetNominalOnAllPhases(RunHighVoltage)) LogError(NominalFailure, true);
  } else {
    RunProgressPosition += 3;
  }
  RunStep(QStringLiteral("Снятие режима поверки на счетчиках..."));
  if (!ReturnMetersToTelemetryMode())
    LogError(QStringLiteral("Не удалось cнять режим поверки на счетчиках!"), true);
  else if (UserLevelComboBox->currentIndex() == SystemLevel && !ReadRegistersAfterTests())
    return;
  if (!NoBenchFlag) {
    RunStep(ResetStep);
    ResetBenchWithRetry(TFirstReset::Soft);
  } else {
    RunProgressPosition += 2;
  }

  verification::EndRun(*this, *channels);
}
