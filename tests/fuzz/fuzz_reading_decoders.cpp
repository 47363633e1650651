// The answer decoders of the session, clock, current-value, energy and loss-profile reads on any
// answer data: none crashes or reads past the data, each returns 0 or 19, a refusal always says
// why, and a success accounts for exactly the bytes it claims.
//
// Input: byte 0 picks the decoder, byte 1 is its argument (parameter number, mask length), the rest
// is the answer data. The whole input is also taken as an answer frame by AnswerDataOf.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "driver/ClockAnswers.h"
#include "driver/CurrentValues.h"
#include "driver/EnergyRecords.h"
#include "driver/LossProfileAnswers.h"
#include "driver/SessionAnswers.h"

namespace {

void Check(int result, const QString& message) {
  if (result != 0 && result != 19) std::abort();
  if (result != 0 && message.isEmpty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const int which = data[0];
  const int arg = data[1];
  const TAnswerData answer{data + 2, static_cast<int>(size - 2)};
  const TAnswerData frameData = AnswerDataOf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (frameData.length < 0 || frameData.length > static_cast<int>(size)) std::abort();
  QString message;
  TDecodeLog log;
  int value = 0;
  switch (which % 16) {
    case 0: Check(DecodePreviousAccessLevel(answer, value, message, log), message); break;
    case 1: {
      std::uint8_t block[12];
      Check(DecodeTrapJournalInfo(answer, block, message, log), message);
      break;
    }
    case 2: {
      std::int16_t zone = 0;
      std::int8_t dev = 0;
      std::uint8_t flag = 0;
      Check(DecodeTimeZone(answer, zone, message, log), message);
      Check(DecodeDaylightDev(answer, dev, message, log), message);
      Check(DecodeSeasonSwitchFlag(answer, flag, message, log), message);
      Check(DecodeCurrentTimeType(answer, flag, message, log), message);
      break;
    }
    case 3: {
      TDateTime when = 0;
      bool summer = false;
      Check(DecodeCurrentTimeIec(answer, when, summer, message, log), message);
      if (answer.length >= 6) {
        std::int32_t type = 0;
        DecodeSwitchTime(answer.data, when, type);
      }
      break;
    }
    case 4: {
      double v = 0;
      Check(DecodeOneCurrentValue(answer, arg, v, message, log), message);
      break;
    }
    case 5: {
      double values[AllCurrentValueCount];
      Check(DecodeAllCurrentValues(answer, values, message, log), message);
      break;
    }
    case 6: {
      // The mask is the first `arg % 8` data bytes, so that the echo matches now and then.
      const int m = std::min(arg % 8, answer.length);
      std::vector<std::uint8_t> mask(answer.data, answer.data + m);
      double values[MaskCurrentValueCount];
      Check(DecodeCurrentValuesByMask({answer.data + m, answer.length - m}, mask.data(), m, values, message, log),
            message);
      break;
    }
    case 7: {
      TEnergyQuad quad;
      Check(DecodeEnergyQuad(answer, QStringLiteral("len"), QStringLiteral("ok"), quad, message, log), message);
      break;
    }
    case 8: {
      std::vector<TIntervalZOVSCDay> records;
      TIntervalZOVSCDay last;
      const int r = DecodeEnergyRecords(answer, QStringLiteral("len"), QStringLiteral("h"), records, &last, message, log);
      Check(r, message);
      if (r == 0 && static_cast<int>(records.size()) * TIntervalZOVSCDay::Size != answer.length) std::abort();
      break;
    }
    case 9: {
      TLossParameters block;
      Check(DecodeLossParameters(answer, block, message, log), message);
      break;
    }
    case 10: {
      TDateTime when = 0;
      std::uint8_t summer = 0;
      double a = 0, r = 0;
      Check(DecodeCurrentLossPower(answer, when, summer, a, r, message, log), message);
      break;
    }
    case 11: {
      double interval = 0, upper = 0, lower = 0;
      std::uint32_t index = 0;
      float coefficient = 0;
      std::uint8_t seasons[6];
      Check(DecodeLossProfileInterval(answer, interval, message, log), message);
      Check(DecodeLossSliceLastIndex(answer, index, message, log), message);
      Check(DecodeLossSliceCount(answer, index, message, log), message);
      Check(DecodeLossCoefficient(answer, coefficient, message, log), message);
      Check(DecodeLossThresholds(answer, upper, lower, message, log), message);
      Check(DecodeLossSeasonSettings(answer, seasons, message, log), message);
      break;
    }
    default: {
      int remaining = answer.length;
      double v = 0;
      DecodeCurrentValue(answer.data, remaining, v, message, arg, log);
      if (remaining < 0 || remaining > answer.length) std::abort();
      break;
    }
  }
  return 0;
}
