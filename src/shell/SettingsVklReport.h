#pragma once
// The section "VklReport" of the settings file: the whole commissioning record, 81 keys, read at
// start-up and written back at every close, also when the commissioning form was never opened.
// The executor, customer and conclusion may span several lines: their further lines are kept under
// the key + "Line2", "Line3", ..., so that nothing the user typed can become a key of its own.

#include "shell/RepVklEditData.h"
#include "shell/SettingsFile.h"

/// The test protocol a missing "TestProtocol" gives.
QString DefaultTestProtocol();
/// The date a missing "IUSData" gives: 17 November 2007.
TDateTime DefaultIUSData();

/// Fills the whole record; a missing key (or a date or flag that does not convert) gives its
/// default, a key present with an empty value the empty text.
void LoadVklReportSection(const TSettingsFile& file, TRepVklEditData& record);
/// Writes every key of the record in the section's order.
void SaveVklReportSection(TSettingsFile& file, const TRepVklEditData& record);

/// The commissioning record as one of the units that keep sections at fixed places of the two
/// passes: it reads at the "VklReport" read step and writes at the "VklReport" write step.
class TVklReportSettingsPart final : public TSettingsPart {
 public:
  explicit TVklReportSettingsPart(TRepVklEditData& record) : Record(record) {}
  void ReadSettings(TSettingsReadStep step, const TSettingsFile& file) override;
  void WriteSettings(TSettingsWriteStep step, TSettingsFile& file) override;

 private:
  TRepVklEditData& Record;
};
