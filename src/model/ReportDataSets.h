#pragma once
// The in-memory tables that the report writers fill and the workbook templates read by name: one
// set for the whole program, created empty from its field definitions on first use and kept until
// exit. The Excel reports of a meter, the load-profile XML export, the bench protocols and the group
// operations fill them; each writer opens and empties the tables it uses.

#include <QString>
#include <array>

#include "platform/MemTable.h"

class TReportDataSets {
 public:
  TReportDataSets();
  TReportDataSets(const TReportDataSets&) = delete;
  TReportDataSets& operator=(const TReportDataSets&) = delete;

  // In the order they are created.
  TMemTable CancelDTS_CDS;
  TMemTable DataSrezCDS;
  TMemTable ComPowerDataCDS;
  TMemTable TechPowerDataCDS;
  TMemTable LossPowerDataCDS;
  TMemTable EnergyDataCDS;
  TMemTable CUDescCDS;
  TMemTable SchDescCDS;
  TMemTable StartICDS;
  TMemTable ShuntRunCDS;
  TMemTable PovUCDS;
  TMemTable PovICDS;
  TMemTable PovFreqCDS;
  TMemTable PovFreqCDS1;
  TMemTable PovFreqCDS2;
  TMemTable PoverPowerAplus;
  TMemTable PoverPowerAminus;
  TMemTable PoverPowerRplus;
  TMemTable PoverPowerRminus;
  TMemTable ADERegsCDS;
  TMemTable EventsDataCDS;
  TMemTable GroupOperationsMainCDS;
  TMemTable GroupOperationsCDS;

  static constexpr std::size_t Count = 23;
  /// Every table, in creation order.
  std::array<TMemTable*, Count> All();
  /// The table of that name (compared without case), or nullptr.
  TMemTable* Find(const QString& name);
};

/// The program's tables; created on first use (user-interface thread only).
TReportDataSets& ReportDataSets();

/// A workbook template beside the program; when the program's files live in the per-user folder,
/// the template shipped beside the executable serves.
QString ReportTemplatePath(const QString& name);
