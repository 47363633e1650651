#pragma once
// Section "CMEngine" of the settings file: "Library", the absolute path of the test set's engine
// library; empty or absent, the OMICRON bench is unavailable. The key is written back only when
// the file held it.

struct TSettingsSection;

TSettingsSection CmEngineSettingsSection();
