// The properties panel's side of a family-7 meter's trap journal: every record read in byte ranges
// for the journal view, and the journal cleared in the meter.

#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "panels/PanelExchange.h"
#include "panels/PropSchUnit.h"
#include "panels/TrapEventUnit.h"
#include "platform/Prompt.h"

namespace {

/// Bytes asked for in one request, also for the last range of a record.
constexpr std::uint16_t TrapRangeBytes = 250;

/// The 6-byte request of one byte range of one record.
struct TTrapRecordRequest {
  TTrapRecordRequest(std::uint16_t record, std::uint16_t first, std::uint16_t count)
      : Words{record, first, count} {}
  std::uint16_t Words[3];
};

}  // namespace

bool TPropSchForm::ReadTrapRecords(QList<QByteArray>& records) {
  // A reading replaces what an earlier one (of this meter or another) left.
  records.clear();
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter) || !channels->OpenCurrentChannel()) return false;
  channels->BeginProgress(QueryWaitCaption, OpenSessionStepText, 5);
  QString message;
  if (meter->OpenSession(message, true) != 0) {
    channels->EndProgress();
    return false;
  }
  TDrvZOVSC* driver = meter->Driver;
  // A failed information read has shown its box and ended the run; the session still closes.
  if (QueryTrapJournalInfo(*meter, meter->trapJournalInfo)) {
    const int count = meter->trapJournalInfo[1];
    const int length = meter->trapJournalInfo[6] | (meter->trapJournalInfo[7] << 8);
    for (int record = 0; record < count; ++record) {
      QByteArray entry;
      for (int first = 0; first < length; first += TrapRangeBytes) {
        const TTrapRecordRequest request(static_cast<std::uint16_t>(record),
                                         static_cast<std::uint16_t>(first), TrapRangeBytes);
        QByteArray bytes;
        if (driver->ReadTrapJournalRecord(meter->Address, message, request.Words, bytes) != 0) {
          channels->EndProgress();
          if (!IsCancelledText(message))
            Prompt().Warn(QStringLiteral("Запрос журнала ловушек Q-92"), QStringLiteral("Ошибка! ") + message,
                          this);
          return false;
        }
        entry += bytes;
      }
      records.append(entry);
    }
  }
  const int closed = meter->CloseSession(message, true);
  channels->EndProgress();
  return closed == 0;
}

void TPropSchForm::trapBtnClick() {
  if (ReadTrapRecords(trapRecordTexts) && TrapEventForm != nullptr)
    TrapEventForm->ShowRecords(trapRecordTexts);
}

bool TPropSchForm::deleteAllTrapRecords() {
  TAllChannelsZovSc* channels = nullptr;
  TSchZovSc* meter = nullptr;
  if (!SelectedMeter(channels, meter) || !channels->OpenCurrentChannel()) return false;
  channels->BeginProgress(QueryWaitCaption, QStringLiteral("Удаление журнала ловушек"), 3);
  QString message;
  if (meter->OpenSession(message, true) != 0) {
    channels->EndProgress();
    return false;
  }
  if (meter->Driver->ClearTrapJournal(meter->Address, message) != 0) {
    channels->EndProgress();
    // The view closes after this: without a word the user would take the journal for cleared.
    if (!IsCancelledText(message))
      Prompt().Warn(QStringLiteral("Очистка журнала ловушек"), QStringLiteral("Ошибка! ") + message, this);
    return false;
  }
  if (meter->CloseSession(message, true) != 0) {
    channels->EndProgress();
    return false;
  }
  channels->EndProgress();
  meter->trapJournalInfo[1] = 0;
  trapRecordTexts.clear();
  ShowMeterProperties();
  return true;
}
