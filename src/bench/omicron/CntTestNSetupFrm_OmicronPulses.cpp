// The pulse tests of a scripted verification: the meters' pulse outputs are wired to the test set's
// binary inputs, whose counters report a meter's first pulse and the pulse that completes the count in
// the test set's event buffer. The start-current and no-creep tests look only at whether the count was
// completed within the waiting time; the energy test compares the time of the counted pulse periods
// with the time the power put out calls for.
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronCheckKit.h"
#include "bench/omicron/OmicronNumbers.h"
#include "bench/omicron/OmicronResults.h"
#include "model/CUManage.h"
#include "platform/Clock.h"

namespace {

/// "imp" of the expected values: the pulses each meter must give.
constexpr std::size_t PulseCountEntry = 43;
/// "acc_imp" of the limits: the permissible error of the energy test, %.
constexpr std::size_t PulseErrorEntry = 10;
/// Where the test set's 24-bit counters report their zero crossing.
constexpr double CounterWrap = 16777216.0;
/// The start-current and no-creep test without a waiting time of its own.
constexpr std::int32_t DefaultWaitMs = 60000;
/// A deadline lies at most a day ahead, whatever the script's numbers make of it.
constexpr double LongestWaitMs = 86400000.0;
/// The status of the test set is asked again once this much has passed since the last time.
constexpr std::int64_t StatusPeriodMs = 2000;
/// The pause that ends every pass of a polling loop: it lets the window and Cancel work.
constexpr int PassPauseMs = 2;
/// The binary inputs of the test set and its two groups of four binary outputs.
constexpr int BinaryInputs = 10;

/// `fromMs` + `offsetMs`, the offset kept within 0 and a day, so that no number of a script can make a
/// deadline overflow or lie in the past.
std::int64_t DeadlineAfter(std::int64_t fromMs, double offsetMs) {
  const double offset = offsetMs > 0 ? std::min(offsetMs, LongestWaitMs) : 0.0;
  return fromMs + static_cast<std::int64_t>(offset);
}

/// The meters one pulse test serves: local meter k is run index offset + k on binary input k + 1.
struct TServed {
  int Count = 0;
  int Offset = 0;
};

TServed ServedMeters(const TCntTestNSetupForm& form) {
  const int bound = static_cast<int>(omicronchecks::CheckedMeterCount(form));
  // The relay board switches the pulse outputs in two groups of six: one test counts one group.
  if (form.RelaySwitched && bound > 6) return form.FirstMeterHalf ? TServed{6, 0} : TServed{bound - 6, 6};
  return {bound, 0};
}

/// The pulses to count: "imp" truncated, read within the counters' range.
std::int32_t PulseCount(const TCntTestNSetupForm& form) {
  const double n = form.NominalValues[PulseCountEntry];
  if (!(n > 0)) return 0;
  return static_cast<std::int32_t>(std::min(n, CounterWrap));
}

/// One event of the buffer: its fields and the counter (1..c) it is about; none when the line has
/// fewer than five fields or names a counter the test did not set.
struct TEvent {
  QStringList Fields;
  int Counter = 0;
  bool Usable = false;
};

TEvent ReadEvent(const QString& line, int served) {
  TEvent event;
  event.Fields = line.split(u',');
  if (event.Fields.size() < 5) return event;
  event.Counter = AsciiToLong(event.Fields[4]);
  event.Usable = event.Counter >= 1 && event.Counter <= served;
  return event;
}

bool IsFirstPulse(const QString& line) { return line.contains(u"bcount") && !line.contains(u"zcross"); }
bool IsCrossing(const QString& line) { return line.contains(u"bcount") && line.contains(u"zcross"); }

/// How a polling loop ended.
enum class TPollEnd {
  Done,         // the awaited events came, or the deadline passed
  QueryFailed,  // the buffer could not be read
  StatusStop,   // the status check said stop
  Cancelled,    // the operator cancelled during a pause
  BlankReply,   // an empty reply text, where that ends the loop
};

/// Reads the event buffer until `done` holds or the clock reaches `deadline`: each pass one query, the
/// reply to `handle` unless it says "empty", the status check every two seconds after a reply that was
/// not "empty", then the pause. `statusMark` is the time of the last status check.
TPollEnd PollEvents(TCntTestNSetupForm& form, std::int64_t deadline, std::int64_t& statusMark,
                    const std::function<bool()>& done, const std::function<void(const QString&)>& handle,
                    bool blankEnds) {
  TCUManage* bench = form.ActiveBench();
  while (!done() && Clock().SteadyMs() < deadline) {
    QString reply;
    if (!form.SendOmicronCommand(QStringLiteral("inp:buf:get?"), &reply)) {
      form.LogError(QStringLiteral("Не удалось прочитать буфер событий установки: тест прерван"), true);
      return TPollEnd::QueryFailed;
    }
    if (blankEnds && reply.isEmpty()) return TPollEnd::BlankReply;
    if (!reply.contains(u"empty")) {
      handle(reply);
      const std::int64_t now = Clock().SteadyMs();
      if (now - statusMark > StatusPeriodMs) {
        if (!form.CheckOmicronStatus()) return TPollEnd::StatusStop;
        statusMark = Clock().SteadyMs();
      }
    }
    const TCUManage::TWaitEnd paused = bench == nullptr ? TCUManage::TWaitEnd::Cancelled : bench->Pause(PassPauseMs);
    if (paused != TCUManage::TWaitEnd::TimedOut) {
      form.RunCancelled = true;
      form.LogError(TCntTestNSetupForm::EarlyEndLine(paused == TCUManage::TWaitEnd::Cancelled), false);
      return TPollEnd::Cancelled;
    }
  }
  return TPollEnd::Done;
}

}  // namespace

void TCntTestNSetupForm::SetUpBinaryInputs(std::int32_t count) {
  const auto sendLogged = [this](const QString& command) {
    AddLog(command, false, clWindowText);
    return SendOmicronCommand(command);
  };
  if (!sendLogged(QStringLiteral("cb:lock"))) return;
  for (int k = 1; k <= BinaryInputs; ++k) {
    const QString input = QStringLiteral("inp:bin(1:") + QString::number(k);
    if (k > count) {
      if (!sendLogged(input + QStringLiteral(":1):name('Не исп.')"))) return;
    } else if (!sendLogged(input + QStringLiteral("):def(pf)")) ||
               !sendLogged(input + QStringLiteral(":1):name('Общие')"))) {
      return;
    }
  }
  if (SendOmicronCommand(QStringLiteral("cb:free")))
    AddLog(QStringLiteral("cb:free"), false, clWindowText);
}

void TCntTestNSetupForm::SetUpPulseCounters(std::int32_t count, std::int32_t offset, std::int32_t start) {
  const auto sendLogged = [this](const QString& command, QString* reply) {
    AddLog(command, false, clWindowText);
    return SendOmicronCommand(command, reply);
  };
  for (int group = 1; group <= 2; ++group)
    for (int k = 1; k <= 4; ++k)
      sendLogged(QStringLiteral("out:bin(%1:%2):name('Не исп.')").arg(group).arg(k), nullptr);
  SetUpBinaryInputs(count);
  for (const QString& command : {QStringLiteral("inp:bin(1:1):debounce(0.003000)"),
                                QStringLiteral("inp:bin(1:1):deglitch(0.000000)"), QStringLiteral("inp:count:clr")}) {
    SendOmicronCommand(command);
    AddLog(command, false, clWindowText);
  }
  QString reply;
  if (!sendLogged(QStringLiteral("inp:buf:clr"), &reply)) return;
  AddLog(reply, false, clWindowText);
  AddLog(QString::number(count), false, clWindowText);
  for (int k = 0; k < count; ++k) {
    AddLog(QStringLiteral("Счетчик %1: Записываем значения счетчика").arg(offset + k + 1), false, clWindowText);
    if (!sendLogged(QStringLiteral("inp:count:set(bcount(%1), %2, +)").arg(k + 1).arg(start), nullptr)) return;
  }
  if (!sendLogged(QStringLiteral("inp:count:on"), &reply)) return;
  AddLog(reply, false, clWindowText);
}

bool TCntTestNSetupForm::CheckStartOrCreep() {
  const bool startCurrent = CurrentSection == SectionStartAmparage;
  if (!startCurrent && CurrentSection != SectionSamohod) {
    // Only these two sections say what a pulse means; elsewhere there is nothing to judge.
    AddLog(QStringLiteral("Проверка импульсов в этом разделе не выполняется"), false, clWindowText);
    return true;
  }
  const TServed served = ServedMeters(*this);
  const std::int32_t start = static_cast<std::int32_t>(CounterWrap) - PulseCount(*this);
  std::int32_t waitMs = AccuracyValues.Time;
  if (waitMs < 1) {
    AddLog(QStringLiteral("Не указано время для ожидания импульсов. Будет установлено 60000!!!!!"), false,
           clWindowText);
    waitMs = DefaultWaitMs;
  }
  SetUpPulseCounters(served.Count, served.Offset, start);

  const std::int64_t t0 = Clock().SteadyMs();
  const std::int64_t deadline = DeadlineAfter(t0, waitMs);
  std::vector<bool> crossed(std::size_t(served.Count), false);
  std::int64_t statusMark = t0;
  const auto allCrossed = [&crossed] { return std::all_of(crossed.begin(), crossed.end(), [](bool c) { return c; }); };
  const TPollEnd end = PollEvents(
      *this, deadline, statusMark, allCrossed,
      [&](const QString& line) {
        AddLog(line, false, clWindowText);
        const TEvent event = ReadEvent(line, served.Count);
        if (event.Usable && IsCrossing(line)) crossed[std::size_t(event.Counter - 1)] = true;
      },
      false);
  if (end == TPollEnd::StatusStop || end == TPollEnd::Cancelled) return false;
  if (end != TPollEnd::Done) return true;

  AddLog(QStringLiteral("Подведение итогов"), false, clWindowText);
  for (int k = 0; k < served.Count; ++k) {
    AddLog(QStringLiteral("Счетчик %1: Записываем значения счетчика").arg(served.Offset + k), false, clWindowText);
    AddLog(startCurrent ? QStringLiteral("Стартовый ток:") : QStringLiteral("Самоход"), false, clWindowText);
    // A meter must complete its count at the starting current and must not without current.
    const bool passed = startCurrent == crossed[std::size_t(k)];
    if (passed)
      AddLog(QStringLiteral("Тест пройден."), false, clWindowText);
    else
      AddLog(QStringLiteral("Тест не пройден."), false, clRed);
    TestOmikronEnergy record;
    record.Passed = passed;
    const unsigned index = static_cast<unsigned>(served.Offset + k);
    omicronchecks::ListOf(startCurrent ? StartAmparageResults : SamohodResults, index).push_back(record);
  }
  if (omicronchecks::CheckedMeterCount(*this) > 6) FirstMeterHalf = !FirstMeterHalf;
  return true;
}

bool TCntTestNSetupForm::CheckEnergyByPulses(int /*which*/) {
  const TServed served = ServedMeters(*this);
  const std::int32_t pulses = PulseCount(*this);
  const std::int32_t start = static_cast<std::int32_t>(CounterWrap) - 1 - pulses;
  const float expected =
      static_cast<float>(CalcPulsePeriod(MeterConstants.empty() ? 0.0 : MeterConstants[0]) * pulses);
  AddLog(QStringLiteral("Расчетное время: ") + FormatNumber(expected, true), false, clWindowText);
  const double limit = AccuracyValues[PulseErrorEntry];
  const std::int64_t t0 = Clock().SteadyMs();
  std::int64_t deadline = DeadlineAfter(t0, 2000.0 * expected + 5100.0);
  SetUpPulseCounters(served.Count, served.Offset, start);

  const std::size_t c = std::size_t(served.Count);
  std::vector<bool> started(c, false), crossed(c, false);
  std::vector<double> startTime(c, 0.0);
  for (int k = 0; k < served.Count; ++k) PulseTimes[std::size_t(served.Offset + k)] = double(deadline);
  std::int64_t statusMark = t0;
  double latestStart = 0;
  const auto all = [](const std::vector<bool>& flags) {
    return [&flags] { return std::all_of(flags.begin(), flags.end(), [](bool f) { return f; }); };
  };
  const auto crossing = [&](const TEvent& event, double time) {
    PulseTimes[std::size_t(served.Offset + event.Counter - 1)] = time;
    crossed[std::size_t(event.Counter - 1)] = true;
  };

  TPollEnd end = PollEvents(
      *this, deadline, statusMark, all(started),
      [&](const QString& line) {
        const TEvent event = ReadEvent(line, served.Count);
        if (!event.Usable) return;
        if (IsFirstPulse(line)) {
          AddLog(line, false, clWindowText);
          const double time = static_cast<float>(ParseNumber(event.Fields[2]));
          startTime[std::size_t(event.Counter - 1)] = time;
          latestStart = std::max(latestStart, time);
          AddLog(event.Fields[4], false, clWindowText);
          started[std::size_t(event.Counter - 1)] = true;
        } else if (IsCrossing(line)) {
          AddLog(line, false, clWindowText);
          AddLog(event.Fields[2], false, clWindowText);
          const double time = static_cast<float>(ParseNumber(event.Fields[2]));
          AddLog(event.Fields[4], false, clWindowText);
          crossing(event, time);
        }
      },
      false);
  if (end == TPollEnd::StatusStop || end == TPollEnd::Cancelled) return false;
  if (end == TPollEnd::QueryFailed) return true;

  // The first pulses came at different times: the count may end that much later.
  deadline = DeadlineAfter(deadline, latestStart);
  AddLog(QStringLiteral("Начинаем считать импульсы"), false, clWindowText);
  AddLog(QStringLiteral("Максимальное время = "), false, clWindowText);
  AddLog(FormatNumber(latestStart, true), false, clWindowText);
  AddLog(QStringLiteral("Окончание теста = "), false, clWindowText);
  AddLog(QString::number(deadline), false, clWindowText);

  end = PollEvents(
      *this, deadline, statusMark, all(crossed),
      [&](const QString& line) {
        const TEvent event = ReadEvent(line, served.Count);
        if (!event.Usable || !IsCrossing(line)) return;
        AddLog(line, false, clWindowText);
        for (int field = 0; field < 3; ++field) AddLog(event.Fields[field], false, clWindowText);
        const double time = static_cast<float>(ParseNumber(event.Fields[2]));
        AddLog(event.Fields[4], false, clWindowText);
        crossing(event, time);
      },
      true);
  if (end == TPollEnd::StatusStop || end == TPollEnd::Cancelled) return false;
  if (end == TPollEnd::QueryFailed) return true;

  AddLog(QStringLiteral("Подведение итогов"), false, clWindowText);
  const TOmicronOutputLabel label = OmicronOutputLabel(OutVoltage, OutCurrent);
  for (int k = 0; k < served.Count; ++k) {
    const std::size_t p = std::size_t(served.Offset + k);
    double measured = expected;
    if (PulseTimes[p] != 0) {
      PulseTimes[p] -= startTime[std::size_t(k)];
      measured = PulseTimes[p];
    }
    const bool passed = IsWithinRelative(expected, measured, limit);
    const double error = static_cast<float>(RelativeError(expected, measured, limit));
    AddLog(QStringLiteral("Счетчик %1: Записываем значения счетчика").arg(served.Offset + k), false, clWindowText);
    AddLog(QStringLiteral("Время = ") + FormatNumber(measured, true) +
               QStringLiteral("; Расчетное время = ") + FormatNumber(expected, true) +
               QStringLiteral("; макс отклонение = ") + FormatNumber(limit, true),
           false, clWindowText);
    AddLog(QStringLiteral("Погрешность = ") + FormatNumber(error, true), false, clWindowText);
    TestOmikronEnergy record;
    record.U = label.U;
    record.I = label.I;
    record.Phase = label.Phases;
    record.Accuracy = limit;
    record.Error = error;
    record.Passed = passed;
    record.PowerFactor = PowerFactorText(OutCurrentAngle[0], OutVoltageAngle[0], 0);
    if (passed)
      AddLog(QStringLiteral("Тест пройден."), false, clWindowText);
    else
      AddLog(QStringLiteral("Тест не пройден."), false, clRed);
    if (CurrentSection == SectionActivePower)
      omicronchecks::ListOf(ActivePowerResults, unsigned(p)).push_back(record);
    else if (CurrentSection == SectionReactivePower)
      omicronchecks::ListOf(ReactivePowerResults, unsigned(p)).push_back(record);
  }
  if (omicronchecks::CheckedMeterCount(*this) > 6) FirstMeterHalf = !FirstMeterHalf;
  return true;
}

double TCntTestNSetupForm::CalcPulsePeriod(double meterConstant) {
  std::array<double, 3> shift{}, factor{}, power{};
  for (std::size_t phase = 0; phase < 3; ++phase) shift[phase] = OutVoltageAngle[phase] - OutCurrentAngle[phase];
  const auto line = [](const char* name, const std::array<double, 3>& values) {
    return QStringLiteral("%1[0] = %2; %1[1] = %3; %1[2] = %4")
        .arg(QLatin1String(name), FormatNumber(values[0], true), FormatNumber(values[1], true),
             FormatNumber(values[2], true));
  };
  AddLog(line("currAngle", shift), false, clWindowText);
  const bool active = CurrentSection == SectionActivePower;
  constexpr double Radians = 3.14159265358979323846 / 180.0;
  for (std::size_t phase = 0; phase < 3; ++phase)
    factor[phase] = active ? std::cos(shift[phase] * Radians) : std::sin(shift[phase] * Radians);
  AddLog(line(active ? "cos" : "sin", factor), false, clWindowText);
  for (std::size_t phase = 0; phase < 3; ++phase) power[phase] = OutCurrent[phase] * OutVoltage[phase] * factor[phase];
  AddLog(line("P", power), false, clWindowText);
  const double perWattSecond = meterConstant / 3600000.0;
  AddLog(QStringLiteral("k = ") + FormatNumber(perWattSecond, true), false, clWindowText);
  const double frequency = (power[0] + power[1] + power[2]) * perWattSecond;
  AddLog(QStringLiteral("F = ") + FormatNumber(frequency, true), false, clWindowText);
  if (frequency == 0) return 0;
  return std::fabs(1 / frequency);
}
