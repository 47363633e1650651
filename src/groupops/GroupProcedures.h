#pragma once
// The sixteen group operations: row k of the table has code k. The one source of operation names
// for the group panel's lists, the operation-list files, the records of a run and the protocol.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

struct Procedures {
  std::int32_t Code = 0;
  QString Name;
};

inline constexpr int ProcedureCount = 16;

/// The table; filled once on first use.
const std::array<Procedures, ProcedureCount>& GroupProcedures();
/// The row of a code 0..15.
const Procedures& GroupProcedure(int code);

/// An operation-list file holds at most this many entries, one byte each.
inline constexpr int OperationListCapacity = 300;

/// The bytes of an operation-list file for the names, in order: each the code of the row with that
/// name. A name of no row is left out.
QByteArray EncodeOperationList(const QStringList& names);
/// The codes an operation-list file holds: of its first 300 bytes, each that equals a code (read as
/// a signed byte) in order; the others and everything after the 300th byte are ignored.
QList<int> DecodeOperationList(const QByteArray& bytes);
