// The tariff panel's chart in a real window on an X server (Xvfb, the xcb platform): the child case
// shows the chart of a day with tariff 1 to 07:00, tariff 2 to 23:00 and tariff 1 to midnight, grabs
// it into a PNG in the build tree and writes where each block and the legend lie; the parent samples
// the picture: each block's inside has its tariff's colour, and the legend holds all eight colours.
// Skipped where xvfb-run is not installed; the child case runs only when the parent starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "model/AllchannelsKit.h"
#include "model/Schzovsc.h"
#include "panels/Tabletarifunit.h"
#include "panels/TabletarifunitKit.h"
#include "support/TextFit.h"
#include "support/XvfbChild.h"

namespace tabletarifunitwindowtest {

namespace {

const char* const GrabVariable = "ZOV_TARIFF_CHART_GRAB";

class TabletarifunitWindowChild : public modeltest::TChannelListTest {};

TEST_F(TabletarifunitWindowChild, DrawsTheDayAndGrabsIt) {
  const QString target = qEnvironmentVariable(GrabVariable);
  if (target.isEmpty()) GTEST_SKIP() << "runs only as the child of TabletarifunitWindow";
  TTableTarifForm panel;
  panel.SetChannels(&list_);
  list_.AddChannel(Props(5));
  TSchZovSc* meter = list_.AddMeter(1);
  list_.SelectNodeByData(meter);
  meter->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
  TTariffBytes day{};
  for (int slot = 14; slot < 46; ++slot) day[std::size_t(slot)] = 1;
  meter->Tariffs.StoreDaySchedule(1, 0, day, false);
  panel.resize(900, 700);
  panel.show();
  panel.PageControl1->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QChart& chart = *panel.Chart1->chart();
  QAreaSeries* first = nullptr;
  for (QAbstractSeries* s : chart.series())
    if (first == nullptr) first = qobject_cast<QAreaSeries*>(s);
  ASSERT_NE(first, nullptr);
  QCoreApplication::processEvents();  // the chart lays its series out in the next event pass
  const QImage image = panel.Chart1->grab().toImage();
  ASSERT_TRUE(image.save(target, "PNG"));
  QFile places(target + QStringLiteral(".places"));
  ASSERT_TRUE(places.open(QIODevice::WriteOnly));
  // Block middles (minutes of the day, half the band's height) with their tariff.
  const std::pair<int, int> middles[] = {{210, 0}, {900, 1}, {1410, 0}};
  for (const auto& [minute, tariff] : middles) {
    const QPoint at =
        panel.Chart1->mapFromScene(chart.mapToScene(chart.mapToPosition(QPointF(minute, 5), first)));
    places.write(QStringLiteral("%1 %2 %3\n").arg(at.x()).arg(at.y()).arg(tariff).toUtf8());
  }
  const QRect legend =
      panel.Chart1->mapFromScene(chart.mapToScene(chart.legend()->geometry())).boundingRect();
  places.write(QStringLiteral("%1 %2 %3 %4\n")
                   .arg(legend.x())
                   .arg(legend.y())
                   .arg(legend.width())
                   .arg(legend.height())
                   .toUtf8());
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
         std::abs(a.blue() - b.blue()) < 24;
}

TEST(TabletarifunitWindow, TheChartShowsEachBlockAndTheLegendInTheTariffColours) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  const QString png = QDir(shots).filePath(QStringLiteral("TableTarifChart.png"));
  QFile::remove(png);
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("TabletarifunitWindowChild.*"), QString::fromLatin1(GrabVariable), png);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

  const QImage image(png);
  ASSERT_FALSE(image.isNull()) << child.output.toStdString();
  QFile places(png + QStringLiteral(".places"));
  ASSERT_TRUE(places.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = places.readAll().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 4);
  for (int i = 0; i < 3; ++i) {
    const QList<QByteArray> f = lines[i].split(' ');
    const QColor seen = image.pixelColor(f[0].toInt(), f[1].toInt());
    EXPECT_TRUE(Near(seen, TariffColors[std::size_t(f[2].toInt())])) << i << " " << seen.name().toStdString();
  }
  const QList<QByteArray> f = lines[3].split(' ');
  const QRect legend =
      QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()).intersected(image.rect());
  ASSERT_FALSE(legend.isEmpty());
  for (std::size_t tariff = 0; tariff < TariffColors.size(); ++tariff) {
    bool found = false;
    for (int y = legend.top(); y <= legend.bottom() && !found; ++y)
      for (int x = legend.left(); x <= legend.right() && !found; ++x)
        found = Near(image.pixelColor(x, y), TariffColors[tariff]);
    EXPECT_TRUE(found) << "tariff " << tariff + 1;
  }
}

// At the main window's size, after a read of the meter's schedules, each cell shows its time and
// tariff whole ("00:00 тариф 1", on the first day and on one with tariff 8), nothing is cut or lies
// over another control, and the user can drag the columns wider by their heads.
class TabletarifunitFit : public tarifftest::TTariffLine {};

TEST_F(TabletarifunitFit, ARereadScheduleShowsEveryCellWholeAndTheColumnsResize) {
  using tarifftest::Day;
  MeterDay(1, 0, Day({{0, 1}, {14, 2}, {46, 1}}));
  MeterDay(1, 1, Day({{0, 8}, {20, 4}}));
  panel_.resize(zovtest::PanelAreaAt1280x1024);
  panel_.GetMonTarifButton->click();
  ASSERT_TRUE(prompt_.Records().empty());
  for (const int dayType : {0, 1}) {
    ShowDay(1, dayType);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Cell(0).startsWith(QStringLiteral("00:00 тариф "))) << Cell(0).toStdString();
    EXPECT_THAT(zovtest::CutTexts(panel_), testing::IsEmpty()) << "day type " << dayType;
  }
  const QHeaderView& heads = *panel_.TarifStringGrid->horizontalHeader();
  EXPECT_TRUE(heads.isVisible());
  for (int column = 0; column < panel_.TarifStringGrid->columnCount(); ++column)
    EXPECT_EQ(heads.sectionResizeMode(column), QHeaderView::Interactive) << column;
}

}  // namespace

}  // namespace tabletarifunitwindowtest
