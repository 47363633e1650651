#pragma once
// What the main window needs of the memory-card dialog, which lives in a later folder: shown
// modally, it gives the card's root folder and the meters entered, each a serial number with its
// password. The program entry hands the dialog over through THostedPanels.

#include <QString>
#include <cstdint>
#include <vector>

/// One meter of the card: its serial number (unique in the dialog's list) and its password of at
/// most 8 characters, all of them in Windows-1251.
struct TInitMMCInf {
  std::uint32_t SerialNumber = 0;
  QString Password;
};

class TMemoryCardDialog {
 public:
  static constexpr int OkResult = 1;
  static constexpr int CancelResult = 2;

  virtual ~TMemoryCardDialog() = default;
  /// Shows the dialog modally: OkResult or CancelResult.
  virtual int ShowCardDialog() = 0;
  /// The root folder of the chosen card; empty when none was chosen.
  virtual QString CardRoot() const = 0;
  /// The entries in the order they were added.
  virtual std::vector<TInitMMCInf> CardEntries() const = 0;
};
