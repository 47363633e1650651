#pragma once
// Filling the commissioning protocol's report form; the main window's build reads the meter first
// and shows the preview after.

#include <QString>

class TReport;
class TSchZovSc;
class TCurrentDataCharts;
struct TRepVklEditData;

/// Fills every object of the form that the protocol sets from the meter just read, the record, the
/// current-data panel's diagrams (none when `charts` is null) and the scheme picture at
/// `schemePath` (emptied when the path is empty). Raises EReportError for a picture that cannot be
/// read or an object the form lacks, and PulsesToValue's error for a meter without its ratios.
void FillCommissioningReport(const TReport& report, const TSchZovSc& meter, const TRepVklEditData& data,
                             TCurrentDataCharts* charts, const QString& schemePath);
