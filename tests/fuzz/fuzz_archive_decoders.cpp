// The answer decoders of the archive reads (event journals, load profile, power quality, telemetry)
// on arbitrary answer data: none may crash, read past the data, or fail without saying why.
//
// Input: byte 0 picks the decoder, byte 1 is its small argument (journal row, meter family, array,
// journal or parameter number, requested record), the rest is the answer data, copied into a buffer
// of exactly its size so that any over-read is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "driver/JournalAnswers.h"
#include "driver/PkeAnswers.h"
#include "driver/ProfileAnswers.h"
#include "driver/TitAnswers.h"

namespace {

void Expect(int result, const QString& message) {
  if (result != 0 && message.isEmpty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const int pick = bytes[0] % 20;
  const int arg = bytes[1];
  const std::vector<std::uint8_t> copy(bytes + 2, bytes + size);
  const TAnswerData answer{copy.empty() ? nullptr : copy.data(), static_cast<int>(copy.size())};
  const int row = arg % 50 - 1;  // -1..48: the rows just outside the table too
  const int family = (arg >> 4) % 8;
  QString message;
  TDecodeLog log;
  int result = 0;
  switch (pick) {
    case 0: {
      TEventRecExt record;
      const TJournalRecordLengths lengths = JournalRecordLengths(row, family, (arg & 1) != 0);
      result = DecodeJournalRecordAnswer(answer, row, family, lengths, JournalRecordNameLine(row, 1), record,
                                         message, log);
      break;
    }
    case 1: {
      std::uint32_t count = 0;
      result = DecodeJournalCountAnswer(answer, row, count, message, log);
      break;
    }
    case 2: {
      std::uint32_t index = 0;
      result = DecodeLossJournalLastIndexAnswer(answer, index, message, log);
      if (result != 0 && message.isEmpty()) std::abort();
      return 0;
    }
    case 3: {
      TCondEventArh state;
      result = DecodeJournalStateAnswer(answer, row, state, message, log);
      break;
    }
    case 4: {
      std::vector<TCondEventArh> states;
      result = DecodeAllJournalStatesAnswer(answer, states, message, log);
      break;
    }
    case 5: {
      std::vector<TEventRecExt> records;
      const int length = EventRecordLengthExt(row);
      const auto count = static_cast<std::uint8_t>(length > 0 ? answer.length / length : 0);
      result = DecodeJournalRecordsByIndexAnswer(answer, row, family, 0, count, records, message, log);
      break;
    }
    case 6: {
      std::uint16_t volume = 0;
      result = DecodeJournalVolumeAnswer(answer, row, volume, message, log);
      break;
    }
    case 7: {
      TPowerSlicesHour record;
      result = DecodePowerSliceHourAnswer(answer, record, QStringLiteral("ok"), message, log);
      break;
    }
    case 8: {
      std::vector<TPowerSlicesHour> buffer(static_cast<std::size_t>(arg % 12));
      int count = 0;
      bool otherHour = false;
      result = DecodePowerSlicesByTimeAnswer(answer, 45000.0, (arg & 0x80) != 0, buffer, count,
                                             QStringLiteral("ok"), otherHour, message, log);
      if (count < 0 || static_cast<std::size_t>(count) > buffer.size()) std::abort();
      break;
    }
    case 9: {
      std::uint32_t count = 0;
      result = DecodePowerSliceCountAnswer(answer, arg % 4, count, message, log);
      break;
    }
    case 10: {
      std::int32_t interval = 0;
      result = DecodeLossProfileParamsAnswer(answer, interval, message, log);
      break;
    }
    case 11: {
      TLossSliceRec slice;
      result = DecodeLossSliceAnswer(answer, 1, 30, slice, message, log);
      break;
    }
    case 12: {
      TEventRecPKE record;
      result = DecodePkeEventRecordAnswer(answer, arg % 12, 0, record, message, log);
      break;
    }
    case 13: {
      std::uint32_t count = 0;
      result = DecodePkeCountAnswer(answer, PkeJournalCountText(arg % 12), {}, count, message, log);
      break;
    }
    case 14: {
      TArhDayRecPKE record;
      result = DecodePkeDailyRecordAnswer(answer, arg % 12, 0, record, message, log);
      break;
    }
    case 15: {
      TArhDayRecPKE record;
      result = DecodePkeDailyAllRecordAnswer(answer, 0, record, message, log);
      break;
    }
    case 16: {
      float values[10] = {};
      result = DecodeCurrentPkeAnswer(answer, values, message, log);
      break;
    }
    case 17: {
      float voltage = 0;
      int f = 0, u = 0;
      float thresholds[4] = {};
      result = DecodeNominalVoltageAnswer(answer, voltage, message, log);
      Expect(result, message);
      message.clear();
      result = DecodePkeAveragingTimeAnswer(answer, f, u, message, log);
      Expect(result, message);
      message.clear();
      result = DecodePkeThresholdsAnswer(answer, QStringLiteral("x"), thresholds, message, log);
      break;
    }
    case 18: {
      std::vector<TTitParameters> records;
      std::uint16_t depth = 0, scheme = 0;
      result = DecodeTitParametersAnswer(answer, records, depth, scheme, message, log);
      if (result == 0 && records.size() != TitQuantityCount) std::abort();
      break;
    }
    default: {
      std::vector<TEventTitRec> events;
      std::uint32_t rest = 0;
      result = DecodeTitEventBufferAnswer(answer, static_cast<std::uint32_t>(arg), events, rest, message, log);
      break;
    }
  }
  Expect(result, message);
  return 0;
}
