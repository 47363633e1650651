#pragma once
// The common base of the data and settings panels and of several dialogs. Its controls live on an
// inner client widget inside a scroll area; the client keeps the size the form was designed with,
// so a form shown in a smaller area can still be scrolled to every control.

#include <QSize>
#include <QWidget>

class QObject;
class QScrollArea;
class QShowEvent;
class TAllChannelsZovSc;

class TScrollWindow : public QWidget {
  Q_OBJECT

 public:
  /// The client area a form gets when its class names none.
  static constexpr QSize DefaultDesignedSize{640, 480};

  /// Sizes the form to `designedSize` and fixes the client's minimum size to it, once: controls that a
  /// derived form adds later never move the scroll ranges.
  explicit TScrollWindow(QWidget* parent = nullptr, QSize designedSize = DefaultDesignedSize);
  ~TScrollWindow() override;

  TScrollWindow(const TScrollWindow&) = delete;
  TScrollWindow& operator=(const TScrollWindow&) = delete;

  /// The show handler; every derived form overrides it. Called each time the form is shown.
  virtual void FormShow(QObject* sender);

  /// The channel list the panel works on; the main window sets it when it docks the panel.
  virtual void SetChannels(TAllChannelsZovSc* channels);
  TAllChannelsZovSc* GetChannels() const;

  /// Where a derived form puts its controls (give it a layout or place children on it).
  QWidget* Client() const;
  QScrollArea* ScrollArea() const;
  /// The client size fixed at construction.
  QSize DesignedSize() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QScrollArea* ScrollBox = nullptr;
  QWidget* ClientWidget = nullptr;
  TAllChannelsZovSc* Channels = nullptr;
};
