#include "driver/AdeRegisters.h"

#include "driver/DriverCatalogueTexts.h"

void AdeRegisterName(int number, QString& text) {
  // Codes come from files too: anything below the first register has no name (and no row to compute).
  if (number < 1) {
    text.clear();
    return;
  }
  const int row = number <= 72 ? number - 1 : number - 54;
  text = row < 0 || row >= static_cast<int>(AdeRegisterNames.size()) ? QString()
                                                                       : AdeRegisterNames[std::size_t(row)];
}

QString AdeRegisterName(int number) {
  QString text;
  AdeRegisterName(number, text);
  return text;
}

bool IsAdeLsbRegister(int number) { return number >= 129 && number <= 140; }
