#pragma once
// What the channel list drives of the program's one progress window: a caption, a text line, a
// bar, a Cancel button with the closure it calls, and the control that stays disabled while a run
// goes on. The main window implements it with its progress form; the list never sees a widget.

#include <QString>
#include <functional>

/// A control of the window that owns a run; only the view knows what it is.
class TProgressOwner;

class TProgressView {
 public:
  virtual ~TProgressView() = default;

  virtual void SetCaption(const QString& caption) = 0;
  virtual QString Caption() const = 0;
  /// The text line; the channel drivers' connection steps are written here too.
  virtual void SetText(const QString& text) = 0;
  virtual QString Text() const = 0;

  virtual double Minimum() const = 0;
  virtual void SetMinimum(double value) = 0;
  virtual double Maximum() const = 0;
  virtual void SetMaximum(double value) = 0;
  /// Not 0 while a run goes on.
  virtual double Position() const = 0;
  virtual void SetPosition(double value) = 0;

  virtual bool CancelEnabled() const = 0;
  virtual void SetCancelEnabled(bool enabled) = 0;
  /// What the Cancel button calls.
  virtual void SetCancelHandler(std::function<void()> handler) = 0;

  /// The control disabled during a run (the owner form until someone sets another).
  virtual void SetOwnerControl(TProgressOwner* control) = 0;
  virtual bool OwnerEnabled() const = 0;
  virtual void SetOwnerEnabled(bool enabled) = 0;
  virtual void BringOwnerToFront() = 0;
  /// True when the owner control is the owner form itself.
  virtual bool OwnerIsForm() const = 0;
  /// Makes the owner form the owner control again.
  virtual void ResetOwnerToForm() = 0;

  virtual void SetFormStyle(int style) = 0;
  virtual void CentreOnOwner() = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
  virtual void Repaint() = 0;
  virtual bool Visible() const = 0;
};
