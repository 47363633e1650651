#pragma once
// The tables of expected metering-chip register values with which the test bench checks a meter's
// calibration: one per meter series, each kept in an XML file in the program folder so that the
// bench staff can adjust the values, with built-in entries when a file is missing or yields nothing.
//
// File layout: root ADE, a comment, then Registers with one element per entry, named after the
// register (the name is only for people; "REG" + code when the register has no name) and carrying
// the attributes index, NormalValueT, ScopeT, NormalValueD, ScopeD. Numbers are written and read
// in the C form ("%g" for doubles) whatever the locale of the program.

#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// One expected register value: the T pair applies to meters of nominal voltage 200 V or less, the
/// D pair to the others.
struct TADERegTest {
  std::int32_t Code = 0;  ///< register code of the metering-chip request
  double NormalValueT = 0;
  double ScopeT = 0;
  double NormalValueD = 0;
  double ScopeD = 0;

  bool operator==(const TADERegTest&) const = default;
};

using TADERegTests = std::vector<TADERegTest>;

/// Family-0 meters, family 7, and every other family.
extern TADERegTests AdeRegisterTestsQ48;
extern TADERegTests AdeRegisterTestsQ92;
extern TADERegTests AdeRegisterTestsQ64;

std::span<const TADERegTest> BuiltInAdeRegisterTestsQ48();
std::span<const TADERegTest> BuiltInAdeRegisterTestsQ64();
std::span<const TADERegTest> BuiltInAdeRegisterTestsQ92();

/// File names of the three tables; they live in the program folder.
inline constexpr const char* AdeRegisterTestsFileQ48 = "ADERegTests_Q48.xml";
inline constexpr const char* AdeRegisterTestsFileQ64 = "ADERegTests_Q64.xml";
inline constexpr const char* AdeRegisterTestsFileQ92 = "ADERegTests_Q92.xml";

/// Where a table's entries came from: its file, or the built-ins because the file is not there,
/// or the built-ins because the file is there but yields nothing (unreadable, too large, not
/// well-formed, no usable entry). Only a missing file may be written afresh: one that yields
/// nothing may be the bench staff's work in progress and is never overwritten.
enum class TAdeRegTestsOutcome { Read, Missing, Unusable };

/// Fills `table` from the file. A file that cannot be read, is not well-formed XML or yields no
/// entry gives the built-in entries. An element missing one of the five attributes, or holding a
/// value that is not a finite number of its kind, is skipped.
TAdeRegTestsOutcome ReadAdeRegisterTestsXml(const QString& fileName, TADERegTests& table,
                                            std::span<const TADERegTest> builtIns);
/// The same from the file's bytes (Read or Unusable).
TAdeRegTestsOutcome ReadAdeRegisterTestsXmlText(const std::string& text, TADERegTests& table,
                                                std::span<const TADERegTest> builtIns);

/// The file's bytes for the table; an entry with a value that is not finite is left out.
std::string AdeRegisterTestsXmlText(const TADERegTests& table);
/// Writes the file whole (temporary file renamed over it); false when it could not be written.
bool WriteAdeRegisterTestsXml(const QString& fileName, const TADERegTests& table);

/// One table as loaded: its file in the program folder, the table and where its entries came from.
struct TAdeRegTestsLoad {
  QString Path;
  TADERegTests* Table = nullptr;
  TAdeRegTestsOutcome Outcome = TAdeRegTestsOutcome::Read;
};

/// Reads the three tables from their files in the program folder (Q64, Q48, Q92).
std::vector<TAdeRegTestsLoad> LoadAdeRegisterTests();
/// Writes the three tables to their files in the program folder (Q64, Q48, Q92); false when any
/// of them could not be written.
bool SaveAdeRegisterTests();
