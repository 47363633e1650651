// A picture of the started window for the screen test. When the environment names a PNG file in
// ZOVCONF_GRAB, the window, once it is on the screen, draws itself, writes the rectangles of its
// tree, panel area and status bar beside that file (the same name with ".rects" added; one line
// per control: name, left, top, width, height in window coordinates; then "peak_rss_kib N", the
// process's largest resident size so far), then the picture into the file, and closes. The
// rectangles come first, straight after the drawing, so that their file's time is when the window
// was shown, not when the picture's encoding ended.
// Without the variable nothing of this runs.

#include <QBuffer>
#include <QPixmap>
#include <QSaveFile>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "platform/PeakResident.h"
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
  connect(poll, &QTimer::timeout, this, [this, poll, target] {
    // Wait until the window system shows the window, so that the picture is what the user sees.
    // The first look is on the event loop's next pass: a window system that shows the window at
    // once is not kept waiting a whole poll.
    if (windowHandle() == nullptr || !windowHandle()->isExposed()) {
      poll->setInterval(GrabPollMs);
      return;
    }
    poll->stop();
    poll->deleteLater();
    GrabInto(target);
    close();
  });
  poll->start(0);
}

void TMainForm::GrabInto(const QString& path) {
  const QPixmap picture = grab();
  QByteArray rects;
  for (QWidget* control :
       {static_cast<QWidget*>(TreeViewMain), MainFramePanel, static_cast<QWidget*>(StatusBar1)}) {
    const QRect r(control->mapTo(this, QPoint(0, 0)), control->size());
    rects += control->objectName().toUtf8() + ' ' + QByteArray::number(r.x()) + ' ' +
             QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' ' +
             QByteArray::number(r.height()) + '\n';
  }
  rects += "peak_rss_kib " + PeakResidentKib() + '\n';
  SaveWhole(path + QStringLiteral(".rects"), rects);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.toImage().save(&buffer, "PNG");
  SaveWhole(path, png);
}
