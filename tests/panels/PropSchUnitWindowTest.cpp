// The properties panel of a meter read over the line, in a real window on an X server (Xvfb, the xcb
// platform): this test program runs itself under xvfb-run, where the child case queries the meter
// emulator with "Запросить", first a family-2 meter with four TS inputs, then the same panel on the
// plain family-2 identity with one, and grabs the panel each time into a PNG in the build tree. The
// parent reads the pictures: each TS cell of an input the meter has must hold drawn text, every
// cell past the meter's input count must be blank (nothing left of the four-input meter). Skipped
// where xvfb-run is not installed; the child case runs only when the parent starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "driver/MeterTypes.h"
#include "panels/PanelKit.h"
#include "panels/PropSchUnit.h"
#include "support/TextFit.h"
#include "support/WindowInput.h"
#include "support/XvfbChild.h"

namespace propschunitwindowtest {

namespace {

/// The folder the child writes its pictures to; set by the parent only.
const char* const GrabVariable = "ZOV_PROPERTIES_PANEL_GRABS";

constexpr int GridColumns = 4;

struct TMeterCase {
  const char* picture;  ///< file name without .png
  bool optionCoded;     ///< the prepared option-coded identity, not the emulator's plain one
  int inputs;           ///< TS inputs the identity declares
};

// The four-input meter first: the one-input meter after it must clear the cells it leaves unused.
const TMeterCase Cases[] = {
    {"PropSchForm_TS4", true, 4},
    {"PropSchForm_TS1", false, 1},
};

/// The TS state (parameter 29) the emulated meter reports: inputs 1 and 3 closed.
constexpr std::uint8_t TsMask = 0x05;

/// The state of the input in `column`, as the grid's second row shows it.
QString StateText(int column) { return (TsMask >> column) & 1 ? QStringLiteral("1") : QStringLiteral("0"); }

class PropSchUnitWindowChild : public paneltest::TPanelLine {
 protected:
  /// Saves the panel's picture as `name`.png and, in `name`.png.cells, the area of each TS cell in
  /// it (row by row), one "x y width height" a line.
  void Grab(const QString& name) {
    const QString target = QDir(qEnvironmentVariable(GrabVariable)).filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(panel_.grab().toImage().save(target, "PNG"));
    QFile cells(target + QStringLiteral(".cells"));
    ASSERT_TRUE(cells.open(QIODevice::WriteOnly));
    QTableWidget& grid = *panel_.SostTS_SGrid;
    for (int row = 0; row < grid.rowCount(); ++row)
      for (int column = 0; column < grid.columnCount(); ++column) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        const QRect area(grid.viewport()->mapTo(&panel_, cell.topLeft()), cell.size());
        cells.write(QStringLiteral("%1 %2 %3 %4\n")
                        .arg(area.x())
                        .arg(area.y())
                        .arg(area.width())
                        .arg(area.height())
                        .toUtf8());
      }
  }
  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = panel_.SostTS_SGrid->item(row, column);
    return item == nullptr ? QString() : item->text();
  }

  TPropSchForm panel_;
};

TEST_F(PropSchUnitWindowChild, QueriesEachMeterAndGrabsThePanel) {
  if (qEnvironmentVariable(GrabVariable).isEmpty())
    GTEST_SKIP() << "runs only as the child of PropSchUnitWindow";
  panel_.SetChannels(&list_);
  AddLineChannel();
  list_.AddMeter(modeltest::Meter);
  list_.SelectNodeByData(list_.CurrentChannel->Meters.front().get());
  panel_.resize(panel_.DesignedSize());
  panel_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
  zovemu::TEmuSetupBytes plain;
  emu_.UpdateMeter(modeltest::Meter, [&plain](zovemu::TEmuMeterState& m) { plain = m.setup.params[2]; });
  ASSERT_FALSE(plain.empty());
  for (const TMeterCase& c : Cases) {
    SCOPED_TRACE(c.picture);
    emu_.UpdateMeter(modeltest::Meter, [&c, &plain](zovemu::TEmuMeterState& m) {
      m.setup.params[2] = c.optionCoded ? zovemu::EmuFamilyIdentity(2) : plain;
      m.setup.params[29] = {TsMask};
    });
    panel_.QPropSchButton->click();
    EXPECT_TRUE(prompt_.Records().empty());
    ASSERT_EQ(list_.CurrentMeter->DevInfo.GetTsInputCount(), c.inputs);
    for (int column = 0; column < GridColumns; ++column) {
      const bool input = column < c.inputs;
      EXPECT_EQ(Cell(0, column), input ? QStringLiteral("ТС") + QString::number(column + 1) : QString()) << column;
      EXPECT_EQ(Cell(1, column), input ? StateText(column) : QString()) << column;
      // The caption is drawn whole, not elided to "Т...".
      if (input) {
        EXPECT_EQ(panel_.SostTS_SGrid->textElideMode(), Qt::ElideNone);
        EXPECT_LE(panel_.SostTS_SGrid->fontMetrics().horizontalAdvance(Cell(0, column)),
                  panel_.SostTS_SGrid->columnWidth(column))
            << column;
      }
    }
    // The grid repaints in the event pass that follows the query.
    QCoreApplication::processEvents();
    Grab(QString::fromLatin1(c.picture));
  }
}

TEST(PropSchUnitWindow, TheTsGridShowsTheReadMetersInputsInARealWindow) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  for (const TMeterCase& c : Cases) {
    const QString png = QDir(shots).filePath(QString::fromLatin1(c.picture) + QStringLiteral(".png"));
    QFile::remove(png);
    QFile::remove(png + QStringLiteral(".cells"));
  }

  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("PropSchUnitWindowChild.*"), QString::fromLatin1(GrabVariable), shots);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

  for (const TMeterCase& c : Cases) {
    SCOPED_TRACE(c.picture);
    const QString png = QDir(shots).filePath(QString::fromLatin1(c.picture) + QStringLiteral(".png"));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    QFile cellsFile(png + QStringLiteral(".cells"));
    ASSERT_TRUE(cellsFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = cellsFile.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2 * GridColumns);
    for (int i = 0; i < lines.size(); ++i) {
      const QList<QByteArray> f = lines[i].split(' ');
      ASSERT_EQ(f.size(), 4);
      // A pixel in from the cell's edges: a focus frame or a grid line is not text.
      const QRect area =
          QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()).adjusted(2, 2, -2, -2).intersected(image.rect());
      ASSERT_FALSE(area.isEmpty()) << i;
      const int column = i % GridColumns;
      EXPECT_EQ(zovtest::ColoursIn(image, area) >= 2, column < c.inputs) << "row " << i / GridColumns << ", column " << column;
    }
  }
}

// At the main window's size, a read of a family-2 meter shows every caption and value whole ("Код
// счетчика" from its first letter, the mode suffix included), the columns stand where they stood
// before the read, and "Параметры счетчика" stands level with the first row of buttons: for the
// meter whose code lost half its first letter and for the longest code the catalogue assembles,
// each in work modes 0, 1 and 2.
class PropSchUnitFit : public paneltest::TPanelLine {
 protected:
  PropSchUnitFit() {
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(list_.CurrentChannel->Meters.front().get());
    panel_.resize(zovtest::PanelAreaAt1280x1024);
    panel_.show();
    QCoreApplication::processEvents();
  }
  QPoint At(const char* name) const {
    const auto* widget = panel_.findChild<QWidget*>(QLatin1String(name));
    return widget == nullptr ? QPoint(-1, -1) : widget->mapTo(&panel_, QPoint(0, 0));
  }

  TPropSchForm panel_;
};

/// A family-2 identity assembled from option bits: execution byte (class, lines, heating, TS/TU
/// variant), interfaces and letters.
zovemu::TEmuSetupBytes Identity(std::uint8_t execution, std::uint8_t interfaces, std::uint8_t letters) {
  zovemu::TEmuSetupBytes info = zovemu::EmuFamilyIdentity(2);
  info[22] = execution;
  info[23] = interfaces;
  info[25] = letters;
  return info;
}

TEST_F(PropSchUnitFit, AFamilyTwoReadShowsEveryValueWholeAndMovesNothing) {
  struct Case {
    const char* name;
    zovemu::TEmuSetupBytes identity;
    const char* code;  ///< the code after the series prefix
  };
  const Case identities[] = {
      // Letters Q, T, L; interfaces R (the option-coded bit) and G; variant 4.
      {"the meter whose first letter was cut", Identity(4 << 3, 0x50, 0x38), "02T-AQTL-RG-2TC"},
      {"the longest assembled code", Identity(0x07 | 4 << 3, 0xFE, 0x7F), "05D-EQTLBMN-RRCGEZ-2TC-L-H"},
  };
  const char* const suffixes[] = {"", " (расш.)", " (мод.)"};
  for (const Case& c : identities)
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << c.name << ", work mode " << mode);
      emu_.UpdateMeter(modeltest::Meter, [&c](zovemu::TEmuMeterState& m) { m.setup.params[2] = c.identity; });
      list_.CurrentMeter->WorkMode = mode;
      const QPoint rightColumn = At("Label11");
      const QPoint codeField = At("TextTypeSchLabel");
      zovtest::ClickThroughWindow(*panel_.QPropSchButton);
      ASSERT_TRUE(prompt_.Records().empty());
      ASSERT_EQ(list_.CurrentMeter->DevInfo.GetFamily(), 2);
      QCoreApplication::processEvents();
      EXPECT_EQ(panel_.TextTypeSchLabel->text(),
                Q64SeriesPrefix() + QString::fromUtf8(c.code) + QString::fromUtf8(suffixes[mode]));
      EXPECT_THAT(zovtest::CutTexts(panel_), testing::IsEmpty());
      EXPECT_EQ(At("Label11"), rightColumn);
      EXPECT_EQ(At("TextTypeSchLabel"), codeField);
      EXPECT_EQ(At("ReleaseDateLabel").x(), At("PoverDateLabel").x());
      const QRect parameters(At("SetPrmButton"), panel_.SetPrmButton->size());
      const QRect indicator(At("SetAuotMenuButton"), panel_.SetAuotMenuButton->size());
      EXPECT_EQ(parameters.top(), indicator.top());
      EXPECT_EQ(parameters.height(), indicator.height());
    }
}

}  // namespace

}  // namespace propschunitwindowtest
