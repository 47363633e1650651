#pragma once
// The address-less query of the channel panel: one meter on the selected channel is read through
// network address 0, which every meter answers, and the meter object that carried the read takes
// the address the meter reports about itself.

#include <cstdint>
#include <vector>

#include "model/Allchannels.h"

class TReportQuerySettings;

/// The selections of the report query dialog after OK, as the meter-data read takes them.
struct TReportQueryRead {
  std::uint32_t tariffMask = 0;
  std::vector<std::uint8_t> journalMask;
  TAllChannelsZovSc::TMeterDataChoice parts;
  TDateTime start = 0;
  TDateTime end = 0;
};

/// What the dialog's last confirmation chose to read.
TReportQueryRead ReportQueryReadOf(TReportQuerySettings& dialog);

/// What the query came to.
enum class TAddressLessOutcome {
  /// Nothing was read: no channel (after the message), the dialog not confirmed, the channel not
  /// opened, no meter object to carry the read.
  NotRun,
  /// The read failed or was cancelled; the meter object has its former address back.
  ReadFailed,
  /// The meter object holds what was read and the reported address.
  Read,
};

/// Runs the query on the selected channel of `channels`. `dialog` is the report query dialog; none counts as
/// Cancel. Every failure is shown by the routine it belongs to.
///
/// Two things differ from a plain reading of the steps, both for safety: the meter object that
/// carries the read (the vehicle) is never deleted, even when it is the one found at the reported
/// address; and a failed read gives the vehicle back its address together with its identity, its
/// password, its access level and the address it reported before.
TAddressLessOutcome RunAddressLessQuery(TAllChannelsZovSc* channels, TReportQuerySettings* dialog);
