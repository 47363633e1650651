#include "shell/ScrollWindow.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

TScrollWindow::TScrollWindow(QWidget* parent, QSize designedSize) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollArea"));
  ScrollBox->setFrameShape(QFrame::NoFrame);
  // The client follows the viewport when that is larger, and never shrinks below the designed size:
  // a smaller viewport gets scroll bars over the whole designed area.
  ScrollBox->setWidgetResizable(true);
  ClientWidget = new QWidget;
  ClientWidget->setObjectName(QStringLiteral("ScrollClient"));
  ClientWidget->setMinimumSize(designedSize);
  ScrollBox->setWidget(ClientWidget);
  layout->addWidget(ScrollBox);
  resize(designedSize);
}

TScrollWindow::~TScrollWindow() = default;

void TScrollWindow::FormShow(QObject* /*sender*/) {}

void TScrollWindow::SetChannels(TAllChannelsZovSc* channels) {
  Channels = channels;
}

TAllChannelsZovSc* TScrollWindow::GetChannels() const {
  return Channels;
}

QWidget* TScrollWindow::Client() const {
  return ClientWidget;
}

QScrollArea* TScrollWindow::ScrollArea() const {
  return ScrollBox;
}

QSize TScrollWindow::DesignedSize() const {
  return ClientWidget->minimumSize();
}

void TScrollWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events (the window system re-showing a window) are no new show of the form.
  if (!event->spontaneous()) FormShow(this);
}
