#include "shell/Progressunit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/Prompt.h"

TProgressForm* ProgressForm = nullptr;

TProgressOwner* AsProgressOwner(QWidget* control) {
  return reinterpret_cast<TProgressOwner*>(control);
}

QWidget* OwnerWidget(TProgressOwner* owner) {
  return reinterpret_cast<QWidget*>(owner);
}

namespace {

constexpr int FormWidth = 420;
constexpr int FormHeight = 150;
constexpr int LabelHeight = 52;

}  // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ProgressForm"));
  setWindowTitle(QStringLiteral("ProgressForm"));
  setModal(false);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // Drivers and meters write outside texts here: never read them as markup.
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setFixedHeight(LabelHeight);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, BarScale);
  ProgressBar1->setValue(0);
  ProgressBar1->setStyleSheet(
      QStringLiteral("QProgressBar { border: 1px solid palette(mid); text-align: center; }"
                     "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                     " stop:0 #87CEEB, stop:1 palette(highlight)); }"));

  CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  // Keys that would press Cancel (Return, Space, Esc) are for a box up over the run, if any.
  CancelButton->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CancelButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setFixedSize(FormWidth, FormHeight);
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::SetOwnerForm(QWidget* form) {
  OwnerForm = form;
  BusyControl = form;
}

void TProgressForm::FormShow() {
  if (FixedLeft >= 0) move(FixedLeft, y());
  if (FixedTop >= 0) move(x(), FixedTop);
}

void TProgressForm::CancelButtonClick() {
  // A copy: the closure may replace itself (a new run begun from inside the cancel).
  if (const auto handler = OnCancel) handler();
}

void TProgressForm::FormClose() {
  QWidget* owner = RunWindow();
  // Only a window that is up comes back to the front; an owner already hidden (a run at shut-down)
  // stays hidden. It is the run's own window: after a dialog's run the dialog, not the main window
  // beneath it, is the one the user works in.
  if (owner == nullptr || !owner->isVisible()) return;
  owner->raise();
  if (!PromptWindowUp()) owner->activateWindow();
}

QWidget* TProgressForm::RunWindow() const {
  QWidget* control = BusyControl != nullptr ? BusyControl.data() : OwnerForm.data();
  return control != nullptr ? control->window() : nullptr;
}

void TProgressForm::SetCaption(const QString& caption) {
  setWindowTitle(caption);
}

QString TProgressForm::Caption() const {
  return windowTitle();
}

void TProgressForm::SetText(const QString& text) {
  Label1->setText(text);
}

QString TProgressForm::Text() const {
  return Label1->text();
}

void TProgressForm::SetMinimum(double value) {
  BarMinimum = value;
  UpdateBar();
}

void TProgressForm::SetMaximum(double value) {
  BarMaximum = value;
  UpdateBar();
}

void TProgressForm::SetPosition(double value) {
  BarPosition = value;
  UpdateBar();
}

void TProgressForm::UpdateBar() {
  const double share = (BarPosition - BarMinimum) / (BarMaximum - BarMinimum);
  // An empty or reversed range, or a value past either end, shows an empty or a full bar.
  const double shown = BarMaximum > BarMinimum && std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
  ProgressBar1->setValue(static_cast<int>(std::lround(shown * BarScale)));
}

bool TProgressForm::CancelEnabled() const {
  return CancelButton->isEnabled();
}

void TProgressForm::SetCancelEnabled(bool enabled) {
  CancelButton->setEnabled(enabled);
}

void TProgressForm::SetCancelHandler(std::function<void()> handler) {
  OnCancel = std::move(handler);
}

void TProgressForm::SetOwnerControl(TProgressOwner* control) {
  QWidget* widget = OwnerWidget(control);
  BusyControl = widget != nullptr ? widget : OwnerForm.data();
  QWidget* window = BusyControl != nullptr ? BusyControl->window() : nullptr;
  if (window == BusyWindow) return;
  if (BusyWindow != nullptr) BusyWindow->removeEventFilter(this);
  BusyWindow = window;
  if (BusyWindow != nullptr) BusyWindow->installEventFilter(this);
}

bool TProgressForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CancelButton && KeyForABox(event)) return true;
  // The form a run works for is not closed under it: its exchange would go on with the form gone
  // and its boxes would come later over another window. A close while the run lasts presses
  // Cancel and keeps the form; once the run has ended, a close closes. The main window has its
  // own rule for this (it cancels every busy wait).
  if (event->type() == QEvent::Close && watched == BusyWindow && isVisible() &&
      (OwnerForm == nullptr || BusyWindow != OwnerForm->window())) {
    event->ignore();
    if (CancelButton->isEnabled()) CancelButtonClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool TProgressForm::OwnerEnabled() const {
  return BusyControl == nullptr || !BusyControl->testAttribute(Qt::WA_ForceDisabled);
}

void TProgressForm::SetOwnerEnabled(bool enabled) {
  if (BusyControl != nullptr) BusyControl->setEnabled(enabled);
}

void TProgressForm::BringOwnerToFront() {
  if (BusyControl != nullptr) BusyControl->raise();
}

bool TProgressForm::OwnerIsForm() const {
  return BusyControl == OwnerForm;
}

void TProgressForm::ResetOwnerToForm() {
  BusyControl = OwnerForm;
}

void TProgressForm::SetFormStyle(int style) {
  const bool onTop = style == fsStayOnTop;
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool wasVisible = isVisible();
  const QPoint place = pos();
  // Changing the flags hides a shown window; put it back where it was without a new placement.
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (wasVisible) {
    move(place);
    AttachToOwnerWindow();
    QDialog::setVisible(true);
  }
}

void TProgressForm::CentreOnOwner() {
  CentrePending = true;
}

void TProgressForm::Show() {
  // Each run belongs to its own window: a dialog's run started after one of the main window's.
  AttachToOwnerWindow();
  show();
  raise();
  // A box up over the run keeps the keyboard: the user may be typing its answer.
  if (!PromptWindowUp()) activateWindow();
}

void TProgressForm::Close() {
  // A window that is not up closes without bringing anything forward: an end with no run under way
  // (a second end of one run) must not take the front from the window the user works in.
  if (isVisible()) FormClose();
  hide();
}

void TProgressForm::Repaint() {
  repaint();
}

bool TProgressForm::Visible() const {
  return isVisible();
}

void TProgressForm::setVisible(bool visible) {
  if (visible && !isVisible()) {
    PlaceOnShow();
    AttachToOwnerWindow();
  }
  QDialog::setVisible(visible);
}

void TProgressForm::PlaceOnShow() {
  FormShow();
  if (!CentrePending) return;
  CentrePending = false;
  QWidget* owner = OwnerForm != nullptr ? OwnerForm->window() : nullptr;
  QScreen* desktop = owner != nullptr ? owner->screen() : screen();
  if (desktop == nullptr) return;
  const QRect area = owner != nullptr ? owner->frameGeometry() : desktop->availableGeometry();
  // A window not yet shown has no frame: count the owner's decoration as its own.
  const QSize decoration = owner != nullptr ? owner->frameGeometry().size() - owner->size() : QSize(0, 0);
  const QSize own = size() + decoration;
  const QRect virtualDesktop = desktop->virtualGeometry();
  const int left = area.left() + (area.width() - own.width()) / 2;
  const int top = area.top() + (area.height() - own.height()) / 2;
  move(std::max(left, virtualDesktop.left()), std::max(top, virtualDesktop.top()));
}

void TProgressForm::AttachToOwnerWindow() {
  // The window belongs to the window of the control the run disables (the main window, or a dialog
  // that named itself): input reaches it past that window's modality, which blocks any window not
  // its own, and the window manager keeps it above that window, so a click on the disabled window
  // never buries the one button that still works.
  QWidget* owner = RunWindow();
  if (owner == nullptr || owner == this) return;
  QWindow* ownerWindow = owner->windowHandle();
  if (ownerWindow == nullptr) return;
  if (windowHandle() == nullptr) create();
  if (windowHandle() != nullptr && windowHandle()->transientParent() != ownerWindow)
    windowHandle()->setTransientParent(ownerWindow);
}

bool TProgressForm::KeyForABox(const QEvent* event) {
  // A key typed while a box or notice of the program is up is meant for that box, even when the
  // window manager (or none) left the keyboard here: it never presses the run's Cancel. A click
  // still does, and so does a key once the box is gone.
  const QEvent::Type type = event->type();
  return (type == QEvent::KeyPress || type == QEvent::KeyRelease) && PromptWindowUp();
}

bool TProgressForm::event(QEvent* event) {
  if (KeyForABox(event)) return true;
  return QDialog::event(event);
}

void TProgressForm::reject() {
  CancelButton->click();
}

void TProgressForm::closeEvent(QCloseEvent* event) {
  if (!isVisible()) {
    event->accept();
    return;
  }
  event->ignore();
  CancelButton->click();
}
