#include "driver/PhoneNumber.h"

const QString TextUnsafePhoneNumber = QStringLiteral("Недопустимый символ в номере телефона");

bool IsSafePhoneNumber(const QString& number) {
  static constexpr char16_t kAllowed[] = u"+*#,;!@WPTwpt -()";
  for (const QChar c : number) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') continue;
    bool found = false;
    for (const char16_t a : kAllowed) found = found || (a != 0 && a == u);
    if (!found) return false;
  }
  return true;
}
