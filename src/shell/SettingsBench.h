#pragma once
// The test-bench sections of the settings file: "CU6804", "CUManage", "CU" and "CU7009". They keep
// what the user sets on the bench form; at start-up the chosen bench also becomes the channel
// list's current bench device. The loader reads them in three steps and the writer writes them in
// two, at the places the settings file gives them (see SettingsFile.h).

#include "shell/BenchSettingsHolder.h"
#include "shell/SettingsFile.h"

class TAllChannelsZovSc;

/// "CU6804", "CUManage" and "CU", in that order: ports, log switch, bench type, work mode, test
/// mask, bench number and certificate. "CU" "NameID" wins over "CUManage" "TypeCU"; a negative
/// bench type leaves nothing chosen (-1), which is written back as -1. A missing "CU" key leaves
/// the form's value as it is.
void LoadBenchSections(const TSettingsFile& file, TBenchSettingsHolder& bench);
/// The no-bench flag from the chosen bench type (set for type 0).
void LoadNoBenchFlag(TBenchSettingsHolder& bench);
/// "CU7009" ("ComPortCU7006" overrides "CU6804" "ComPort"), then the channel list's current bench
/// device from the chosen bench type. `channels` may be null.
void LoadCU7009Section(const TSettingsFile& file, TBenchSettingsHolder& bench, TAllChannelsZovSc* channels);

/// "CU6804", "CUManage" and "CU7009", in that order. The test mask comes from BuildTestMaskText.
void SaveBenchSections(TSettingsFile& file, TBenchSettingsHolder& bench);
/// "CU".
void SaveCUSection(TSettingsFile& file, const TBenchSettingsHolder& bench);

/// The steps of the two passes that are the bench's; any other step does nothing.
void ReadBenchSettings(TSettingsReadStep step, const TSettingsFile& file, TBenchSettingsHolder& bench,
                       TAllChannelsZovSc* channels);
void WriteBenchSettings(TSettingsWriteStep step, TSettingsFile& file, TBenchSettingsHolder& bench);
