#pragma once
// Event-journal records: the raw records a meter sends for each of its 48 journals, decoded into the
// stored 112-byte record TEventRecExt, with the record lengths, the time-column captions and the texts
// of a record. Journals are addressed by their row 0..47 of EventJournalDescs; families 0 and 1 keep
// times in the 6-byte form, every other family in CP56Time2a.

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "platform/Clock.h"

/// The older 24-byte record of meter data files: 0 event time, 8 second time (both IEEE doubles,
/// little-endian), 16 the event byte, 17..23 unused.
struct TEventRecOld {
  static constexpr std::size_t Size = 24;

  static TEventRecOld Decode(std::span<const std::uint8_t, Size> bytes);

  TDateTime FirstTime = 0;
  TDateTime SecondTime = 0;
  std::uint8_t EventByte = 0;
};

/// One decoded journal record as the meter data files store it, byte for byte:
/// offset 0 event time (IEEE double, little-endian, 0 = none), 8 summer flag, 9..107 raw data
/// (second time stamp and/or the record's data bytes), 108 flags (32-bit little-endian).
struct TEventRecExt {
  static constexpr std::size_t Size = 112;
  static constexpr std::size_t EventTimeOffset = 0;
  static constexpr std::size_t SummerOffset = 8;
  static constexpr std::size_t RawOffset = 9;
  static constexpr std::size_t RawSize = 99;
  static constexpr std::size_t FlagsOffset = 108;
  /// Flag bit 0: the record's times are in the CP56Time2a form.
  static constexpr std::uint32_t Cp56Flag = 0x1;

  using TBytes = std::array<std::uint8_t, Size>;

  TEventRecExt() = default;

  /// Builds the record from the older in-memory form (see TEventRecOld).
  void AssignTimes(const TEventRecOld& source);

  bool IsCp56() const { return (Flags & Cp56Flag) != 0; }

  /// The 112 bytes of the stored record.
  TBytes Encode() const;
  /// The record from its 112 stored bytes.
  static TEventRecExt Decode(std::span<const std::uint8_t, Size> bytes);

  TDateTime EventTime = 0;
  std::uint8_t Summer = 0;
  std::array<std::uint8_t, RawSize> Raw{};
  std::uint32_t Flags = 0;

  friend bool operator==(const TEventRecExt&, const TEventRecExt&) = default;
};

/// Time stamps per record of the journal (1 or 2).
int JournalTimeCount(int row);

/// Record lengths: the older 6-byte form, the length a request checks, and the CP56Time2a form.
int EventRecordLengthOld(int row);
int EventRecordLength(int row);
int EventRecordLengthExt(int row);

/// Decodes a raw record of the journal in the family's time form. False with a message on a bad time
/// field or a raw record shorter than its layout.
bool DecodeEventRecord(TEventRecExt& record, std::span<const std::uint8_t> raw, int row, int family,
                       QString& message);
/// Decodes a raw record that begins with one CP56Time2a time and carries data after it.
bool DecodeEventRecordWithData(TEventRecExt& record, std::span<const std::uint8_t> raw, int row,
                               QString& message);

/// The second time stamp of the record; 0 when it is missing or not a date.
TDateTime EventSecondTime(const TEventRecExt& record);
/// The second time stamp as text: empty for one-stamp journals, "-----------" when missing.
QString EventSecondTimeText(const TEventRecExt& record, int row, int family);

/// Captions of the journal's two time columns (the family does not change them).
QString JournalFirstTimeCaption(int row, int family);
QString JournalSecondTimeCaption(int row, int family);

/// The description of a record as the journal panel shows it.
QString EventRecordToText(const TEventRecExt& record, int row, int family);

/// floor of a single-precision value, without the integer overflow of a floor to int.
double FloorOfFloat(float value);
