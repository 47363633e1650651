#include "shell/ScrollWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QHideEvent>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Allchannels.h"
#include "platform/HandlerGuard.h"
#include "shell/DialogPlacement.h"
#include "shell/SteadyScrollArea.h"

namespace {

/// The client of a scroll window: never smaller than the designed size, nor than what its layout
/// needs, so that a layout larger than the design scrolls instead of being squeezed.
class TScrollWindowClient final : public QWidget {
 public:
  explicit TScrollWindowClient(QSize designed) : Designed(designed) {}
  QSize minimumSizeHint() const override { return Designed.expandedTo(QWidget::minimumSizeHint()); }
  QSize sizeHint() const override { return minimumSizeHint().expandedTo(QWidget::sizeHint()); }
  /// Contents whose height follows their width (rows that wrap) need their least height at the
  /// width they get, not their preferred one.
  int heightForWidth(int width) const override {
    const int least = layout() != nullptr && layout()->hasHeightForWidth()
                          ? layout()->totalMinimumHeightForWidth(width)
                          : QWidget::minimumSizeHint().height();
    return std::max(Designed.height(), least);
  }

 private:
  QSize Designed;
};

}  // namespace

TScrollWindow::TScrollWindow(QWidget* parent, QSize designedSize) : QWidget(parent), Designed(designedSize) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ScrollBox = new TSteadyScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollArea"));
  ScrollBox->setFrameShape(QFrame::NoFrame);
  // The client follows the viewport when that is larger, and never shrinks below the designed size
  // or its layout's minimum, whichever is larger: a smaller viewport gets scroll bars over it all.
  ScrollBox->setWidgetResizable(true);
  ClientWidget = new TScrollWindowClient(designedSize);
  ClientWidget->setObjectName(QStringLiteral("ScrollClient"));
  ScrollBox->setWidget(ClientWidget);
  layout->addWidget(ScrollBox);
  resize(designedSize);
}

TScrollWindow::~TScrollWindow() = default;

void TScrollWindow::FormShow(QObject* /*sender*/) {}

void TScrollWindow::FormHide(QObject* /*sender*/) {}

void TScrollWindow::CurrentObjectChanged() {
  FormShow(this);
}

void TScrollWindow::SetChannels(TAllChannelsZovSc* channels) {
  Channels = channels;
}

TAllChannelsZovSc* TScrollWindow::GetChannels() const {
  return Channels;
}

bool TScrollWindow::LongRunHolds() const {
  return Channels != nullptr && Channels->Holds.LongRunHolds();
}

QWidget* TScrollWindow::Client() const {
  return ClientWidget;
}

QScrollArea* TScrollWindow::ScrollArea() const {
  return ScrollBox;
}

QSize TScrollWindow::DesignedSize() const {
  return Designed;
}

void TScrollWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events (the window system re-showing a window) are no new show of the form.
  if (event->spontaneous()) return;
  FormShow(this);
  // What the show handler showed, hid or rewrote takes its place before the form is first drawn:
  // left to the layout's own turn it would come after the drawing and have the form drawn twice.
  if (QLayout* layout = ClientWidget->layout()) layout->activate();
  // The show handler may have shown or hidden what decides the size; the window is not on the
  // screen yet.
  if (InModalLoop()) OpenAtContentsSize();
}

void TScrollWindow::OpenAtContentsSize() {
  const int width = ClientWidget->minimumSizeHint().width();
  const int height = ClientWidget->hasHeightForWidth() ? ClientWidget->heightForWidth(width)
                                                       : ClientWidget->minimumSizeHint().height();
  const QSize needs(width, height);
  QSize opening = needs;
  // A smaller screen scrolls: the window keeps within the area the desktop leaves for windows, and
  // where it scrolls one way it makes room for that scroll bar the other way.
  if (const QScreen* desktop = screen()) {
    const QRect frame = frameGeometry();
    const QMargins frameMargins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                                frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    const QSize room = desktop->availableGeometry().size().shrunkBy(frameMargins);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox);
    opening = needs.boundedTo(room);
    if (opening.width() < needs.width()) opening.setHeight(std::min(needs.height() + bar, room.height()));
    if (opening.height() < needs.height()) opening.setWidth(std::min(needs.width() + bar, room.width()));
  }
  resize(opening);
  CentreOnOpener(this);
}

void TScrollWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) FormHide(this);
}

int TScrollWindow::ShowModal() {
  if (InModalLoop()) return mrNone;
  ModalResultValue = mrNone;
  // A form docked into another window cannot be modal on its own; a modal showing makes it a dialog
  // window of its own, which a later docking undoes.
  if (!isWindow() || !(windowFlags() & Qt::Dialog)) setWindowFlags(windowFlags() | Qt::Dialog);
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  ModalLoop = &loop;
  QPointer<TScrollWindow> alive(this);
  show();
  loop.exec(QEventLoop::DialogExec);
  if (alive.isNull()) return mrCancel;
  ModalLoop = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  return ModalResultValue;
}

void TScrollWindow::SetModalResult(int result) {
  if (!InModalLoop() || result == mrNone) return;
  if (result == mrOk) {
    auto query = [this] { return ModalCloseQuery(); };
    if (!RunGuarded(query)) return;
  }
  ModalResultValue = result;
  // Hidden at once, as a closing dialog is; ShowModal returns once the loop has unwound.
  hide();
  ModalLoop->quit();
}

void TScrollWindow::closeEvent(QCloseEvent* event) {
  if (InModalLoop()) {
    ModalResultValue = mrCancel;
    ModalLoop->quit();
  }
  QWidget::closeEvent(event);
}

void TScrollWindow::keyPressEvent(QKeyEvent* event) {
  if (InModalLoop() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (event->key() == Qt::Key_Escape && EscapeCancels) {
      SetModalResult(mrCancel);
      return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible() && button->isEnabled()) {
          button->click();
          return;
        }
      }
    }
  }
  QWidget::keyPressEvent(event);
}
