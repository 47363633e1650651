#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "comm/ComErrorText.h"

namespace comerrortexttest {

namespace {

TEST(ComErrorTextTest, CodeInEightHexDigitsThenContextThenTheSystemsText) {
  const QString system = QString::fromStdString(std::system_category().message(ENOENT));
  EXPECT_EQ(ComErrorText(ENOENT, QStringLiteral("при открытии порта")),
            QStringLiteral("Ошибка 0x00000002 при открытии порта: ") + system);
  EXPECT_TRUE(
      ComErrorText(0xABCDEF12u, QStringLiteral("x")).startsWith(QStringLiteral("Ошибка 0xABCDEF12 x: ")));
}

TEST(ComErrorTextTest, LastComErrorTextTakesErrno) {
  errno = EACCES;
  EXPECT_EQ(LastComErrorText(QStringLiteral("в CloseHandle()")),
            QStringLiteral("Ошибка 0x0000000D в CloseHandle(): ") +
                QString::fromStdString(std::system_category().message(EACCES)));
}

TEST(ComErrorTextTest, ErrorBitsAreListedLowestFirstWithoutATrailingSeparator) {
  struct TCase {
    std::uint32_t bits;
    const char* text;
  };
  const TCase cases[] = {
      {0, ""},
      {CE_RXOVER | CE_FRAME,
       "Ошибки при обмене: CE_RXOVER( Receive Queue overflow), CE_FRAME( Receive Framing error)"},
      {CE_BREAK, "Ошибки при обмене: CE_BREAK( Break Detected)"},
      {CE_OVERRUN | CE_RXPARITY,
       "Ошибки при обмене: CE_OVERRUN( Receive Overrun Error), CE_RXPARITY( Receive Parity Error)"},
      {CE_TXFULL | CE_MODE,
       "Ошибки при обмене: CE_TXFULL( TX Queue is full), CE_MODE( Requested mode unsupported)"},
      {CE_PTO | CE_IOE | CE_DNS | CE_OOP,
       "Ошибки при обмене: CE_PTO( LPTx Timeout), CE_IOE( LPTx I/O Error), CE_DNS( LPTx Device not "
       "selected), "
       "CE_OOP( LPTx Out-Of-Paper)"},
      // Bits above 15 are not reported.
      {CE_FRAME | 0x10000u, "Ошибки при обмене: CE_FRAME( Receive Framing error)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(CommErrorBitsText(c.bits), QString::fromUtf8(c.text)) << c.bits;
}

}  // namespace

}  // namespace comerrortexttest
