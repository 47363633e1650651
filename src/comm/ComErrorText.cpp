#include "comm/ComErrorText.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

namespace {

// One text per bit 0..15; the bits without a flag have an empty text.
const QString& bitText(int bit) {
  static const QString texts[16] = {
      QStringLiteral("CE_RXOVER( Receive Queue overflow)"),
      QStringLiteral("CE_OVERRUN( Receive Overrun Error)"),
      QStringLiteral("CE_RXPARITY( Receive Parity Error)"),
      QStringLiteral("CE_FRAME( Receive Framing error)"),
      QStringLiteral("CE_BREAK( Break Detected)"),
      QString(),
      QString(),
      QString(),
      QStringLiteral("CE_TXFULL( TX Queue is full)"),
      QStringLiteral("CE_PTO( LPTx Timeout)"),
      QStringLiteral("CE_IOE( LPTx I/O Error)"),
      QStringLiteral("CE_DNS( LPTx Device not selected)"),
      QStringLiteral("CE_OOP( LPTx Out-Of-Paper)"),
      QString(),
      QString(),
      QStringLiteral("CE_MODE( Requested mode unsupported)"),
  };
  return texts[bit];
}

}  // namespace

QString ComErrorText(std::uint32_t code, const QString& context) {
  const QString hex = QString::number(code, 16).toUpper().rightJustified(8, QLatin1Char('0'));
  const QString text = QStringLiteral("Ошибка 0x") + hex + QLatin1Char(' ') + context + QStringLiteral(": ") +
                       QString::fromStdString(std::system_category().message(int(code)));
  // A real pause, not the injectable clock's: it throttles a failing thread and is no time rule.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return text;
}

QString LastComErrorText(const QString& context) {
  const int code = errno;
  return ComErrorText(std::uint32_t(code), context);
}

QString CommErrorBitsText(std::uint32_t errors) {
  if (errors == 0) return QString();
  QString text = QStringLiteral("Ошибки при обмене: ");
  for (int bit = 0; bit < 16; ++bit)
    if (errors & (1u << bit)) text += bitText(bit) + QStringLiteral(", ");
  text.chop(2);
  return text;
}
