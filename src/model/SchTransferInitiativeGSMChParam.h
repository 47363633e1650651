#pragma once
// Initiative (unsolicited) transfer over GSM as the meter last answered it: the five phone numbers
// as texts, the 76-byte block they came in (five 15-character numbers and the enable byte), and
// when it was read.

#include "driver/RelayRecords.h"
#include "model/PhoneBook.h"
#include "platform/Clock.h"

struct TSchTransferInitiativeGSMChParam {
  TPhoneBook PhoneBook;
  TTransferInitiativeGsmBlock Block;
  TDateTime ReadTime = 0;

  bool Enabled() const { return Block.Enabled(); }
};
