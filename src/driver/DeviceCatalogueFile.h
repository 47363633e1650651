#pragma once
// The data file that supplies the maker's identifiers to the device catalogue: model designations,
// series prefixes and name, execution codes, the fixed family-2 designations and the two default
// meter passwords. The file "data/device_catalogue.ini" beside the program is read once before the
// first window; the same file is built into the program and stands in when the copy beside the
// program is missing (silently) or breaks one of the rules the identity queries rely on (after one
// warning box naming the file, the entry and the rule). Edits take effect at the next start.
//
// Layout (Windows-1251, the INI class's rules):
//   [Series]               Q48Prefix, Q64Prefix, Q92Name
//   [MeterTypesQ48]        0..31   designations
//   [MeterTypesQ56]        0..5
//   [MeterTypesQ64]        0..159
//   [ImplementationsQ92]   Code0..Code31, Designation0..Designation31
//   [Family2Designations]  Code0..Code5, Designation0..Designation5
//   [DefaultPasswordTexts] 0, 1

#include <QByteArray>
#include <QString>
#include <array>

#include "driver/MeterTypes.h"

/// The rules a copy of the data file must keep.
enum class TCatalogueRule {
  Unreadable,       // the file exists but cannot be read
  Missing,          // an entry is missing
  EmptyText,        // an entry holds an empty text
  Q48VoltageMark,   // Q48 rows 0..11 and 24..27 (220 V) contain "-D-", the other rows do not
  Q48AccuracyMark,  // Q48 class-0.5 rows contain the Q48 prefix + "05-", the class-0.2 rows prefix + "02-"
  Q64Marks,         // no Q64 row contains "-D-" or the Q64 prefix + "05-"
  CodeFormat,       // execution and family-2 codes are six decimal digits
  CodeRepeated,     // the 38 codes are all different
  PasswordFormat,   // each default password is eight decimal digits
};

/// Why a copy was refused: the rule, the entry ("[Section] Key", empty for an unreadable file) and
/// the text shown to the user. Values never appear in the text (the passwords are secret).
struct TCatalogueFault {
  TCatalogueRule Rule = TCatalogueRule::Unreadable;
  QString Entry;
  QString Text;
};

/// Reads and checks the bytes of a copy of the data file. False, with the first broken rule in
/// *fault, when the copy must not be used; ids may then be partly filled.
bool ParseDeviceCatalogue(const QByteArray& bytes, TCatalogueIdentifiers& ids,
                          TCatalogueFault* fault = nullptr);

/// The copy built into the program.
QByteArray BuiltInCatalogueBytes();
const TCatalogueIdentifiers& BuiltInCatalogueIdentifiers();

/// ProgramPath("data/device_catalogue.ini"): beside the program, or below ZOVCONF_HOME.
QString DeviceCatalogueFileName();

enum class TCatalogueSource { File, BuiltIn };

/// Reads the copy beside the program and puts it in force, or the built-in copy when that one is
/// missing or broken (a broken copy shows one warning box through the prompt interface).
TCatalogueSource LoadDeviceCatalogue();

/// Puts the given identifiers in force: the meter-type and execution-code tables and the passwords.
void InstallDeviceCatalogue(const TCatalogueIdentifiers& ids);

/// The two default meter passwords (eight digits each); the program-wide default password of new
/// meters is a copy of the first. Never written to a log.
const std::array<QString, DefaultPasswordCount>& DefaultPasswordTexts();
