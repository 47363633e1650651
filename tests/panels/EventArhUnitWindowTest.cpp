// The journal panel with records and the monitoring dialog after a run, in real windows on an X
// server (Xvfb, the xcb platform): this test program runs itself under xvfb-run, where the child
// cases draw both and grab them into PNGs in the build tree; the grid's and the chart's areas must
// hold a picture, not one flat colour, and the chart's series the run's points. Skipped where
// xvfb-run is not installed; the child cases run only when the parent starts them.

#include <gtest/gtest.h>

#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "model/AllchannelsLineKit.h"
#include "panels/Analiz.h"
#include "panels/EventArhUnitKit.h"
#include "panels/PanelKit.h"
#include "support/XvfbChild.h"

namespace eventarhunitwindowtest {

namespace {

using namespace eventpanel;

/// The folder the children write their pictures to; set by the parent only.
const char* const GrabVariable = "ZOV_JOURNAL_PANEL_GRABS";

/// Saves the form's picture as `name`.png and the area of `part` in it as `name`.png.rect, with
/// `extra` after the four numbers.
void Grab(QWidget& form, QWidget& part, const QString& name, const QString& extra = {}) {
  const QString target = QDir(qEnvironmentVariable(GrabVariable)).filePath(name + QStringLiteral(".png"));
  ASSERT_TRUE(form.grab().toImage().save(target, "PNG"));
  const QRect area(part.mapTo(&form, QPoint(0, 0)), part.size());
  QFile rect(target + QStringLiteral(".rect"));
  ASSERT_TRUE(rect.open(QIODevice::WriteOnly));
  rect.write(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(area.x())
                 .arg(area.y())
                 .arg(area.width())
                 .arg(area.height())
                 .arg(extra)
                 .toUtf8());
}

class EventArhUnitWindowChild : public modeltest::TChannelListTest {};

TEST_F(EventArhUnitWindowChild, ShowsTheJournalWithRecordsAndGrabsIt) {
  if (qEnvironmentVariable(GrabVariable).isEmpty())
    GTEST_SKIP() << "runs only as the child of EventArhUnitWindow";
  TEventArhForm panel;
  panel.SetChannels(&list_);
  list_.AddChannel(Props(5));
  TSchZovSc* meter = list_.AddMeter(1);
  Identify(*meter, 2);
  for (int k = 0; k < 12; ++k) meter->Journals[TuCommandRow].push_back(TuRecord(k));
  panel.resize(panel.DesignedSize());
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  TEventControls ui(panel);
  ui.Highlight(TuCommandRow);
  ASSERT_EQ(ui.count->text(), QStringLiteral("12"));
  // The labels take their new sizes in the layout pass that follows.
  QCoreApplication::processEvents();
  Grab(panel, *ui.grid, QStringLiteral("EventArhForm"));
}

class EventArhUnitWindowChildLine : public paneltest::TPanelLine {};

TEST_F(EventArhUnitWindowChildLine, RunsTheMonitoringAndGrabsTheChart) {
  if (qEnvironmentVariable(GrabVariable).isEmpty())
    GTEST_SKIP() << "runs only as the child of EventArhUnitWindow";
  AddLineChannel();
  list_.AddMeter(modeltest::Meter);
  list_.SelectNodeByData(list_.CurrentChannel->Meters.front().get());
  Identify(*list_.CurrentMeter, 2);
  const zovemu::TEmuHandler base = emu_.Handler({1, 27, 1});
  emu_.SetHandler({1, 27, 1}, [base, reads = std::make_shared<int>(0)](zovemu::TEmuMeterState& state,
                                                                       const zovemu::TEmuFrame& request) {
    state.reading.current.values[13] = 220 + (++*reads % 4) * 3;
    return base(state, request);
  });
  TFormAnaliz dialog;
  dialog.Channels = &list_;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.CountQCSpinEdit->setValue(10);
  dialog.PauseCSpinEdit->setValue(100);
  dialog.Button1->click();
  ASSERT_EQ(dialog.RunValues().size(), 10u);
  Grab(dialog, *dialog.ChartMain, QStringLiteral("FormAnaliz"), QString::number(dialog.Series1->count()));
}

/// The area of the picture named in its .rect file holds more than one colour; the fifth number.
int CheckPicture(const QString& png) {
  const QImage image(png);
  EXPECT_FALSE(image.isNull()) << png.toStdString();
  QFile rectFile(png + QStringLiteral(".rect"));
  EXPECT_TRUE(rectFile.open(QIODevice::ReadOnly));
  const QList<QByteArray> f = rectFile.readAll().split(' ');
  if (f.size() < 4) {
    ADD_FAILURE() << "no area for " << png.toStdString();
    return -1;
  }
  const QRect area = QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()).intersected(image.rect());
  EXPECT_FALSE(area.isEmpty());
  EXPECT_GE(zovtest::ColoursIn(image, area), 2) << png.toStdString();
  return f.size() > 4 ? f[4].toInt() : -1;
}

TEST(EventArhUnitWindow, TheJournalAndTheMonitoringChartAreDrawnInRealWindows) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  const QString journal = QDir(shots).filePath(QStringLiteral("EventArhForm.png"));
  const QString chart = QDir(shots).filePath(QStringLiteral("FormAnaliz.png"));
  QFile::remove(journal);
  QFile::remove(chart);

  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("EventArhUnitWindowChild*.*"), QString::fromLatin1(GrabVariable), shots);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
  CheckPicture(journal);
  EXPECT_EQ(CheckPicture(chart), 10);
}

}  // namespace

}  // namespace eventarhunitwindowtest
