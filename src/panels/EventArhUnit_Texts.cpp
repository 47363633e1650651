// The event-journal panel: what the service queries show and the checks of the by-index entries.

#include <algorithm>

#include "driver/JournalRecords.h"
#include "panels/EventArhUnit.h"
#include "protocol/DeviceCatalogueTables.h"

namespace {

/// The all-states box is shown and emptied right after this entry, so a long answer takes two boxes.
constexpr int FirstBoxLastEntry = 24;

}  // namespace

QString TEventArhForm::StateText(const TCondEventArh& state) {
  return QStringLiteral("Текущий индекс ") + QString::number(state.CurrentIndex) + QStringLiteral("\r\n") +
         QStringLiteral("Число записей ") + QString::number(state.RecordCount) + QStringLiteral("\r\n") +
         QStringLiteral("Состояние текущей записи ") + QString::number(state.State & 1);
}

QStringList TEventArhForm::AllStatesTexts(const std::vector<TCondEventArh>& states) {
  QStringList boxes;
  QString message = QStringLiteral("Число архивов : ") + QString::number(states.size());
  const int shown = std::min<int>(EventJournalCount, static_cast<int>(states.size()));
  for (int j = 0; j < shown; ++j) {
    const TCondEventArh& state = states[static_cast<std::size_t>(j)];
    message += QStringLiteral("\r\n") + EventJournalDescs[static_cast<std::size_t>(j)].Name +
               QStringLiteral("\r\n") + QStringLiteral("  Индекс текущей записи : ") +
               QString::number(state.CurrentIndex) + QStringLiteral(" Число записей : ") +
               QString::number(state.RecordCount) + QStringLiteral(" Состояние самой свежей записи ") +
               QString::number(state.State & 1);
    if (j == FirstBoxLastEntry) {
      boxes << message;
      message.clear();
    }
  }
  boxes << message;
  return boxes;
}

std::uint16_t TEventArhForm::OfferedStartIndex(const TCondEventArh& state) {
  // The journal is a ring of 16-bit indices: a current index that has wrapped past 0 still names the
  // oldest of the last RecordCount records.
  const int start = int{state.CurrentIndex} - int{state.RecordCount} + 1;
  return static_cast<std::uint16_t>(start & 0xFFFF);
}

std::optional<int> TEventArhForm::WholeNumberIn(const QString& text, int minimum, int maximum) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok || value < minimum || value > maximum) return std::nullopt;
  return value;
}
