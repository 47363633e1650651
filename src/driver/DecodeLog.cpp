#include "driver/DecodeLog.h"

#include "comm/LogFile.h"

void TDecodeLog::ReplayTo(LogFile& log) const {
  for (const TEntry& e : entries_) {
    switch (e.kind) {
      case EKind::Text: log.WriteText(e.text); break;
      case EKind::Line: log.WriteLine(e.text); break;
      case EKind::Error: log.WriteError(e.text); break;
    }
  }
}
