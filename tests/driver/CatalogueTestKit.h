#pragma once
// Copies of the device catalogue data file for the catalogue and identity tests: the shipped file,
// a small file of the tests' own with other identifiers, and edits of either.

#include <QByteArray>
#include <QString>

#include "driver/MeterTypes.h"

namespace catalogue_test {

/// The shipped data/device_catalogue.ini of the source tree.
QString ShippedFileName();
QByteArray ShippedBytes();

/// A complete, valid set of identifiers that differs from the shipped one in every text.
TCatalogueIdentifiers SmallTestIdentifiers();

/// The data file bytes (Windows-1251) holding the identifiers.
QByteArray CatalogueBytes(const TCatalogueIdentifiers& ids);

/// The bytes with one value replaced (or added) or, with remove set, the entry left out.
QByteArray EditedBytes(const QByteArray& bytes, const QString& section, const QString& key,
                       const QString& value, bool remove = false);

/// Writes the bytes as data/device_catalogue.ini below the current ZOVCONF_HOME.
void PutCatalogueFile(const QByteArray& bytes);

/// Puts the built-in catalogue back in force when a test ends.
class TBuiltInCatalogueAfter {
 public:
  TBuiltInCatalogueAfter() = default;
  ~TBuiltInCatalogueAfter();
  TBuiltInCatalogueAfter(const TBuiltInCatalogueAfter&) = delete;
  TBuiltInCatalogueAfter& operator=(const TBuiltInCatalogueAfter&) = delete;
};

}  // namespace catalogue_test
