// The ЦУ7009 test procedures and what they share: the duration text of their waiting messages.
#include "bench/CntTestNSetupFrm.h"
#include "platform/DateTime.h"

namespace {

constexpr std::uint32_t MsPerDay = 86400000u;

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
  const std::uint32_t days = ms / MsPerDay;
  // The formatter copies ':' as it is; the Cyrillic half is a label and takes the separator too.
  QString text = FormatDateTime(QStringLiteral("hh:nn:ss чч:мм:сс ("), t);
  text.replace(u':', TimeSeparator());
  text += QString::number(ms) + QStringLiteral(" мсек)");
  if (days != 0) text = QString::number(days) + QStringLiteral(" дней ") + text;
  return text;
}
