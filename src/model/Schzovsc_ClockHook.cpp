// The hook through which the bench verification has the time panel set a meter's clock.

#include "model/Schzovsc_ClockHook.h"

#include <utility>

#include "driver/DriverCatalogueTexts.h"
#include "platform/Prompt.h"

namespace {

// Used on the user-interface thread only, like the panel that registers it.
std::function<void()>& SetTimeRoutine() {
  static std::function<void()> routine;
  return routine;
}

}  // namespace

void RegisterSetTimeInPoverka(std::function<void()> routine) {
  SetTimeRoutine() = std::move(routine);
}

void CallSetTimeInPoverka(void* /*sender*/) {
  // A copy: the routine may replace the registration while it runs.
  const std::function<void()> routine = SetTimeRoutine();
  if (!routine) {
    Prompt().Warn(
        WarningCaption,
        QStringLiteral(
            "Установка времени счетчика перед поверкой пока недоступна: панель времени не подключена."));
    return;
  }
  routine();
}
