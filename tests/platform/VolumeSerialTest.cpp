// The volume serial number of a card: from FAT16 and FAT32 images that mkfs.fat made with a chosen
// volume id, from hand-made boot sectors (exFAT, damaged ones), and from a by-uuid folder whose link
// points at the volume's device.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/VolumeSerial.h"

namespace volumeserialtest {

namespace {

/// A 512-byte sector with the 0x55AA mark and the bytes given at their offsets.
QByteArray Sector(std::initializer_list<std::pair<int, QByteArray>> parts) {
  QByteArray sector(512, '\0');
  sector[510] = char(0x55);
  sector[511] = char(0xAA);
  for (const auto& [at, bytes] : parts) sector.replace(at, bytes.size(), bytes);
  return sector;
}

const QByteArray Serial = QByteArray("\x34\x12\xCD\xAB", 4);  // 0xABCD1234, little-endian

TEST(VolumeSerial, BootSectorsOfEachFileSystemAndDamagedOnes) {
  const struct {
    const char* name;
    QByteArray sector;
    bool found;
  } cases[] = {
      {"FAT16", Sector({{22, QByteArray("\x20\x00", 2)}, {38, "\x29"}, {39, Serial}}), true},
      {"FAT32", Sector({{66, "\x29"}, {67, Serial}}), true},
      {"exFAT", Sector({{3, "EXFAT   "}, {100, Serial}}), true},
      {"FAT16 without extended signature", Sector({{22, QByteArray("\x20\x00", 2)}, {39, Serial}}), false},
      {"FAT32 signature at the FAT16 place", Sector({{38, "\x29"}, {39, Serial}}), false},
      {"no 0x55AA mark", Sector({{66, "\x29"}, {67, Serial}}).left(510) + QByteArray(2, '\0'), false},
      {"short", Sector({{66, "\x29"}, {67, Serial}}).left(511), false},
      {"empty", QByteArray(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t serial = 0;
    EXPECT_EQ(VolumeSerialFromBootSector(c.sector, serial), c.found);
    if (c.found) {
      EXPECT_EQ(serial, 0xABCD1234u);
    }
  }
}

TEST(VolumeSerial, UuidTexts) {
  const struct {
    const char* text;
    bool ok;
    std::uint32_t serial;
  } cases[] = {{"ABCD-1234", true, 0xABCD1234u}, {"abcd-00ff", true, 0xABCD00FFu}, {"ABCD1234", false, 0},
               {"ABCD-12345", false, 0},       {"GHIJ-1234", false, 0},         {"", false, 0},
               {"1b2c3d4e-1111-2222-3333-444455556666", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t serial = 0;
    EXPECT_EQ(VolumeSerialFromUuidText(QString::fromLatin1(c.text), serial), c.ok);
    if (c.ok) {
      EXPECT_EQ(serial, c.serial);
    }
  }
}

class TVolumeImages : public ::testing::Test {
 protected:
  /// An image of `kib` KiB made by mkfs.fat with the volume id; empty when mkfs.fat is missing.
  QString MakeImage(const char* fat, int kib, const char* volumeId) {
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (mkfs.isEmpty()) return {};
    const QString image = dir_.filePath(QStringLiteral("fat%1.img").arg(QLatin1String(fat)));
    QProcess process;
    process.start(mkfs, {"-F", QLatin1String(fat), "-i", QLatin1String(volumeId), "-C", image, QString::number(kib)});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return image;
  }
  /// The lookup that finds `device` for every folder and an empty by-uuid folder of its own.
  TVolumeLookup Lookup(const QString& device) {
    TVolumeLookup lookup;
    lookup.ByUuidFolder = dir_.filePath(QStringLiteral("by-uuid"));
    QDir().mkpath(lookup.ByUuidFolder);
    lookup.DeviceOf = [device](const QString&) { return device; };
    return lookup;
  }
  QTemporaryDir dir_;
};

TEST_F(TVolumeImages, TheSerialOfAnUnmountedImageComesFromItsBootSector) {
  const struct {
    const char* fat;
    int kib;
    const char* id;
    std::uint32_t serial;
  } cases[] = {{"16", 16384, "1A2B3C4D", 0x1A2B3C4Du}, {"32", 40000, "CAFEF00D", 0xCAFEF00Du}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fat);
    const QString image = MakeImage(c.fat, c.kib, c.id);
    if (image.isEmpty()) GTEST_SKIP() << "mkfs.fat (dosfstools) is not installed";
    std::uint32_t serial = 0;
    ASSERT_TRUE(VolumeSerialNumber(dir_.path(), serial, Lookup(image)));
    EXPECT_EQ(serial, c.serial);
  }
}

TEST_F(TVolumeImages, ALinkInTheUuidFolderWinsAndNoDeviceFails) {
  const QString device = dir_.filePath(QStringLiteral("device"));
  {
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(512, '\0'));  // no boot sector at all
  }
  TVolumeLookup lookup = Lookup(device);
  std::uint32_t serial = 0;
  EXPECT_FALSE(VolumeSerialNumber(dir_.path(), serial, lookup));
  ASSERT_TRUE(QFile::link(device, lookup.ByUuidFolder + QStringLiteral("/0042-BEEF")));
  ASSERT_TRUE(QFile::link(dir_.filePath(QStringLiteral("other")), lookup.ByUuidFolder + QStringLiteral("/1111-2222")));
  EXPECT_TRUE(VolumeSerialNumber(dir_.path(), serial, lookup));
  EXPECT_EQ(serial, 0x0042BEEFu);

  lookup.DeviceOf = [](const QString&) { return QString(); };
  EXPECT_FALSE(VolumeSerialNumber(dir_.path(), serial, lookup));
}

}  // namespace

}  // namespace volumeserialtest
