#pragma once
// What the ЦУ7009 test procedures share: the bench, the test names and mode characters, and the
// lines every procedure logs the same way (point, meter constant, meter, announced wait).

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class TCU7009;
class TCntTestNSetupForm;
class TSchZovSc;

namespace cu7009steps {

/// The procedures that configure the error-measuring units, each with its own mode characters.
enum class TUnitProcedure { StartCurrent, NoCreep, Energy };

/// The channel list's ЦУ7009 driver; none without channels.
TCU7009* Bench(const TCntTestNSetupForm& form);
/// The test name in the genitive: kinds 0..7, 10..13 and 16..19; empty for any other.
QString TestName(int kind);
/// The character the units take for the procedure, the kind's energy and the source model.
char ModeCharacter(TUnitProcedure procedure, int kind, bool newSource);
/// "L", "C", "Unknown" for 1..3, "None" for any other load kind.
QString LoadText(int loadKind);

/// The two lines that announce a point before it is set.
void AnnouncePoint(TCntTestNSetupForm& form, double volts, double amps, double angle, std::uint8_t mask, int loadKind);
/// The meter constant of the first meter after its lines, with `pulses` as the pulse count.
int MeterConstant(TCntTestNSetupForm& form, const TSchZovSc& first, int pulses);
/// The meter line before a meter is handled.
void LogMeter(TCntTestNSetupForm& form, const TSchZovSc& meter);
/// Whether a value the wattmeter read is the point the row asks for: not zero, and within
/// PointTolerance of it by magnitude (a reverse point's power may be read negative).
bool PointApplied(double reading, double point);
/// Whether the total power the wattmeter read is the point's: not zero, at least the share of it the
/// bench waits for (`threshold`), and not above it by more than PointTolerance.
bool PowerApplied(double power, double asked, double threshold);
/// Whether a row's power factor names a point: a number of magnitude 1 at most (within the 0.001 by
/// which the angle rule takes a factor near 1 for 1).
bool UsablePowerFactor(double factor);
/// The line that fails a point the source did not take: what was asked and what the wattmeter read.
QString PointNotAppliedText(std::size_t number, const QString& asked, const QString& read);

/// The wait announced in the log and the bench's own log, then waited with the bench's cancel; on
/// false `error` says why.
bool AnnouncedWait(TCntTestNSetupForm& form, TCU7009& bench, const QString& prefix, std::uint32_t ms, QString& error);

}  // namespace cu7009steps
