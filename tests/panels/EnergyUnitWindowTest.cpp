// The energy panel in a real window on an X server (Xvfb, the xcb platform): this test program runs
// itself under xvfb-run, where the child case below shows the panel with a filled period grid and
// grabs it into a PNG in the build tree; the grid's area must hold a picture, not one flat colour.
// Skipped where xvfb-run is not installed; the child case runs only when the parent starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include "model/AllchannelsKit.h"
#include "model/AllchannelsLineKit.h"
#include "panels/EnergyUnitKit.h"
#include "panels/PanelKit.h"
#include "platform/DateTime.h"
#include "support/TextFit.h"
#include "support/XvfbChild.h"

namespace energyunitwindowtest {

namespace {

using namespace energypanel;

/// Where the child writes its picture; set by the parent only.
const char* const GrabVariable = "ZOV_ENERGY_PANEL_GRAB";

class EnergyUnitWindowChild : public modeltest::TChannelListTest {};

TEST_F(EnergyUnitWindowChild, ShowsAFilledGridAndGrabsIt) {
  const QString target = qEnvironmentVariable(GrabVariable);
  if (target.isEmpty()) GTEST_SKIP() << "runs only as the child of EnergyUnitWindow";
  TEnergyForm panel;
  panel.SetChannels(&list_);
  list_.AddChannel(Props(5));
  TSchZovSc* meter = list_.AddMeter(1);
  Identify(*meter, 2);
  for (int period = 0; period < TSchZovSc::EnergyPeriodCount; ++period)
    meter->Energy[8][period] = EnergyRecord(0, 5000u * static_cast<unsigned>(period + 1), 250, 1200, 7);
  meter->EnergyReadTime[8] = EncodeDateTime(2024, 3, 9, 12, 30, 5, 0);
  panel.resize(panel.DesignedSize());
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  auto* grid = Find<QTableWidget>(panel, "IntervalStringGrid");
  ASSERT_EQ(Cell(grid, 1, 1), QStringLiteral("1"));
  QImage image = panel.grab().toImage();
  ASSERT_TRUE(image.save(target, "PNG"));
  // The grid's place in the picture, for the parent.
  const QRect area(grid->mapTo(&panel, QPoint(0, 0)), grid->size());
  QFile rect(target + QStringLiteral(".rect"));
  ASSERT_TRUE(rect.open(QIODevice::WriteOnly));
  rect.write(QStringLiteral("%1 %2 %3 %4")
                 .arg(area.x())
                 .arg(area.y())
                 .arg(area.width())
                 .arg(area.height())
                 .toUtf8());
}

TEST(EnergyUnitWindow, ThePanelWithAFilledGridIsDrawnInARealWindow) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  const QString png = QDir(shots).filePath(QStringLiteral("EnergyForm.png"));
  QFile::remove(png);

  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("EnergyUnitWindowChild.*"), QString::fromLatin1(GrabVariable), png);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

  const QImage image(png);
  ASSERT_FALSE(image.isNull()) << child.output.toStdString();
  QFile rectFile(png + QStringLiteral(".rect"));
  ASSERT_TRUE(rectFile.open(QIODevice::ReadOnly));
  const QList<QByteArray> f = rectFile.readAll().split(' ');
  ASSERT_EQ(f.size(), 4);
  const QRect area = QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()).intersected(image.rect());
  ASSERT_FALSE(area.isEmpty());
  EXPECT_GE(zovtest::ColoursIn(image, area), 2);
}

// At the main window's size, after "Запросить все" from the emulated meter, every tab shows its
// captions, column heads and values whole and no control lies over another.
class EnergyUnitFit : public paneltest::TPanelLine {
 protected:
  EnergyUnitFit() : ui_(panel_) {
    panel_.SetChannels(&list_);
    AddLineChannel();
    TSchZovSc* meter = list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(meter);
    Identify(*meter, 2);
    panel_.resize(zovtest::PanelAreaAt1280x1024);
    panel_.show();
    panel_.CurrentObjectChanged();
  }

  TEnergyForm panel_;
  TEnergyControls ui_;
};

TEST_F(EnergyUnitFit, EveryTabShowsItsTextsWholeAfterAQueryOfAll) {
  ui_.all->setChecked(true);
  ui_.Click("QPeriodButton");
  ASSERT_TRUE(prompt_.Records().empty());
  ASSERT_NE(Cell(ui_.months, 1, 1), QString());
  for (const bool pulses : {false, true}) {
    ui_.pulses->setChecked(pulses);
    for (int tab = 0; tab < ui_.tabs->count(); ++tab) {
      if (!ui_.tabs->isTabVisible(tab)) continue;
      ui_.tabs->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      EXPECT_THAT(zovtest::CutTexts(panel_), testing::IsEmpty())
          << ui_.tabs->tabText(tab).toStdString() << (pulses ? ", in pulses" : "");
    }
  }
}

}  // namespace

}  // namespace energyunitwindowtest
