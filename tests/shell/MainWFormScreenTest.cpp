// The program on a real X server (Xvfb, the xcb platform): started with an empty program folder,
// it draws its main window into a PNG in the build tree; the tree, the panel area and the status
// bar must each show a picture, not one flat colour; beside the picture the program states its
// largest resident size at the drawn window and the time its forms took to create, which the start
// benchmark weighs. Skipped where xvfb-run is not installed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include "support/TestEnvironment.h"
#include "support/XvfbChild.h"
#include "support/XcbEnvironment.h"

namespace mainwformscreentest {

namespace {

/// The program under test: the build names it; otherwise it is where the build puts it beside the tests.
QString ProgramUnderTest() {
#ifdef ZOV_PROGRAM
  return QStringLiteral(ZOV_PROGRAM);
#else
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/zovconf"));
#endif
}

int ColourCount(const QImage& image, const QRect& area) {
  QSet<QRgb> colours;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom() && colours.size() < 2; ++y)
    for (int x = inside.left(); x <= inside.right() && colours.size() < 2; ++x)
      colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

TEST(MainWFormScreen, ProgramUnderXvfbShowsTreePanelAndStatusBar) {
  const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfbRun.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const QString program = ProgramUnderTest();
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is not built";

  zovtest::TFreshHome home;
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  const QString png = QDir(shots).filePath(QStringLiteral("MainForm.png"));
  QFile::remove(png);
  QFile::remove(png + QStringLiteral(".rects"));
  QFile::remove(png + QStringLiteral(".forms"));

  QProcessEnvironment environment = zovtest::XcbEnvironment();
  environment.insert(QStringLiteral("ZOVCONF_HOME"), home.Path());
  environment.insert(QStringLiteral("ZOVCONF_GRAB"), png);
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(xvfbRun, {QStringLiteral("-a"), program});
  ASSERT_TRUE(run.waitForFinished(120000)) << "the program did not end";
  const QByteArray output = run.readAll();
  ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
  ASSERT_EQ(run.exitCode(), 0) << output.toStdString();

  QImage image(png);
  ASSERT_FALSE(image.isNull()) << "no picture at " << png.toStdString() << "\n" << output.toStdString();
  QFile rects(png + QStringLiteral(".rects"));
  ASSERT_TRUE(rects.open(QIODevice::ReadOnly));
  QStringList seen;
  double peakKib = 0;
  for (const QByteArray& line : rects.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() == 2 && fields[0] == "peak_rss_kib") peakKib = fields[1].toDouble();
    if (fields.size() != 5) continue;
    const QString name = QString::fromUtf8(fields[0]);
    const QRect area(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt());
    seen << name;
    EXPECT_FALSE(area.isEmpty()) << name.toStdString();
    EXPECT_GT(ColourCount(image, area), 1) << name.toStdString() << " is one flat colour";
  }
  EXPECT_EQ(seen, (QStringList{QStringLiteral("TreeViewMain"), QStringLiteral("MainFramePanel"),
                               QStringLiteral("StatusBar1")}));
  EXPECT_GT(peakKib, 1024) << "no resident size beside the rectangles";
  QFile forms(png + QStringLiteral(".forms"));
  ASSERT_TRUE(forms.open(QIODevice::ReadOnly)) << "no forms' time beside the picture";
  const QList<QByteArray> formsTime = forms.readAll().trimmed().split(' ');
  ASSERT_EQ(formsTime.size(), 2);
  EXPECT_EQ(formsTime[0], "forms_ms");
  EXPECT_GT(formsTime[1].toDouble(), 0);
}

}  // namespace

}  // namespace mainwformscreentest
