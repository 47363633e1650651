#pragma once
// Section "ComPortMap" of the settings file: the COM port numbers that point at another device than
// the default /dev/ttyS(n−1), one key "COM" + number each ("COM3=/dev/ttyUSB0"). Read before the
// channels are built; only the overrides are written back.

struct TSettingsSection;

TSettingsSection ComPortMapSettingsSection();
