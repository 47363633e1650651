#pragma once
// Reading the verification protocol workbook back: each band of results stands under its title in
// column A, with a header row between the title and the first row of values.

#include <gtest/gtest.h>

#include <QString>

#include "support/WorkbookReader.h"

namespace verificationtest {

/// The first row of values of the band titled `title` on the protocol's sheet; a failure of the
/// test, and row 0, when no band has that title.
inline int BandFirstRow(const zovtest::TWorkbookCells& cells, const QString& title) {
  for (int row = 1; row <= cells.MaxRow(0); ++row)
    if (cells.Text(0, QStringLiteral("A%1").arg(row)) == title) return row + 2;
  ADD_FAILURE() << "no band " << title.toStdString();
  return 0;
}

}  // namespace verificationtest
