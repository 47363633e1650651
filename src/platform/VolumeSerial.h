#pragma once
// The 32-bit serial number of the volume a folder lies on, as a FAT or exFAT file system carries it:
// the volume id that mkfs writes into the boot sector and that the system shows as "ABCD-1234" in
// /dev/disk/by-uuid. The by-uuid link of the folder's device is asked first (it needs no rights);
// the boot sector is read only when there is no such link and the device can be read.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

/// The serial of a boot sector: FAT12/16 at offset 39, FAT32 at 67 (each behind the extended boot
/// signature 0x29), exFAT at 100; little-endian. False for anything else (too short, no 0x55AA
/// mark, no signature). Takes bytes from outside: reads nothing beyond `sector`.
bool VolumeSerialFromBootSector(const QByteArray& sector, std::uint32_t& serial);

/// "ABCD-1234" (hexadecimal, either case) gives 0xABCD1234; any other text fails.
bool VolumeSerialFromUuidText(const QString& text, std::uint32_t& serial);

/// Where the lookup asks; tests point it at a folder of their own and at an image file.
struct TVolumeLookup {
  /// The folder of by-uuid links.
  QString ByUuidFolder = QStringLiteral("/dev/disk/by-uuid");
  /// The device (or image file) that holds the volume of a folder; empty when none is mounted there.
  std::function<QString(const QString& folder)> DeviceOf;

  /// The system's lookup: the device of the mount that holds the folder (QStorageInfo).
  static TVolumeLookup System();
};

/// The serial of the volume that holds `folder`: from the by-uuid link that points at its device,
/// else from the device's boot sector. False when neither gives one.
bool VolumeSerialNumber(const QString& folder, std::uint32_t& serial,
                        const TVolumeLookup& lookup = TVolumeLookup::System());
