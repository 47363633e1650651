#pragma once
// Which device a COM port number stands for. The system names its serial ports by number; on
// Linux a port is a device file. By default COM n is /dev/ttyS(n−1); any number can be pointed at
// another device (a USB adapter, or a pseudo-terminal in tests). The map is process-wide and
// safe to use from any thread; the settings file persists the overrides. Logs and texts keep the
// COM number, never the path.

#include <QString>
#include <cstdint>
#include <map>

/// The device path of COM port number: its override when one is set, else "/dev/ttyS(number−1)".
QString ComPortDevicePath(std::int32_t number);
/// Points COM port number at a device; an empty path drops the override (back to the default).
void SetComPortDevicePath(std::int32_t number, const QString& path);
/// The overrides in force, by COM number.
std::map<std::int32_t, QString> ComPortOverrides();
/// Drops every override.
void ClearComPortOverrides();
