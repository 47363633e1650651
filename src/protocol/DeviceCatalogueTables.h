#pragma once
// The rows of the shared device catalogue that the protocol layer and the driver read: the journal
// descriptors, the class 9 parameter descriptors and the names of interfaces, access levels and
// self-diagnostics bits. Each table exists once, is built before any driver and never changes.

#include <QString>
#include <array>
#include <cstdint>

/// A parameter descriptor row.
struct TParamInf {
  TParamInf(const QString& name, std::int32_t valueKind, std::int32_t dataLength, std::int32_t phaseIndex)
      : Name(name), ValueKind(valueKind), DataLength(dataLength), PhaseIndex(phaseIndex) {}

  QString Name;             // caption
  std::int32_t ValueKind;   // 1 unsigned byte, 3 unsigned 32-bit, 7 float32 (little-endian)
  std::int32_t DataLength;  // length of a byte-string parameter, 0 where the kind fixes the width
  std::int32_t PhaseIndex;  // 0 none, 1..3 phases A..C, 4 sum of the phases
};

/// Class 9 (PRM) objects 1..43: row = object - 1.
extern const std::array<TParamInf, 43> DeviceParamDescs;

/// An event-journal descriptor row.
struct TStrEventArh {
  std::int32_t Code;                  // protocol object of the journal's requests
  QString Name;                       // name of the journal
  std::int32_t SeriesMark;            // 0 every meter, 1 family 0 only, 3 family 2 only, 7 no restriction
  std::int32_t TimeCount;             // time stamps per record, 1 or 2
  std::uint8_t IsLossJournal;         // 1: read with class 18 instead of class 3
  std::uint8_t InitiativeSelectable;  // 1: may be chosen for the initiative transmission
};

/// The 48 journals: journal j (1..48) is row j - 1. Rows 45..47 are the loss-profile journals.
inline constexpr int EventJournalCount = 48;
extern const std::array<TStrEventArh, EventJournalCount> EventJournalDescs;

/// Row = interface code 0..6.
extern const std::array<QString, 7> InterfaceNames;

/// Row = access level 0..4.
extern const std::array<QString, 5> AccessLevelNames;

/// Row = self-diagnostics bit 0..7.
extern const std::array<QString, 8> SelfDiagnosticsTexts;

/// The message a wait leaves when the user cancels it.
extern const QString OperationCancelledText;
