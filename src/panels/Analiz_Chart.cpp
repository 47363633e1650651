// The monitoring dialog's chart: x counts the cycles of the run from 1, y is the chosen quantity.

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "model/Schzovsc_Readings.h"
#include "panels/Analiz.h"

namespace {

struct TQuantity {
  const char* name;
  const char* unit;
};
/// In the order of TFormAnaliz::TCycleValues.
constexpr std::array<TQuantity, TFormAnaliz::QuantityCount> QuantityNames = {{{"Ua", "В"},
                                                                              {"Ub", "В"},
                                                                              {"Uc", "В"},
                                                                              {"Ia", "А"},
                                                                              {"Ib", "А"},
                                                                              {"Ic", "А"},
                                                                              {"Pa", "Вт"},
                                                                              {"Pb", "Вт"},
                                                                              {"Pc", "Вт"}}};

bool Drawable(double value) {
  return !profile_readings::IsNotDelivered(value) && std::isfinite(value);
}

/// A range that shows a flat line too.
void SetYRange(QValueAxis* axis, double low, double high) {
  if (high <= low) {
    const double margin = std::max(1.0, std::abs(low) * 0.05);
    low -= margin;
    high += margin;
  }
  axis->setRange(low, high);
}

}  // namespace

void TFormAnaliz::BuildChart() {
  Chart = new QChart;
  Chart->legend()->hide();
  Chart->setTitle(QString());
  Series1 = new QLineSeries(Chart);
  Series1->setObjectName(QStringLiteral("Series1"));
  Series1->setColor(Qt::blue);
  Series1->setPointsVisible(false);
  Chart->addSeries(Series1);
  AxisX = new QValueAxis(Chart);
  AxisX->setLabelFormat(QStringLiteral("%d"));
  AxisX->setRange(1, 2);
  AxisY = new QValueAxis(Chart);
  Chart->addAxis(AxisX, Qt::AlignBottom);
  Chart->addAxis(AxisY, Qt::AlignLeft);
  Series1->attachAxis(AxisX);
  Series1->attachAxis(AxisY);
  ChartMain = new QChartView(Chart, Panel1);
  ChartMain->setObjectName(QStringLiteral("ChartMain"));
  auto* layout = new QVBoxLayout(Panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ChartMain);
}

int TFormAnaliz::ChosenQuantity() const {
  for (int q = 0; q < QuantityCount; ++q)
    if (Quantities[static_cast<std::size_t>(q)]->isChecked()) return q;
  return 0;
}

void TFormAnaliz::SelectQuantity(QRadioButton* /*button*/) {
  RedrawChart();
}

void TFormAnaliz::RedrawChart() {
  const auto q = static_cast<std::size_t>(ChosenQuantity());
  AxisY->setTitleText(QString::fromUtf8(QuantityNames[q].name) + QStringLiteral(", ") +
                      QString::fromUtf8(QuantityNames[q].unit));
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(Values.size()));
  double low = 0;
  double high = 0;
  for (std::size_t cycle = 0; cycle < Values.size(); ++cycle) {
    const double value = Values[cycle][q];
    if (!Drawable(value)) continue;
    low = points.isEmpty() ? value : std::min(low, value);
    high = points.isEmpty() ? value : std::max(high, value);
    points.append(QPointF(static_cast<double>(cycle + 1), value));
  }
  Series1->replace(points);
  Drawn = Values.size();
  AxisX->setRange(1, std::max<double>(2, static_cast<double>(Values.size())));
  if (!points.isEmpty()) SetYRange(AxisY, low, high);
}

void TFormAnaliz::UpdateChart() {
  // Cycles kept but not drawn yet (none, or all of a run begun with pause 0) come first.
  if (Drawn + 1 != Values.size()) {
    RedrawChart();
    return;
  }
  const double value = Values.back()[static_cast<std::size_t>(ChosenQuantity())];
  Drawn = Values.size();
  AxisX->setRange(1, std::max<double>(2, static_cast<double>(Values.size())));
  if (!Drawable(value)) return;
  const bool first = Series1->count() == 0;
  Series1->append(static_cast<double>(Values.size()), value);
  if (first)
    SetYRange(AxisY, value, value);
  else if (value < AxisY->min() || value > AxisY->max())
    SetYRange(AxisY, std::min(value, AxisY->min()), std::max(value, AxisY->max()));
}
