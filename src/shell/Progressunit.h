#pragma once
// The program's one progress window: a caption, a status line, a bar and a Cancel button. The
// channel list starts, steps and ends runs on it through its progress view; the meter drivers write
// their connection steps to the status line. While a run goes on one control, the busy control, is
// disabled (the main window unless a caller named another), so Cancel is the only thing that still
// reacts. The user cannot close the window: Esc and a window-manager close press Cancel instead.

#include <QDialog>
#include <QPointer>
#include <functional>

#include "model/ProgressView.h"

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

/// The form styles callers hand to the channel list's SetProgressOwner.
enum TFormStyle : int { fsNormal = 0, fsStayOnTop = 3 };

/// The channel list knows a run's owner control only as an opaque TProgressOwner; in this program it
/// is always a widget. These two convert between the two views of the same pointer (null stays null).
TProgressOwner* AsProgressOwner(QWidget* control);
QWidget* OwnerWidget(TProgressOwner* owner);

class TProgressForm final : public QDialog, public TProgressView {
  Q_OBJECT

 public:
  /// The bar shows minimum..maximum on this many steps.
  static constexpr int BarScale = 10000;

  explicit TProgressForm(QWidget* parent = nullptr);
  ~TProgressForm() override;

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* CancelButton = nullptr;

  /// Left and top edge given to the window when it is shown; -1 = none.
  int FixedLeft = -1;
  int FixedTop = -1;
  /// What the Cancel button calls.
  std::function<void()> OnCancel;

  /// The main window, once at start-up: it becomes both the owner form and the busy control.
  void SetOwnerForm(QWidget* form);
  QWidget* GetOwnerForm() const { return OwnerForm; }
  QWidget* GetBusyControl() const { return BusyControl; }

  /// Applies the fixed edges; runs each time the window is shown, before it appears.
  void FormShow();
  void CancelButtonClick();
  /// Brings the run's window (the busy control's) back to the front and activates it when it is up;
  /// runs when the window closes.
  void FormClose();

  // ---- TProgressView ----
  void SetCaption(const QString& caption) override;
  QString Caption() const override;
  void SetText(const QString& text) override;
  QString Text() const override;
  double Minimum() const override { return BarMinimum; }
  void SetMinimum(double value) override;
  double Maximum() const override { return BarMaximum; }
  void SetMaximum(double value) override;
  double Position() const override { return BarPosition; }
  void SetPosition(double value) override;
  bool CancelEnabled() const override;
  void SetCancelEnabled(bool enabled) override;
  void SetCancelHandler(std::function<void()> handler) override;
  /// Null names the owner form.
  void SetOwnerControl(TProgressOwner* control) override;
  /// The busy control's own enabled flag (a control disabled only through its parent counts as
  /// enabled); true without a busy control.
  bool OwnerEnabled() const override;
  void SetOwnerEnabled(bool enabled) override;
  void BringOwnerToFront() override;
  bool OwnerIsForm() const override;
  void ResetOwnerToForm() override;
  /// fsStayOnTop keeps the window above other windows; any other value is the normal style.
  void SetFormStyle(int style) override;
  /// The next show centres the window on the owner form, over the fixed edges.
  void CentreOnOwner() override;
  void Show() override;
  /// Runs FormClose when the window is up, and hides it.
  void Close() override;
  void Repaint() override;
  bool Visible() const override;

  void setVisible(bool visible) override;

 public slots:
  /// Esc lands here: it presses Cancel and leaves the window up.
  void reject() override;

 protected:
  /// A close from outside (the window manager) presses Cancel and leaves the window up.
  void closeEvent(QCloseEvent* event) override;
  /// A close of the busy control's window while a run lasts cancels the run and keeps the window.
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Drops the keys meant for a box up over the run.
  bool event(QEvent* event) override;

 private:
  void UpdateBar();
  /// A key event while a box or notice of the program is up: it is the box's, not Cancel's.
  static bool KeyForABox(const QEvent* event);
  void PlaceOnShow();
  /// Makes the window belong to the run's window.
  void AttachToOwnerWindow();
  /// The top-level window of the busy control (of the owner form without one); null with neither.
  QWidget* RunWindow() const;

  // Guarded: a dialog that named itself the busy control may be destroyed before the run's end.
  QPointer<QWidget> OwnerForm;
  QPointer<QWidget> BusyControl;
  /// The busy control's window, watched for a close while a run lasts.
  QPointer<QWidget> BusyWindow;
  double BarMinimum = 0;
  double BarMaximum = 100;
  double BarPosition = 0;
  /// Centre on the owner at the next show; the window starts centred.
  bool CentrePending = true;
};

/// The program's one progress window, created at start-up and alive until exit.
extern TProgressForm* ProgressForm;
