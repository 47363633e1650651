#pragma once
// The five phone numbers a meter keeps for its GSM module or for initiative transfer by SMS.

#include <QString>

struct TPhoneBook {
  static constexpr int Count = 5;
  /// Numbers 1..5; the driver's phone-book reads and writes take this array as it is.
  QString Phones[Count];

  /// Two phone books differ when any number differs, compared exactly (letter case counts).
  bool operator==(const TPhoneBook& other) const;
  bool operator!=(const TPhoneBook& other) const { return !(*this == other); }
  /// Empties all five numbers.
  void Clear();
};
