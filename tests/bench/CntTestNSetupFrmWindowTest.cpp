// The bench form's tab "Работа с установкой" in a real window on an X server (Xvfb, the xcb
// platform): this test program runs itself under xvfb-run, where the child case lights the
// remote panel's phase lamps from the bench emulator, writes a black, a green, a red and a blue
// log line, and grabs the form into a PNG. The parent checks the lamp and the lines by pixel.
// Skipped where xvfb-run is not installed; the child case runs only when the parent starts it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "BenchFormCUKit.h"
#include "bench/BenchLamp.h"
#include "support/XvfbChild.h"

namespace cnttestnsetupfrmwindowtest {

namespace {

const char* const GrabVariable = "ZOV_BENCH_FORM_GRAB";

/// The log lines of the picture: solid blocks, so their inside has exactly the line's colour.
const QString Blocks = QStringLiteral("████████");

class CntTestNSetupFrmWindowChild : public benchformtest::TBenchFormOnCU {};

TEST_F(CntTestNSetupFrmWindowChild, LightsTheLampsWritesTheLinesAndGrabs) {
  const QString target = qEnvironmentVariable(GrabVariable);
  if (target.isEmpty()) GTEST_SKIP() << "runs only as the child of CntTestNSetupFrmWindow";
  ShowWith(1);
  BenchOnLine();
  for (QCheckBox* box : {Form.UAbox, Form.UBbox, Form.UCbox, Form.IAbox, Form.IBbox, Form.ICbox})
    box->setChecked(true);
  Form.BitBtn1->click();
  Settle();
  for (const QColor& color : {TCntTestNSetupForm::clWindowText, TCntTestNSetupForm::clGreen,
                              TCntTestNSetupForm::clRed, TCntTestNSetupForm::clBlue})
    Form.AddLog(Blocks, false, color);

  Form.resize(Form.DesignedSize());
  Form.show();
  Form.PageControl->setCurrentWidget(Form.CUSheet);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  // The grab paints the form itself; what it needs first is what the show and the page switch
  // posted (layouts, the log's document size), not time.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const QImage image = Form.grab().toImage();
  ASSERT_TRUE(image.save(target, "PNG"));

  // Where to look, for the parent: the lamp's centre, then a point inside each line's blocks.
  QStringList points;
  const QPoint lamp = Form.UA_Led->mapTo(&Form, Form.UA_Led->rect().center());
  points << QStringLiteral("%1 %2").arg(lamp.x()).arg(lamp.y());
  for (QTextBlock block = Form.LogsMemo->document()->firstBlock(); block.isValid(); block = block.next()) {
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + block.length() - 4);
    const QRect caret = Form.LogsMemo->cursorRect(cursor);
    const QPoint inside = Form.LogsMemo->viewport()->mapTo(&Form, QPoint(caret.right() + 3, caret.center().y()));
    points << QStringLiteral("%1 %2").arg(inside.x()).arg(inside.y());
  }
  QFile file(target + QStringLiteral(".points"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(points.join(QLatin1Char('\n')).toUtf8());
  Form.hide();
}

TEST(CntTestNSetupFrmWindow, TheLitLampsAndTheFourLineColoursAreDrawn) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  const QString png = QDir(shots).filePath(QStringLiteral("CntTestNSetupForm.png"));
  QFile::remove(png);

  const zovtest::TXvfbChild child = zovtest::RunXvfbChild(QStringLiteral("CntTestNSetupFrmWindowChild.*"),
                                                          QString::fromLatin1(GrabVariable), png);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

  const QImage image(png);
  ASSERT_FALSE(image.isNull()) << child.output.toStdString();
  QFile pointsFile(png + QStringLiteral(".points"));
  ASSERT_TRUE(pointsFile.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = pointsFile.readAll().split('\n');
  ASSERT_EQ(lines.size(), 5);
  const QColor expected[] = {QColor(255, 255, 0), TCntTestNSetupForm::clWindowText, TCntTestNSetupForm::clGreen,
                             TCntTestNSetupForm::clRed, TCntTestNSetupForm::clBlue};
  const char* what[] = {"lit phase lamp", "black line", "green line", "red line", "blue line"};
  for (int i = 0; i < 5; ++i) {
    const QList<QByteArray> xy = lines[i].split(' ');
    ASSERT_EQ(xy.size(), 2);
    const QPoint point(xy[0].toInt(), xy[1].toInt());
    ASSERT_TRUE(image.rect().contains(point)) << what[i];
    EXPECT_EQ(QColor(image.pixel(point)).name().toStdString(), expected[i].name().toStdString()) << what[i];
  }
}

}  // namespace

}  // namespace cnttestnsetupfrmwindowtest
