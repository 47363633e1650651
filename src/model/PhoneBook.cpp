#include "model/PhoneBook.h"

bool TPhoneBook::operator==(const TPhoneBook& other) const {
  for (int i = 0; i < Count; ++i)
    if (Phones[i].compare(other.Phones[i], Qt::CaseSensitive) != 0) return false;
  return true;
}

void TPhoneBook::Clear() {
  for (QString& phone : Phones) phone.clear();
}
