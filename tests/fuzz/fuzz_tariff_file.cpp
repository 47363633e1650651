// Tariff file bytes: reading must never crash, and whatever a read stored must save and read back
// to the same edited days and holidays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/TarifTbl.h"
#include "SilentPrompt.h"

// The reader's warnings are expected for most inputs: the silent prompt answers them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSilentPrompt prompt;
  SetPrompt(&prompt);

  TTarifTbl table;
  table.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

  const QByteArray written = table.ToFileBytes();
  TTarifTbl again;
  if (!written.isEmpty() && !again.LoadFromBytes(written)) std::abort();
  if (again.EditedSchedule != table.EditedSchedule || again.EditedHolidays != table.EditedHolidays)
    std::abort();
  if (again.ToFileBytes() != written) std::abort();
  return 0;
}
