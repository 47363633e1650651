#pragma once
// The documents the program asks the system to open (a protocol once written, a help file), recorded
// instead of shown, for as long as the recorder lives.

#include <QStringList>
#include <QUrl>

#include "platform/ProcessLaunch.h"

namespace zovtest {

class TDocumentRecorder {
 public:
  TDocumentRecorder() {
    SetDocumentOpener([this](const QUrl& url) {
      Paths << url.toLocalFile();
      return true;
    });
  }
  ~TDocumentRecorder() { SetDocumentOpener({}); }
  TDocumentRecorder(const TDocumentRecorder&) = delete;
  TDocumentRecorder& operator=(const TDocumentRecorder&) = delete;

  /// The local paths asked for, oldest first.
  QStringList Paths;
};

}  // namespace zovtest
