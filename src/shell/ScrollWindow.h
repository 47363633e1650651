#pragma once
// The common base of the data and settings panels and of several dialogs. Its controls live on an
// inner client widget inside a scroll area; the client keeps the size the form was designed with,
// so a form shown in a smaller area can still be scrolled to every control.

#include <QSize>
#include <QWidget>

class QCloseEvent;
class QEventLoop;
class QHideEvent;
class QKeyEvent;
class QObject;
class QScrollArea;
class QShowEvent;
class TAllChannelsZovSc;

class TScrollWindow : public QWidget {
  Q_OBJECT

 public:
  /// The client area a form gets when its class names none.
  static constexpr QSize DefaultDesignedSize{640, 480};

  /// Sizes the form to `designedSize`. The client's minimum is the designed size, or its layout's
  /// minimum when that is larger; controls placed without a layout never move the scroll ranges.
  explicit TScrollWindow(QWidget* parent = nullptr, QSize designedSize = DefaultDesignedSize);
  ~TScrollWindow() override;

  TScrollWindow(const TScrollWindow&) = delete;
  TScrollWindow& operator=(const TScrollWindow&) = delete;

  /// The show handler; every derived form overrides it. Called each time the form is shown.
  virtual void FormShow(QObject* sender);
  /// The hide handler, called each time the form is hidden by the program (a tree change, a modal
  /// showing ending); not when the window system hides it, e.g. with the main window minimised,
  /// as spontaneous shows do not run FormShow either. Empty in the base.
  virtual void FormHide(QObject* sender);
  /// The main window's tree moved to another node while this panel stays shown, so the selected
  /// channel or meter the panel reads may be another one now. A panel that draws the selected
  /// object in its show handler is redrawn by running that handler again; a panel with a cheaper
  /// or different refresh overrides this.
  virtual void CurrentObjectChanged();

  /// How a modal showing ended (the class library's modal results).
  enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

  /// Shows the form as an application-modal window and pumps events until it closes; returns how it
  /// closed. The form is hidden again afterwards and keeps its controls as the user left them. Esc
  /// and the window's close box count as Cancel; Enter presses the form's default push button. It
  /// opens at the larger of its designed size and what its controls need after the show handler,
  /// within the screen (a smaller screen scrolls), centred on the window that opened it.
  int ShowModal();
  /// Ends the modal showing with `result`, as an OK or Cancel button does. With OK, ModalCloseQuery
  /// runs first and may keep the form open. Does nothing while the form is not shown modally.
  void SetModalResult(int result);
  /// True while ShowModal runs.
  bool InModalLoop() const { return ModalLoop != nullptr; }
  /// Whether Esc closes a modal showing with Cancel (on by default).
  void SetEscapeCancels(bool cancels) { EscapeCancels = cancels; }

  /// The channel list the panel works on; the main window sets it when it docks the panel.
  virtual void SetChannels(TAllChannelsZovSc* channels);
  TAllChannelsZovSc* GetChannels() const;
  /// Whether a long run (a bench run, a group operation) holds the program: its input is off then,
  /// and a handler that still gets a trigger returns at once.
  bool LongRunHolds() const;

  /// Where a derived form puts its controls (give it a layout or place children on it).
  QWidget* Client() const;
  QScrollArea* ScrollArea() const;
  /// The client size given at construction.
  QSize DesignedSize() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  /// Runs before a modal showing ends with OK; false keeps the form open. The base allows it.
  virtual bool ModalCloseQuery() { return true; }

 private:
  /// Sizes the window to what its client needs and centres it on its opener.
  void OpenAtContentsSize();

  QScrollArea* ScrollBox = nullptr;
  QWidget* ClientWidget = nullptr;
  QSize Designed;
  TAllChannelsZovSc* Channels = nullptr;
  QEventLoop* ModalLoop = nullptr;
  int ModalResultValue = mrNone;
  bool EscapeCancels = true;
};
