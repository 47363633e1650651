// A picture of the started window for the screen test. When the environment names a PNG file in
// ZOVCONF_GRAB, the window, once it is on the screen, draws itself, writes the rectangles of its
// tree, panel area and status bar beside that file (the same name with ".rects" added; one line
// per control: name, left, top, width, height in window coordinates; then "peak_rss_kib N", the
// process's largest resident size before the picture was taken), then the picture into the file, and closes. The
// rectangles come first, straight after the drawing, so that their file's time is when the window
// was shown, not when the picture's encoding ended.
// Without the variable nothing of this runs.

#include <QBuffer>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QSaveFile>
#include <QShowEvent>
#include <QStatusBar>
#include <QWindow>
#include <functional>
#include <utility>

#include "platform/PeakResident.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

namespace {

/// Runs `exposed` once, on the event loop's pass after the window is first seen on the screen: at
/// once when it is there already, else after the window system's expose has been handled.
class TExposeWatch final : public QObject {
 public:
  TExposeWatch(QWindow& window, std::function<void()> exposed) : QObject(&window), Exposed(std::move(exposed)) {
    window.installEventFilter(this);
    CheckOnNextPass();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) CheckOnNextPass();
    return QObject::eventFilter(watched, event);
  }

 private:
  void CheckOnNextPass() {
    QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
  }
  void Check() {
    auto* window = static_cast<QWindow*>(parent());
    if (Done || !window->isExposed()) return;
    Done = true;
    window->removeEventFilter(this);
    deleteLater();
    Exposed();
  }

  std::function<void()> Exposed;
  bool Done = false;
};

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
  QWindow* window = windowHandle();
  if (window == nullptr) return;
  GrabStarted = true;
  // The picture is what the user sees: taken once the window system shows the window.
  new TExposeWatch(*window, [this, target] {
    GrabInto(target);
    close();
  });
}

void TMainForm::GrabInto(const QString& path) {
  // The largest size of the shown window's process, before the picture adds its own pixels.
  const QByteArray peak = PeakResidentKib();
  const QPixmap picture = grab();
  QByteArray rects;
  for (QWidget* control :
       {static_cast<QWidget*>(TreeViewMain), MainFramePanel, static_cast<QWidget*>(StatusBar1)}) {
    const QRect r(control->mapTo(this, QPoint(0, 0)), control->size());
    rects += control->objectName().toUtf8() + ' ' + QByteArray::number(r.x()) + ' ' +
             QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' ' +
             QByteArray::number(r.height()) + '\n';
  }
  rects += "peak_rss_kib " + peak + '\n';
  SaveWhole(path + QStringLiteral(".rects"), rects);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.toImage().save(&buffer, "PNG");
  SaveWhole(path, png);
}
