// The ЦУ7009 test dispatcher, and the duration text of the procedures' waiting messages.
#include <QRadioButton>

#include "bench/CU7009.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/verification/CU7009Steps.h"
#include "platform/DateTime.h"

namespace {

/// The character between the hours and the minutes of the long time format; ':' when the format
/// has none.
QChar TimeSeparator() {
  for (const QChar c : LongTimeFormat()) {
    if (c.isLetter() || c.isSpace() || c == u'\'' || c == u'"') continue;
    return c;
  }
  return u':';
}

}  // namespace

QString TCntTestNSetupForm::DurationText(std::uint32_t ms) {
  const TDateTime t = static_cast<double>(ms) / MsPerDay;
  const auto days = static_cast<std::uint32_t>(ms / MsPerDay);
  // The formatter copies ':' as it is; the Cyrillic half is a label and takes the separator too.
  QString text = FormatDateTime(QStringLiteral("hh:nn:ss чч:мм:сс ("), t);
  text.replace(u':', TimeSeparator());
  text += QString::number(ms) + QStringLiteral(" мсек)");
  if (days != 0) text = QString::number(days) + QStringLiteral(" дней ") + text;
  return text;
}

bool TCntTestNSetupForm::RunCU7009Test(int kind) {
  AddLog(QStringLiteral("Поверка на установке ЦУ7009"), false, clWindowText);
  TCU7009* bench = cu7009steps::Bench(*this);
  const TSchZovSc* first = GetBoundMeter(0);
  if (bench == nullptr || first == nullptr) return false;
  const TpovTable& table = LoadTestTable(*first, kind, PSIRadioButton->isChecked());
  if (table.empty()) return false;

  bool done = false;
  if (kind >= 0 && kind <= 3)
    done = RunCU7009StartCurrentTest(table, kind);
  else if (kind >= 4 && kind <= 7)
    done = RunCU7009NoCreepTest(table, kind);
  else if (kind == 8)
    done = RunCU7009CurrentErrorTest(table);
  else if (kind == 9)
    done = RunCU7009VoltageErrorTest(table);
  else if (kind >= 10 && kind <= 13)
    done = RunCU7009EnergyErrorTest(table, kind);
  else if (kind >= 16 && kind <= 19)
    done = RunCU7009PowerErrorTest(table, kind);
  else
    return false;

  // The older source keeps its wattmeter state after the measurement tests: it is brought back to a
  // known state whatever the test gave.
  if ((kind == 8 || kind == 9) && !bench->IsNewSource()) {
    QString error;
    if (!bench->Reset(error) || !bench->DelayOrCancel(5000, error)) return false;
  }
  return done;
}
