#pragma once
// The current-data panel. Its "Анализ" and "Запросить по маске..." buttons, the two vector diagrams
// and the per-phase angle texts are built; the rest says it is not built yet.

#include <QString>
#include <array>

#include "shell/HostedPanels.h"
#include "shell/ScrollWindow.h"

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class TFormAnaliz;
class TMaskFrm;

class TTekDataForm : public TScrollWindow, public TCurrentDataCharts {
  Q_OBJECT

 public:
  explicit TTekDataForm(QWidget* parent = nullptr);

  QPushButton* BtnAnaliz;
  /// "Запросить по маске...": its visibility is kept in the settings file, and each redraw of a
  /// meter shows it exactly when the meter is not of family 7.
  QPushButton* QByMaskButton;

  /// Phase voltage and current vectors (Chart2) and the whole power vector (Chart1).
  QChartView* Chart1;
  QChartView* Chart2;
  /// Per phase A, B, C: the power vector's angle, "° (", the phase angle with its load character, ")".
  std::array<QLabel*, 3> PhaseAngleLabels{};

  // TCurrentDataCharts.
  /// Redraws the diagrams and the angle texts from the selected meter's instantaneous values.
  void ShowCurrentData() override;
  QString PhaseAngleText(int phase) const override;
  QImage DrawChart(int chart, QSize size, int titleSize) override;

  /// The dialogs the buttons open; null: the program's own.
  TFormAnaliz* AnalizDialog = nullptr;
  TMaskFrm* MaskDialog = nullptr;

  void FormShow(QObject* sender) override;
  void CurrentObjectChanged() override;

  /// Opens the monitoring dialog for a meter whose parameters were read.
  void BtnAnalizClick();
  /// The mask dialog, then the values the mask selects.
  void QByMaskButtonClick();

 private:
  void ShowMeter();
  void BuildCharts();

  /// The vectors the diagrams can show, built with them and moved or hidden as the selected meter's
  /// values say: per phase its voltage, then its current (Chart2); the whole power (Chart1).
  std::array<QLineSeries*, 6> PhaseVectors{};
  QLineSeries* PowerVector = nullptr;
};

extern TTekDataForm* TekDataForm;
