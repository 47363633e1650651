#pragma once
// Constant tables through which the meter driver turns protocol numbers into texts: frame kinds,
// protocol classes, meter answer codes, modem failure words, the raw transaction's fixed texts,
// phase suffixes, journal time captions, diagnostics and telecontrol texts, GSM mode names and the
// commands that series-Q92 meters accept. Each table exists once, is built before any driver and
// never changes; a lookup is a plain index after the caller has checked the range.

#include <QString>
#include <array>
#include <cstdint>

#include "protocol/DeviceCatalogueTables.h"  // DeviceParamDescs (captions of the class 9 objects)

/// Row = frame command - 1 (commands 1..4).
extern const std::array<QString, 4> FrameKindNames;

/// Row = protocol class - 1 for classes 1..15, 17 and 18; row 15 names the GSM class 37.
/// Class 16 has no row (see CommandGroupRow).
extern const std::array<QString, 18> CommandGroupNames;

/// The row of CommandGroupNames naming a protocol class, or -1 when the class has none.
int CommandGroupRow(int protocolClass);

/// Row = answer code 0..13 of a meter answer.
extern const std::array<QString, 14> MeterResponseTexts;

/// Words of a modem that mark a failed connection, searched in this order.
extern const std::array<QString, 4> ModemResultCodes;

/// Fixed texts of the raw transaction: 0 cancelled, 1 channel closed, 2 no answer, 3 socket write
/// failed, 4 heading of the logged request, 5 heading of the logged answer.
extern const std::array<QString, 6> RawTransactTexts;

/// One command accepted by series-Q92 (family 7) meters. Object 9 stands for every object of the
/// class and operation.
struct TSupportedCommand {
  std::uint8_t Class;
  std::uint8_t Operation;
  std::uint8_t Object;
};

inline constexpr int SupportedCommandsQ92Count = 107;
extern const std::array<TSupportedCommand, SupportedCommandsQ92Count> SupportedCommandsQ92;

/// Row = phase index 0..4 of a parameter descriptor.
extern const std::array<QString, 5> PhaseSuffixes;

/// Row = row of EventJournalDescs (0..47); [0] caption of the first time field, [1] of the second
/// (empty for journals with one time field).
extern const std::array<std::array<QString, 2>, 48> JournalTimeColumnCaptions;

/// The same captions read as one list of 96 texts: text 2i is the first caption of journal row i,
/// text 2i + 1 the second. An index outside 0..95 gives the empty text.
const QString& JournalTimeColumnCaption(int index);

/// Row = bit of the electronic-seal state byte (0..1).
extern const std::array<QString, 2> SealDiagnosticsTexts;

/// Row k (1..5) = restart reason number k, whose bit in the reason byte is k - 1; row 0 is a single
/// blank and is never shown.
extern const std::array<QString, 6> SystemDiagnosticsTexts;

/// Row = telecontrol error code 0..12; code 0 is the empty text, codes from 13 on have no row.
extern const std::array<QString, 13> TuErrorTexts;

/// The GSM module's channel types and connection modes, in the order of their setting values.
struct TGsmModeNames {
  std::array<QString, 3> ChannelTypes;     // "GPRS", "CSD", "DATA"
  std::array<QString, 2> ConnectionModes;  // "по включению", "ожидание звонка"
};
extern const TGsmModeNames GsmModeNames;
