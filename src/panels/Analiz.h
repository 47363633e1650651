#pragma once
// The monitoring dialog "Модуль Анализ": reads the selected meter's instantaneous values a chosen
// number of times with a chosen pause between the cycles, under the progress window, and draws the
// chosen phase quantity of every cycle of the run. The values themselves live in the meter object;
// the dialog keeps only a display copy of the nine charted quantities of the current run.
//
// Analiz.cpp holds the form and the run; Analiz_Chart.cpp the chart.

#include <QDialog>
#include <array>
#include <vector>

class QChart;
class QChartView;
class QCloseEvent;
class QLabel;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QValueAxis;
class QWidget;
class TAllChannelsZovSc;
class TProgressForm;
class TSchZovSc;

class TFormAnaliz : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAnaliz(QWidget* parent = nullptr);

  /// The channel list, set by the opener before every showing; not owned.
  TAllChannelsZovSc* Channels = nullptr;
  /// The progress window whose fixed edges a run sets; null: the program's one.
  TProgressForm* Progress = nullptr;

  QWidget* Panel1;
  QChartView* ChartMain;
  QLineSeries* Series1;
  QWidget* Panel2;
  QWidget* Legenda;
  QWidget* Panel3;
  QLabel* FazALabel;
  QLabel* FazBLabel;
  QLabel* FazCLabel;
  QRadioButton* UACheckBox;
  QRadioButton* IACheckBox;
  QRadioButton* PACheckBox;
  QRadioButton* UBCheckBox;
  QRadioButton* IBCheckBox;
  QRadioButton* PBCheckBox;
  QRadioButton* UCCheckBox;
  QRadioButton* ICCheckBox;
  QRadioButton* PCCheckBox;
  QLabel* Label21;
  QSpinBox* PauseCSpinEdit;
  QLabel* Label4;
  QSpinBox* CountQCSpinEdit;
  QPushButton* Button1;
  QPushButton* Button2;

  /// The nine charted quantities: Ua, Ub, Uc, Ia, Ib, Ic, Pa, Pb, Pc.
  static constexpr int QuantityCount = 9;
  using TCycleValues = std::array<double, QuantityCount>;

  void Button1Click();
  void Button2Click();
  /// The run; the caller has placed the progress window.
  void RunMonitoring();
  /// Appends the last cycle's point of the chosen quantity and redraws.
  void UpdateChart();
  /// Draws the whole run for the chosen quantity.
  void SelectQuantity(QRadioButton* button);
  /// The chosen quantity 0..8 (order of TCycleValues).
  int ChosenQuantity() const;
  /// Keeps one cycle's values for the chart (not drawn until UpdateChart or a redraw).
  void KeepCycle(const TCycleValues& cycle);
  /// The nine charted quantities of the meter's last instantaneous read.
  static TCycleValues CycleOf(const TSchZovSc& meter);
  /// The run's values, one entry per successful cycle.
  const std::vector<TCycleValues>& RunValues() const { return Values; }
  bool Running() const { return IsRunning; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 public slots:
  void reject() override;

 private:
  void BuildChart();
  void BuildLegend();
  /// The chart anew from the kept values.
  void RedrawChart();
  /// The y range covering the points drawn.
  void FitAxes();
  void SetRunning(bool running);

  QChart* Chart = nullptr;
  QValueAxis* AxisX = nullptr;
  QValueAxis* AxisY = nullptr;
  std::array<QRadioButton*, QuantityCount> Quantities{};
  std::vector<TCycleValues> Values;
  /// How many kept cycles the series shows.
  std::size_t Drawn = 0;
  bool IsRunning = false;
};

extern TFormAnaliz* FormAnaliz;
