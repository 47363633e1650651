#include "driver/AdeRegisters.h"

#include "driver/DriverCatalogueTexts.h"

void AdeRegisterName(int number, QString& text) {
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
