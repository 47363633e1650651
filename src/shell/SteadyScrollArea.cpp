#include "shell/SteadyScrollArea.h"

#include <QEvent>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWidget>

TSteadyScrollArea::TSteadyScrollArea(QWidget* parent) : QScrollArea(parent) {}

TSteadyScrollArea::TInputs TSteadyScrollArea::Inputs() const {
  TInputs inputs;
  inputs.area = size();
  inputs.viewport = viewport()->size();
  if (const QWidget* contents = widget()) {
    inputs.contents = contents->size();
    inputs.contentsMinimumHint = contents->minimumSizeHint();
    inputs.contentsHint = contents->sizeHint();
    inputs.contentsMinimum = contents->minimumSize();
    inputs.contentsMaximum = contents->maximumSize();
    inputs.contentsPolicy = contents->sizePolicy();
    if (contents->hasHeightForWidth()) inputs.contentsHeightForWidth = contents->heightForWidth(inputs.viewport.width());
  }
  const QScrollBar* horizontal = horizontalScrollBar();
  const QScrollBar* vertical = verticalScrollBar();
  inputs.horizontalHint = horizontal->sizeHint();
  inputs.verticalHint = vertical->sizeHint();
  inputs.horizontalMaximum = horizontal->maximum();
  inputs.horizontalPage = horizontal->pageStep();
  inputs.verticalMaximum = vertical->maximum();
  inputs.verticalPage = vertical->pageStep();
  return inputs;
}

bool TSteadyScrollArea::event(QEvent* event) {
  if (event->type() != QEvent::LayoutRequest) return QScrollArea::event(event);
  const TInputs now = Inputs();
  // Nothing the placing depends on moved: placing again would only draw the scroll bars anew.
  if (HandledOnce && now == Handled) return QFrame::event(event);
  const bool handled = QScrollArea::event(event);
  Handled = Inputs();
  HandledOnce = true;
  return handled;
}

// A widget is drawn again whenever it gains or loses the focus, for the look of its focus. A click on
// a panel's empty place or on a tab gives this area the focus, and a click on the tree then takes it
// away: drawn again, the area draws everything it holds, though without a frame nothing shows it.
void TSteadyScrollArea::focusInEvent(QFocusEvent* event) {
  if (frameShape() == QFrame::NoFrame) return event->accept();
  QScrollArea::focusInEvent(event);
}

void TSteadyScrollArea::focusOutEvent(QFocusEvent* event) {
  if (frameShape() == QFrame::NoFrame) return event->accept();
  QScrollArea::focusOutEvent(event);
}
