#include "platform/VolumeSerial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

constexpr int SectorSize = 512;
constexpr int MarkOffset = 510;
constexpr int Fat16SignatureOffset = 38, Fat16SerialOffset = 39;
constexpr int Fat32SignatureOffset = 66, Fat32SerialOffset = 67;
constexpr int ExFatSerialOffset = 100;
constexpr int SectorsPerFat16Offset = 22;
constexpr std::uint8_t ExtendedBootSignature = 0x29;

std::uint8_t Byte(const QByteArray& bytes, int at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

std::uint32_t Le32(const QByteArray& bytes, int at) {
  return std::uint32_t(Byte(bytes, at)) | std::uint32_t(Byte(bytes, at + 1)) << 8 |
         std::uint32_t(Byte(bytes, at + 2)) << 16 | std::uint32_t(Byte(bytes, at + 3)) << 24;
}

}  // namespace

bool VolumeSerialFromBootSector(const QByteArray& sector, std::uint32_t& serial) {
  if (sector.size() < SectorSize) return false;
  if (Byte(sector, MarkOffset) != 0x55 || Byte(sector, MarkOffset + 1) != 0xAA) return false;
  if (sector.mid(3, 8) == QByteArrayLiteral("EXFAT   ")) {
    serial = Le32(sector, ExFatSerialOffset);
    return true;
  }
  // FAT32 keeps its FAT size elsewhere and leaves the 16-bit field zero.
  const bool fat32 = Byte(sector, SectorsPerFat16Offset) == 0 && Byte(sector, SectorsPerFat16Offset + 1) == 0;
  const int signature = fat32 ? Fat32SignatureOffset : Fat16SignatureOffset;
  if (Byte(sector, signature) != ExtendedBootSignature) return false;
  serial = Le32(sector, fat32 ? Fat32SerialOffset : Fat16SerialOffset);
  return true;
}

bool VolumeSerialFromUuidText(const QString& text, std::uint32_t& serial) {
  static const QRegularExpression form(QStringLiteral("^([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})$"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return false;
  serial = (match.captured(1) + match.captured(2)).toUInt(nullptr, 16);
  return true;
}

TVolumeLookup TVolumeLookup::System() {
  TVolumeLookup lookup;
  lookup.DeviceOf = [](const QString& folder) {
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? QString::fromLocal8Bit(storage.device()) : QString();
  };
  return lookup;
}

bool VolumeSerialNumber(const QString& folder, std::uint32_t& serial, const TVolumeLookup& lookup) {
  const QString device = lookup.DeviceOf ? lookup.DeviceOf(folder) : QString();
  if (device.isEmpty()) return false;
  const QString target = QFileInfo(device).canonicalFilePath();
  if (target.isEmpty()) return false;
  const QDir links(lookup.ByUuidFolder);
  for (const QFileInfo& link : links.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    if (link.canonicalFilePath() == target && VolumeSerialFromUuidText(link.fileName(), serial)) return true;
  }
  QFile file(target);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return VolumeSerialFromBootSector(file.read(SectorSize), serial);
}
