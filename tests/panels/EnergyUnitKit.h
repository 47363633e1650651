#pragma once
// The energy panel on the channel list of the model tests: controls found by object name, cells
// read by the grid's own row numbers (row 0 is the header, so row r is table row r - 1), and meter
// objects made to look read (identity, ratios) without talking to a meter.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>

#include "model/DocumentsKit.h"
#include "model/Schzovsc.h"
#include "panels/EnergyUnit.h"
#include "platform/ApplicationTitle.h"
#include "support/PromptDouble.h"

namespace energypanel {

template <class T>
T* Find(const QWidget& form, const char* name) {
  auto* widget = form.findChild<T*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

/// The cell text of the grid's row (header = row 0) and column; "<none>" for a cell never written.
inline QString Cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row - 1, column);
  return item == nullptr ? QStringLiteral("<none>") : item->text();
}
/// Columns 1..6 of the row.
inline QStringList Values(const QTableWidget* grid, int row) {
  QStringList values;
  for (int column = 1; column <= 6; ++column) values << Cell(grid, row, column);
  return values;
}
/// The rows of the grid, header included, as Part-style row count.
inline int RowCount(const QTableWidget* grid) {
  return grid->rowCount() + 1;
}

/// The meter as its identity and ratios say after a parameter read: family, KI, KU.
inline void Identify(TSchZovSc& meter, int family, float currentRatio = 1, float voltageRatio = 1) {
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), static_cast<std::uint8_t>(family), 0);
  meter.CurrentRatio = {currentRatio, 45000};
  meter.VoltageRatio = {voltageRatio, 45000};
  meter.ParamsReadTime = 45000;
}

using zovtest::EnergyRecord;

/// What the panel's user touches, by name.
struct TEnergyControls {
  explicit TEnergyControls(const TEnergyForm& form)
      : tabs(Find<QTabWidget>(form, "PageControl1")),
        tariffs(Find<QComboBox>(form, "TarifComboBox")),
        pulses(Find<QCheckBox>(form, "ImpCheckBox")),
        all(Find<QCheckBox>(form, "CheckBoxQALL")),
        lastTime(Find<QLabel>(form, "LastTimeLabel")),
        powerLoss(Find<QLabel>(form, "PowerLossLabel")),
        periods(Find<QTableWidget>(form, "IntervalStringGrid")),
        lossPeriods(Find<QTableWidget>(form, "IntervalLossStringGrid")),
        days(Find<QTableWidget>(form, "EnergDaysStringGrid")),
        lossDays(Find<QTableWidget>(form, "EnergDaysLossStringGrid")),
        months(Find<QTableWidget>(form, "Energy36MonthTabSheetStringGrid")),
        form_(form) {}

  /// The user picks the tab with this object name.
  void Tab(const char* name) const { tabs->setCurrentWidget(Find<QWidget>(form_, name)); }
  /// The user picks tariff item `index` (8 = sum of tariffs).
  void Tariff(int index) const {
    tariffs->setCurrentIndex(index);
    emit tariffs->activated(index);
  }
  void Click(const char* button) const { Find<QPushButton>(form_, button)->click(); }
  bool TabShown(const char* name) const {
    return tabs->isTabVisible(tabs->indexOf(Find<QWidget>(form_, name)));
  }

  QTabWidget* tabs;
  QComboBox* tariffs;
  QCheckBox* pulses;
  QCheckBox* all;
  QLabel* lastTime;
  QLabel* powerLoss;
  QTableWidget* periods;
  QTableWidget* lossPeriods;
  QTableWidget* days;
  QTableWidget* lossDays;
  QTableWidget* months;

 private:
  const TEnergyForm& form_;
};

/// The error box the handler guard shows for the conversion error.
inline const QString RatiosMissing = QStringLiteral("Нет информации о коэффициентах или типе счетчика!");

}  // namespace energypanel
