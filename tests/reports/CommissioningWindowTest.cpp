// The commissioning protocol and its input form in real windows on an X server (Xvfb, the xcb
// platform): this program runs its child case under xvfb-run, where the preview page with the two
// vector diagrams and the input form's grids tab are drawn and grabbed into PNGs in the build tree.
// The diagrams' areas and the grid's area hold a picture, not one flat colour. Skipped where
// xvfb-run is not installed; the child runs only when the parent starts it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

#include "CommissioningKit.h"
#include "shell/RepVklEditData.h"
#include "platform/ReportPreview.h"
#include "support/XvfbChild.h"

namespace commissioningwindowtest {

namespace {

using commissioningtest::TCommissioningTest;

/// The folder the child writes its pictures to; set by the parent only.
const char* const GrabVariable = "ZOV_COMMISSIONING_GRABS";

QString AreaText(const QRect& area) {
  return QStringLiteral("%1 %2 %3 %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

/// Saves the widget's picture and, beside it, the areas that must not be flat.
void Grab(QWidget& widget, const QString& png, const QList<QRect>& areas) {
  ASSERT_TRUE(widget.grab().toImage().save(png, "PNG"));
  QFile file(png + QStringLiteral(".rect"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QStringList lines;
  for (const QRect& area : areas) lines << AreaText(area);
  file.write(lines.join(QLatin1Char('\n')).toUtf8());
}

class CommissioningWindowChild : public TCommissioningTest {};

TEST_F(CommissioningWindowChild, DrawsTheDiagramPageAndTheGridsTab) {
  const QString folder = qEnvironmentVariable(GrabVariable);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of CommissioningWindow";
  ASSERT_NE(SelectLineMeter(), nullptr);
  form_->BuildCommissioningReport();
  ASSERT_EQ(reports_.Previews, 1);

  // The page that carries the diagrams, in a real preview window.
  TReportPreview preview(reports_.Shown);
  int diagramPage = -1;
  QList<QRectF> diagrams;
  for (int p = 0; p < int(reports_.Shown.Pages.size()); ++p)
    for (const TReportObject& object : reports_.Shown.Pages[std::size_t(p)].Objects)
      if (object.Name == QLatin1String("FazVectorDiagrammaPicture") ||
          object.Name == QLatin1String("PowerVectorDiagrammaPicture")) {
        diagramPage = p;
        diagrams << QRectF(object.Left, object.Top, object.Width, object.Height);
      }
  ASSERT_GE(diagramPage, 0);
  ASSERT_EQ(diagrams.size(), 2);
  preview.resize(900, 900);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  preview.SetPageIndex(diagramPage);
  // The whole page in the window, so that both diagrams are on the screen wherever they stand.
  preview.SetZoom(600.0 / reports_.Shown.Pages[std::size_t(diagramPage)].Height);
  QCoreApplication::processEvents();
  auto* view = preview.findChild<QWidget*>(QStringLiteral("PageView"));
  ASSERT_NE(view, nullptr);
  QList<QRect> areas;
  for (const QRectF& unit : diagrams) {
    const double zoom = preview.Zoom();
    const QRect onView(int(unit.left() * zoom), int(unit.top() * zoom), int(unit.width() * zoom),
                       int(unit.height() * zoom));
    const QRect onPreview(view->mapTo(&preview, onView.topLeft()), onView.size());
    EXPECT_TRUE(preview.rect().intersects(onPreview)) << "a diagram lies outside the window";
    areas << onPreview.intersected(preview.rect());
  }
  Grab(preview, QDir(folder).filePath(QStringLiteral("CommissioningPreview.png")), areas);
  preview.close();

  // The input form on its instruments tab, filled from a record as the action fills it: the grid
  // with its caption row and an instrument.
  TRepVklEditData record;
  record.CntrData[0].Name = QStringLiteral("Прибор");
  record.CntrData[0].Type = QStringLiteral("Ресурс-UF2");
  input_.PutRecord(record);
  input_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&input_));
  for (int tab = 0; tab < input_.PageControl1->count(); ++tab)
    if (input_.PageControl1->widget(tab)->isAncestorOf(input_.DKPStringGrid)) input_.PageControl1->setCurrentIndex(tab);
  QCoreApplication::processEvents();
  ASSERT_TRUE(input_.DKPStringGrid->isVisible()) << "the grid's tab did not come up";
  QAbstractScrollArea& grid = *input_.DKPStringGrid;
  Grab(input_, QDir(folder).filePath(QStringLiteral("CommissioningGrids.png")),
       {QRect(grid.viewport()->mapTo(&input_, QPoint(0, 0)), grid.viewport()->size())});
  input_.close();
}

TEST(CommissioningWindow, ThePreviewAndTheGridsTabDrawInRealWindows) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  const QStringList pictures{QStringLiteral("CommissioningPreview.png"), QStringLiteral("CommissioningGrids.png")};
  for (const QString& name : pictures) QFile::remove(QDir(shots).filePath(name));
  const zovtest::TXvfbChild child = zovtest::RunXvfbChild(QStringLiteral("CommissioningWindowChild.*"),
                                                          QString::fromLatin1(GrabVariable), shots);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
  ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
  for (const QString& name : pictures) {
    SCOPED_TRACE(name.toStdString());
    const QString png = QDir(shots).filePath(name);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    QFile areas(png + QStringLiteral(".rect"));
    ASSERT_TRUE(areas.open(QIODevice::ReadOnly));
    for (const QByteArray& line : areas.readAll().split('\n')) {
      const QList<QByteArray> f = line.split(' ');
      ASSERT_EQ(f.size(), 4);
      const QRect area(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
      ASSERT_FALSE(area.isEmpty()) << line.toStdString();
      EXPECT_GE(zovtest::ColoursIn(image, area, 3), 3) << "an area is blank: " << line.toStdString();
    }
  }
}

}  // namespace

}  // namespace commissioningwindowtest
