#include "CatalogueTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "driver/DeviceCatalogueFile.h"
#include "platform/IniFile.h"

namespace catalogue_test {

QString ShippedFileName() {
  return QStringLiteral(ZOV_TEST_DATA "/../../data/device_catalogue.ini");
}

QByteArray ShippedBytes() {
  QFile file(ShippedFileName());
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << ShippedFileName().toStdString();
    return {};
  }
  return file.readAll();
}

TCatalogueIdentifiers SmallTestIdentifiers() {
  TCatalogueIdentifiers ids;
  ids.Q48SeriesPrefix = QStringLiteral("ТСТ-А.");
  ids.Q64SeriesPrefix = QStringLiteral("ТСТ-В.");
  ids.Q92SeriesName = QStringLiteral("ТСТ-Г");
  for (int row = 0; row < MeterTypesQ48Count; ++row) {
    const bool v220 = row <= 11 || (row >= 24 && row <= 27);
    const bool class05 = (row >= 5 && row <= 11) || (row >= 17 && row <= 23) || row == 26 || row == 27 ||
                         row == 30 || row == 31;
    ids.Q48Designations[static_cast<std::size_t>(row)] =
        QStringLiteral("%1%2-%3-т%4")
            .arg(ids.Q48SeriesPrefix, class05 ? "05" : "02", v220 ? "D" : "N")
            .arg(row);
  }
  for (int row = 0; row < MeterTypesQ56Count; ++row)
    ids.Q56Designations[static_cast<std::size_t>(row)] = QStringLiteral("ТСТ-Б-%1").arg(row);
  for (int row = 0; row < MeterTypesQ64Count; ++row)
    ids.Q64Designations[static_cast<std::size_t>(row)] = QStringLiteral("ТСТ-В:%1").arg(row);
  for (int row = 0; row < ImplementationsQ92Count; ++row) {
    ids.ExecutionCodes[static_cast<std::size_t>(row)] =
        QStringLiteral("1000%1").arg(row, 2, 10, QLatin1Char('0'));
    ids.ExecutionDesignations[static_cast<std::size_t>(row)] = QStringLiteral("ТСТ-ИСП-%1").arg(row);
  }
  for (int row = 0; row < Family2FixedCount; ++row)
    ids.Family2Designations[static_cast<std::size_t>(row)] = {
        QStringLiteral("2000%1").arg(row, 2, 10, QLatin1Char('0')), QStringLiteral("ТСТ-У%1").arg(row)};
  ids.DefaultPasswordTexts = {QStringLiteral("12345678"), QStringLiteral("87654321")};
  return ids;
}

QByteArray CatalogueBytes(const TCatalogueIdentifiers& ids) {
  TMemIniFile ini{QString()};
  ini.WriteString("Series", "Q48Prefix", ids.Q48SeriesPrefix);
  ini.WriteString("Series", "Q64Prefix", ids.Q64SeriesPrefix);
  ini.WriteString("Series", "Q92Name", ids.Q92SeriesName);
  for (std::size_t i = 0; i < ids.Q48Designations.size(); ++i)
    ini.WriteString("MeterTypesQ48", QString::number(i), ids.Q48Designations[i]);
  for (std::size_t i = 0; i < ids.Q56Designations.size(); ++i)
    ini.WriteString("MeterTypesQ56", QString::number(i), ids.Q56Designations[i]);
  for (std::size_t i = 0; i < ids.Q64Designations.size(); ++i)
    ini.WriteString("MeterTypesQ64", QString::number(i), ids.Q64Designations[i]);
  for (std::size_t i = 0; i < ids.ExecutionCodes.size(); ++i) {
    ini.WriteString("ImplementationsQ92", QStringLiteral("Code%1").arg(i), ids.ExecutionCodes[i]);
    ini.WriteString("ImplementationsQ92", QStringLiteral("Designation%1").arg(i),
                    ids.ExecutionDesignations[i]);
  }
  for (std::size_t i = 0; i < ids.Family2Designations.size(); ++i) {
    ini.WriteString("Family2Designations", QStringLiteral("Code%1").arg(i), ids.Family2Designations[i].Code);
    ini.WriteString("Family2Designations", QStringLiteral("Designation%1").arg(i),
                    ids.Family2Designations[i].Designation);
  }
  for (std::size_t i = 0; i < ids.DefaultPasswordTexts.size(); ++i)
    ini.WriteString("DefaultPasswordTexts", QString::number(i), ids.DefaultPasswordTexts[i]);
  QByteArray bytes;
  EXPECT_TRUE(ini.SaveToBytes(bytes));
  return bytes;
}

QByteArray EditedBytes(const QByteArray& bytes, const QString& section, const QString& key,
                       const QString& value, bool remove) {
  TMemIniFile ini{QString()};
  ini.LoadFromBytes(bytes);
  if (remove)
    ini.DeleteKey(section, key);
  else
    ini.WriteString(section, key, value);
  QByteArray edited;
  EXPECT_TRUE(ini.SaveToBytes(edited));
  return edited;
}

void PutCatalogueFile(const QByteArray& bytes) {
  const QString name = DeviceCatalogueFileName();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(name).absolutePath()));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TBuiltInCatalogueAfter::~TBuiltInCatalogueAfter() {
  InstallDeviceCatalogue(BuiltInCatalogueIdentifiers());
}

}  // namespace catalogue_test
