#pragma once
// The phases of the verification run that are no operation of the form: the bench preparation,
// the per-meter storage made anew, and the end of the run with its protocol files or the OMICRON
// database report. The run (CntTestNSetupFrm_Run.cpp) calls them in its order.

#include <QString>

#include "platform/DateTime.h"

class TCntTestNSetupForm;
class TAllChannelsZovSc;
struct TCtlgMass;

namespace verification {

/// The caption of the run's progress window.
inline const QString RunCaption = QStringLiteral("Процесс поверки");

/// The ЦУ6804М and ЦУ7009 protocol folder of a family: its verification folder, none for a family
/// without one.
QString SeriesVerificationFolder(const TCtlgMass& folders, int family);

/// A value of the run's times as the results show it: the time alone below one day (a duration),
/// the date alone at midnight, else date and time.
QString RunDateTimeText(TDateTime value);

/// Bench preparation: on line, activated, the OMICRON test set fed, reset and set to nominal. False
/// when the run ended (the stop is done).
bool PrepareBench(TCntTestNSetupForm& form, TAllChannelsZovSc& channels);

/// The end of a run that reached its closing phase: duration, completion, then the protocol files
/// (ЦУ benches, no bench) or the OMICRON end with the database report, and "Конец поверки".
void EndRun(TCntTestNSetupForm& form, TAllChannelsZovSc& channels);

}  // namespace verification
