#pragma once
// The report data module. Its reports are not built yet; it already keeps the two callbacks that
// its protocol previews will call when the user clicks a picture or a text field.

#include <QObject>

#include "shell/HostedPanels.h"

class TSchSborDM : public QObject, public TReportPreviewHooks {
  Q_OBJECT

 public:
  explicit TSchSborDM(QObject* parent = nullptr);

  void SetPreviewCallbacks(TClick pictureClick, TClick memoClick) override;

  /// Called with the clicked picture of a protocol preview; empty until the main window sets it.
  TClick OnPictureClick;
  /// Called with the clicked text field of a protocol preview; empty until the main window sets it.
  TClick OnMemoClick;
};

extern TSchSborDM* SchSborDM;
