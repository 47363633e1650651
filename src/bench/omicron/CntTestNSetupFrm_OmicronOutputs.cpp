// The script line "set(": the test set's voltage, current and auxiliary outputs. The line is checked
// whole before the first command goes out, so a malformed line never drives an output with a value
// nobody wrote; what was set is kept in the output state that the checks of the meters judge by.
#include <algorithm>
#include <cmath>
#include <limits>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "bench/omicron/OmicronScriptText.h"

namespace {

using omicronscript::IsBlank;
using omicronscript::TrimTrailingBlanks;

const QString SetKeyword = QStringLiteral("set(");

/// The parts of a "set(" line; a line names at most one, right behind "set(".
enum class TSetPart { Aux, Voltage, VoltageHarmonic, AmplifierMode, Current, CurrentHarmonic, Plain };

struct TSetPartDesc {
  TSetPart Part;
  const char* Name;
  /// How many values the part reads (the rest of the line's values are not looked at).
  int Values;
};

const TSetPartDesc SetParts[] = {
    {TSetPart::Aux, "aux:", 1},
    {TSetPart::Voltage, "u:", 9},
    {TSetPart::VoltageHarmonic, "u_harm_f:", 13},
    {TSetPart::AmplifierMode, "i_mode:", 1},
    {TSetPart::Current, "i:", 9},
    {TSetPart::CurrentHarmonic, "i_harm_f:", 13},
};

/// A "set(" line taken apart: its part and its values (missing ones 0), or the reason it is refused.
struct TSetLine {
  TSetPart Part = TSetPart::Plain;
  std::vector<double> Values;
  QString Refusal;
};

/// `count` values (missing ones 0), or the reason one is refused.
QString ReadOutputValues(const QString& text, int count, std::vector<double>& values) {
  std::vector<std::optional<double>> read;
  const QString refusal = omicronscript::ReadValues(text, count, omicronscript::TValueKind::Double, read);
  values.clear();
  for (const std::optional<double>& value : read) values.push_back(value.value_or(0.0));
  return refusal;
}

/// The amplifier number of an "i_mode:" part: none gives 1; otherwise one whole number with n + 8
/// within the int32 range; below 1 it is 1.
QString ReadAmplifier(const QString& text, std::vector<double>& values) {
  values.assign(1, 1.0);
  if (IsBlank(text)) return {};
  double value = 0;
  if (!TryParseNumber(text, value) || !std::isfinite(value))
    return QStringLiteral("номер усилителя \"") + text + QStringLiteral("\" не число");
  constexpr double highest = double(std::numeric_limits<std::int32_t>::max() - 8);
  constexpr double lowest = double(std::numeric_limits<std::int32_t>::min());
  if (value != std::trunc(value) || value < lowest || value > highest)
    return QStringLiteral("номер усилителя \"") + text +
           QStringLiteral("\" не целое число допустимого диапазона");
  values[0] = std::max(value, 1.0);
  return {};
}

TSetLine ParseSetLine(const QString& line) {
  TSetLine parsed;
  if (!line.startsWith(SetKeyword)) {
    parsed.Refusal = QStringLiteral("команда \"set(\" не в начале строки");
    return parsed;
  }
  // A blank after the closing parenthesis is harmless; without the parenthesis the last value would
  // lose its last character.
  const QString trimmed = TrimTrailingBlanks(line);
  if (trimmed.size() <= SetKeyword.size() || !trimmed.endsWith(u')')) {
    parsed.Refusal = QStringLiteral("нет закрывающей скобки в конце строки");
    return parsed;
  }
  const QString body = trimmed.mid(SetKeyword.size(), trimmed.size() - SetKeyword.size() - 1);
  const TSetPartDesc* found = nullptr;
  for (const TSetPartDesc& desc : SetParts) {
    if (!body.contains(QLatin1String(desc.Name))) continue;
    // The positions of the values assume one part; a line with two would drive one output with
    // values written for the other.
    if (found != nullptr) {
      parsed.Refusal = QStringLiteral("больше одной части в команде");
      return parsed;
    }
    found = &desc;
  }
  if (found == nullptr) {
    parsed.Refusal = ReadOutputValues(body, 4, parsed.Values);
    return parsed;
  }
  const QString name = QLatin1String(found->Name);
  if (!body.startsWith(name)) {
    parsed.Refusal = QStringLiteral("часть \"") + name + QStringLiteral("\" не сразу за \"set(\"");
    return parsed;
  }
  parsed.Part = found->Part;
  const QString values = body.mid(name.size());
  parsed.Refusal = parsed.Part == TSetPart::AmplifierMode
                       ? ReadAmplifier(values, parsed.Values)
                       : ReadOutputValues(values, found->Values, parsed.Values);
  return parsed;
}

double LimitFrequency(double f) {
  return std::clamp(f, 42.5, 57.5);
}

}  // namespace

int TCntTestNSetupForm::SetOmicronOutputs(const QString& line) {
  const TSetLine parsed = ParseSetLine(line);
  if (!parsed.Refusal.isEmpty()) return RejectScriptLine(parsed.Refusal, line);
  const std::vector<double>& v = parsed.Values;
  // Phase commands and "out:on" are logged just before they go out; the others are not.
  const auto send = [this](const QString& command, bool logIt) {
    if (logIt) AddLog(command, false, clWindowText);
    return SendOmicronCommand(command);
  };

  // A phase command or "out:on" that did not take leaves outputs that the output state does not
  // describe: the meters would be judged against values never applied, so the run stops.
  const auto failed = [this](const QString& command) {
    LogError(QStringLiteral("Установка не выполнила команду: ") + command, true);
    return -5;
  };

  switch (parsed.Part) {
    case TSetPart::Aux: {
      // The auxiliary DC output alone: the outputs stay as they are, nothing to check.
      return send(QStringLiteral("out:aux:def(") + FormatNumber(v[0], true) + u')', false) ? 0 : -1;
    }
    case TSetPart::Voltage:
    case TSetPart::Current:
    case TSetPart::VoltageHarmonic:
    case TSetPart::CurrentHarmonic: {
      const bool current = parsed.Part == TSetPart::Current || parsed.Part == TSetPart::CurrentHarmonic;
      const bool harmonic =
          parsed.Part == TSetPart::VoltageHarmonic || parsed.Part == TSetPart::CurrentHarmonic;
      const QString output = current ? QStringLiteral("out:i(1:") : QStringLiteral("out:v(1:");
      QString waveform;
      if (harmonic) {
        const double f0 = LimitFrequency(v[9]);
        const double order = v[10] < 2 ? 2 : v[10];
        const double level = v[11] < 0 || v[11] > 60 ? 0 : v[11];
        waveform = QStringLiteral("):wav(sumcorr,") + FormatNumber(f0, true) +
                   (current ? QStringLiteral(",1,") : QStringLiteral(", 1,")) + FormatNumber(order, true) +
                   u',' + FormatNumber(level, true) + u',' + FormatNumber(v[12], true) + u')';
      }
      send(QStringLiteral("inp:buf:clr"), false);
      std::array<double, 3>& amplitude = current ? OutCurrent : OutVoltage;
      std::array<double, 3>& angle = current ? OutCurrentAngle : OutVoltageAngle;
      for (int k = 0; k < 3; ++k) {
        const double a = v[std::size_t(k)];
        const double p = v[std::size_t(k + 3)];
        const double f = LimitFrequency(v[std::size_t(k + 6)]);
        const QString phase = output + QString::number(k + 1);
        const QString command =
            harmonic
                ? phase + waveform + QStringLiteral(";a(") + FormatNumber(a, true) + QStringLiteral(");f(") +
                      FormatNumber(f, true) + QStringLiteral(");p(") + FormatNumber(p, true) + u')'
                : phase + QStringLiteral("):a(") + FormatNumber(a, true) + QStringLiteral(");f(") +
                      FormatNumber(f, true) + QStringLiteral(");p(") + FormatNumber(p, true) +
                      QStringLiteral(");wav(sin)");
        if (!send(command, true)) return failed(command);
        amplitude[std::size_t(k)] = a;
        angle[std::size_t(k)] = p;
      }
      break;
    }
    case TSetPart::AmplifierMode: {
      const auto n = static_cast<std::int32_t>(v[0]);
      const QString routed = QString::number(n + 8);
      send(QStringLiteral("amp:cfg?(") + QString::number(n) + u')', false);
      for (const QString& command :
           {QStringLiteral("amp:route(i(1),clr)"), QStringLiteral("amp:route(i(2),clr)"),
            QStringLiteral("amp:def(2,clr)"), QStringLiteral("amp:route(i(1),") + routed + u')'})
        if (!send(command, false)) return -1;
      send(QStringLiteral("amp:route(i(2),") + routed + u')', false);
      // The amplifier number took the place of the plain form's values: no phase is set.
      send(QStringLiteral("inp:buf:clr"), false);
      break;
    }
    case TSetPart::Plain: {
      const double u = v[0];
      const double i = v[1];
      const double shift = v[2];
      const double phases = std::min(v[3], 3.0);
      static constexpr double VoltageAngles[3] = {0, -120, 120};
      send(QStringLiteral("inp:buf:clr"), false);
      for (int k = 0; k < 3 && k < phases; ++k) {
        const QString phase = QString::number(k + 1);
        const double currentAngle = VoltageAngles[k] + shift;
        const QString voltage = QStringLiteral("out:v(1:") + phase + QStringLiteral("):a(") +
                                FormatNumber(u, true) + QStringLiteral(");f(50);p(") +
                                FormatNumber(VoltageAngles[k], true) + QStringLiteral(");wav(sin)");
        if (!send(voltage, true)) return failed(voltage);
        const QString currentCommand = QStringLiteral("out:i(1:") + phase + QStringLiteral("):a(") +
                                       FormatNumber(i, true) + QStringLiteral(");f(50);p(") +
                                       FormatNumber(currentAngle, true) + QStringLiteral(");wav(sin)");
        if (!send(currentCommand, true)) return failed(currentCommand);
        OutCurrent[std::size_t(k)] = i;
        OutVoltage[std::size_t(k)] = u;
        OutVoltageAngle[std::size_t(k)] = VoltageAngles[k];
        OutCurrentAngle[std::size_t(k)] = currentAngle;
      }
      break;
    }
  }
  const QString on = QStringLiteral("out:on");
  if (!send(on, true)) return failed(on);
  return CheckOmicronStatus() ? 0 : -5;
}
