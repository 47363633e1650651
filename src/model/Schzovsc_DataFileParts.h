#pragma once
// The parts of the meter data file that the writer and the reader of TSchZovSc share: field widths
// and the unframed tail (power quality, telemetry, communication settings, telecontrol and
// initiative transfer), written and read side by side in Schzovsc_DataFileTail.cpp.

#include <cstddef>

class TDataFileCursor;
class TDataFileVersion;
class TDataFileWriter;
class TSchZovSc;

namespace datafile {

/// Fixed text width of the metering-point name and of the old layout's factory number.
inline constexpr std::size_t NameFieldSize = 20;
/// Power-quality journals and current values the meter object keeps.
inline constexpr std::size_t PkeCount = 10;

/// Sections 1 to 15 of the current layout.
void WriteTail(const TSchZovSc& meter, TDataFileWriter& file);
/// The sections the version carries (none before "VerFile02.04"); false when the file ends early.
bool ReadTail(TSchZovSc& meter, TDataFileCursor& file, const TDataFileVersion& version);

}  // namespace datafile
