// The script commands that read their values from the line — "set(", "nominal(", "accuracy(" and the
// protocol-data and instrument commands — fed arbitrary lines, with no test set behind the form:
// a line ends with one of its results, a line refused or not carried out leaves the output state
// as it was (no command can succeed here), a refused nominal or accuracy line writes nothing, every
// table entry stays finite, and the progress maximum follows the minutes without overflowing.
//
// Input: lines split at '\n' (Windows-1251); the first byte of a line chooses the keyword put in
// front of the rest.
#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "bench/CntTestNSetupFrm.h"
#include "platform/Win1251.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nothing is written below the program folder; the form needs no screen.
  setenv("ZOVCONF_HOME", "/dev/null/zovconf", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_omicron_commands";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return 0;
}

namespace {

const char* const Keywords[] = {"set(",
                                "nominal(",
                                "accuracy(",
                                "set_verification_time(",
                                "idMetodology(",
                                "verificationProcedure(",
                                "numberStateRegister(",
                                "set_q92_verification_time(",
                                "frequency_counter_configuration("};

template <std::size_t N>
bool AllFinite(const std::array<float, N>& table) {
  return std::all_of(table.begin(), table.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TCntTestNSetupForm* form = new TCntTestNSetupForm;  // one form for the run, as in the program
  form->LogsMemo->clear();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& raw : bytes.split('\n')) {
    if (raw.isEmpty()) continue;
    const int choice = static_cast<std::uint8_t>(raw[0]) % int(std::size(Keywords));
    const QString line = QString::fromLatin1(Keywords[choice]) + DecodeWin1251(raw.mid(1));
    const auto outputs =
        std::make_tuple(form->OutVoltage, form->OutVoltageAngle, form->OutCurrent, form->OutCurrentAngle);
    const auto nominal = form->NominalValues;
    const auto limits = form->AccuracyValues.Limits;
    const std::int32_t time = form->AccuracyValues.Time;
    switch (choice) {
      case 0: {
        const int result = form->SetOmicronOutputs(line);
        if (result != 0 && result != -1 && result != -5) std::abort();
        if (outputs !=
            std::make_tuple(form->OutVoltage, form->OutVoltageAngle, form->OutCurrent, form->OutCurrentAngle))
          std::abort();
        break;
      }
      case 1:
      case 2: {
        const int result = choice == 1 ? form->SetNominalValues(line.mid(8)) : form->SetAccuracyLimits(line);
        if (result != 0 && result != -5) std::abort();
        if (result == -5 && (nominal != form->NominalValues || limits != form->AccuracyValues.Limits ||
                             time != form->AccuracyValues.Time))
          std::abort();
        if (!AllFinite(form->NominalValues) || !AllFinite(form->AccuracyValues.Limits)) std::abort();
        break;
      }
      case 3: {
        form->SetVerificationTime(line);
        const std::int64_t expected = std::int64_t{form->VerificationTimeMinutes} * 60000 + 15000;
        if (form->ProgressMaximum != std::clamp<std::int64_t>(expected,
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()))
          std::abort();
        break;
      }
      case 4:
        form->SetMethodologyId(line);
        break;
      case 5:
        form->SetVerificationDocument(line);
        break;
      case 6:
        form->LogInstrumentRegistrationNumber(line);
        break;
      case 7:
        form->SetQ92ClockRelay(line);
        break;
      default:
        form->ParseFrequencyCounterConfig(line, false);
        break;
    }
  }
  return 0;
}
