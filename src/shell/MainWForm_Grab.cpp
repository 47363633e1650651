// A picture of the started window for the screen test. When the environment names a PNG file in
// ZOVCONF_GRAB, the window, once it is on the screen, draws itself into that file, writes the
// rectangles of its tree, panel area and status bar beside it (the same name with ".rects"
// added; one line per control: name, left, top, width, height in window coordinates) and closes.
// Without the variable nothing of this runs.

#include <QBuffer>
#include <QPixmap>
#include <QSaveFile>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

namespace {

constexpr int GrabPollMs = 50;

bool SaveWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  return file.commit();
}

}  // namespace

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (GrabStarted) return;
  const QString target = qEnvironmentVariable("ZOVCONF_GRAB");
  if (target.isEmpty()) return;
  GrabStarted = true;
  auto* poll = new QTimer(this);
  poll->setInterval(GrabPollMs);
  connect(poll, &QTimer::timeout, this, [this, poll, target] {
    // Wait until the window system shows the window, so that the picture is what the user sees.
    if (windowHandle() == nullptr || !windowHandle()->isExposed()) return;
    poll->stop();
    poll->deleteLater();
    GrabInto(target);
    close();
  });
  poll->start();
}

void TMainForm::GrabInto(const QString& path) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  grab().toImage().save(&buffer, "PNG");
  QByteArray rects;
  for (QWidget* control :
       {static_cast<QWidget*>(TreeViewMain), MainFramePanel, static_cast<QWidget*>(StatusBar1)}) {
    const QRect r(control->mapTo(this, QPoint(0, 0)), control->size());
    rects += control->objectName().toUtf8() + ' ' + QByteArray::number(r.x()) + ' ' +
             QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' ' +
             QByteArray::number(r.height()) + '\n';
  }
  SaveWhole(path, png);
  SaveWhole(path + QStringLiteral(".rects"), rects);
}
