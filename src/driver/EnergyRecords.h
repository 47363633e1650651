#pragma once
// The energy records of classes 2 INTRVL and 14 INTRVL_LOSS, byte-exact as they travel: the energy
// quadruple of a period or month, the stored day-start and month-start record, and the two-season
// loss-model block. Each keeps its wire bytes (so a record round-trips unchanged) and reads its
// fields through little-endian accessors; every record starts as zero bytes.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "driver/AnswerData.h"
#include "driver/WireLe.h"
#include "platform/Clock.h"

/// A+, A-, R+, R- of a period or month: four unsigned 32-bit register counts, unscaled.
struct TEnergyQuad {
  static constexpr int Size = 16;
  std::array<std::uint8_t, Size> Bytes{};

  std::uint32_t APlus() const { return wirele::U32(&Bytes[0]); }
  std::uint32_t AMinus() const { return wirele::U32(&Bytes[4]); }
  std::uint32_t RPlus() const { return wirele::U32(&Bytes[8]); }
  std::uint32_t RMinus() const { return wirele::U32(&Bytes[12]); }
};
static_assert(sizeof(TEnergyQuad) == TEnergyQuad::Size);

/// One stored day-start or month-start record: day, month, year - 2000, then A+, A-, R+, R-.
struct TIntervalZOVSCDay {
  static constexpr int Size = 19;
  std::array<std::uint8_t, Size> Bytes{};

  int Day() const { return Bytes[0]; }
  int Month() const { return Bytes[1]; }
  /// The year byte as stored (24 for 2024).
  int YearByte() const { return Bytes[2]; }
  std::uint32_t APlus() const { return wirele::U32(&Bytes[3]); }
  std::uint32_t AMinus() const { return wirele::U32(&Bytes[7]); }
  std::uint32_t RPlus() const { return wirele::U32(&Bytes[11]); }
  std::uint32_t RMinus() const { return wirele::U32(&Bytes[15]); }
};
static_assert(sizeof(TIntervalZOVSCDay) == TIntervalZOVSCDay::Size);

/// How a loss-model field is stored.
enum class TLossFieldKind {
  Float,   ///< float32
  Enable,  ///< unsigned byte; bit 0 set = the term is in use
  Mode,    ///< signed byte
};

/// One field of a season of the loss model: its name (as the log writes it), offset and kind.
struct TLossFieldDesc {
  const char* Name;
  int Offset;
  TLossFieldKind Kind;
};

/// The fields of one season in the order the driver lists them (each enable byte before its term).
extern const std::array<TLossFieldDesc, 16> LossSeasonFields;
/// The field of that name; nullptr when there is none.
const TLossFieldDesc* FindLossSeasonField(const char* name);

/// One season of the loss model: 40 packed bytes (the floats sit at odd offsets).
struct TLossSeasonParams {
  static constexpr int Size = 40;
  std::array<std::uint8_t, Size> Bytes{};

  /// The field's value widened to double (floats, unsigned enable bytes, signed mode bytes).
  double Value(const TLossFieldDesc& field) const;
  /// Stores the value in the field's own width (floats narrowed, bytes truncated).
  void SetValue(const TLossFieldDesc& field, double value);
};
static_assert(sizeof(TLossSeasonParams) == TLossSeasonParams::Size);

/// The loss-model block of class 14 ops 9 and 10: season 0 winter, season 1 summer.
struct TLossParameters {
  static constexpr int Size = 80;
  std::array<TLossSeasonParams, 2> Seasons{};
};
static_assert(sizeof(TLossParameters) == TLossParameters::Size);

// Decoders of the answer data; each returns the driver result code and leaves its log lines in `log`.

/// Exactly 16 bytes copied into the quadruple; message := resultText.
int DecodeEnergyQuad(const TAnswerData& answer, const QString& lengthText, const QString& resultText,
                     TEnergyQuad& quad, QString& message, TDecodeLog& log);
/// Records of 19 bytes in answer order, appended to `records` while their dates are valid; `lastRecord`
/// (when given) gets the bytes of every record looked at, also of the one refused. The message is the
/// header followed by one line per record.
int DecodeEnergyRecords(const TAnswerData& answer, const QString& lengthText, const QString& header,
                        std::vector<TIntervalZOVSCDay>& records, TIntervalZOVSCDay* lastRecord, QString& message,
                        TDecodeLog& log);
/// Exactly 80 bytes; the message lists both seasons field by field.
int DecodeLossParameters(const TAnswerData& answer, TLossParameters& block, QString& message, TDecodeLog& log);
/// At least 15 bytes: CP56Time2a capture time, active and reactive loss power (float32).
int DecodeCurrentLossPower(const TAnswerData& answer, TDateTime& time, std::uint8_t& summer, double& active,
                           double& reactive, QString& message, TDecodeLog& log);
