#pragma once
// A scroll area that lays out its scroll bars only when what decides them changed. Qt's scroll area
// answers every layout request of its contents (a row shown or hidden, a label's new text) by placing
// both scroll bars again and raising each over the other, which draws both anew though neither moved
// nor changed its range. Here such a request reaches the scroll area only when the contents' size
// hints, the area's own size or the scroll bars' ranges and sizes differ from when it last handled one.
// Without a frame it shows the focus nowhere, so it is not drawn again when it gains or loses it.

#include <QScrollArea>
#include <QSize>
#include <QSizePolicy>

class QEvent;
class QFocusEvent;

class TSteadyScrollArea final : public QScrollArea {
 public:
  explicit TSteadyScrollArea(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  /// What the placing of the contents and the scroll bars depends on.
  struct TInputs {
    QSize area, viewport, contents, contentsMinimumHint, contentsHint, contentsMinimum, contentsMaximum;
    QSizePolicy contentsPolicy;
    int contentsHeightForWidth = -1;
    QSize horizontalHint, verticalHint;
    int horizontalMaximum = 0, horizontalPage = 0, verticalMaximum = 0, verticalPage = 0;
    bool operator==(const TInputs&) const = default;
  };
  TInputs Inputs() const;

  TInputs Handled;
  bool HandledOnce = false;
};
