// The current-data panel's vector diagrams: per phase the voltage at its reference direction and the
// current turned from it by the phase angle of the phase's power (Chart2), and the whole power
// vector with P to the right and Q upwards (Chart1). The commissioning protocol draws both into its
// pictures.

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineSeries>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QValueAxis>
#include <cmath>

#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "panels/TekDataUnit.h"

namespace {

const QColor PhaseColours[3] = {QColor(255, 255, 0), QColor(0, 128, 0), QColor(255, 0, 0)};

/// Instantaneous value n, 0 when the meter did not deliver it.
double ValueOrZero(const TSchZovSc& meter, int n) {
  return meter.IsInstantValueMissing(n) ? 0.0 : meter.InstantValues[std::size_t(n - 1)];
}

QChartView* VectorChart(const QString& title, const char* name, QWidget* parent) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setTitle(title);
  chart->setBackgroundVisible(true);
  chart->setBackgroundBrush(Qt::white);
  for (Qt::Alignment side : {Qt::AlignBottom, Qt::AlignLeft}) {
    auto* axis = new QValueAxis(chart);
    axis->setRange(-1.1, 1.1);
    axis->setLabelsVisible(false);
    axis->setTickCount(3);
    chart->addAxis(axis, side);
  }
  auto* view = new QChartView(chart, parent);
  view->setObjectName(QLatin1String(name));
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(220, 220);
  return view;
}

/// A vector of the diagram, hidden until a meter's values place it. Series added to a chart and
/// removed again cost more than the whole rest of showing the panel: a meter's vectors are moved.
QLineSeries* AddVector(QChart* chart, const QColor& colour, Qt::PenStyle style) {
  auto* series = new QLineSeries(chart);
  series->setPen(QPen(colour, 2, style));
  series->append(0, 0);
  series->append(0, 0);
  chart->addSeries(series);
  for (QAbstractAxis* axis : chart->axes()) series->attachAxis(axis);
  series->setVisible(false);
  return series;
}

/// Shows the vector from the origin at `angle` radians, `length` of the axis range; or hides it.
/// A vector that stays where it is is not drawn again.
void PlaceVector(QLineSeries* series, bool shown, double angle = 0, double length = 0) {
  if (shown) {
    const QList<QPointF> points{{0, 0}, {length * std::cos(angle), length * std::sin(angle)}};
    if (series->points() != points) series->replace(points);
  }
  if (series->isVisible() != shown) series->setVisible(shown);
}

}  // namespace

void TTekDataForm::BuildCharts() {
  Chart2 = VectorChart(QStringLiteral("Фазы"), "Chart2", Client());
  Chart1 = VectorChart(QStringLiteral("Мощность"), "Chart1", Client());
  // Each phase's current is drawn over its voltage, as the phases follow each other.
  for (std::size_t k = 0; k < 3; ++k) {
    PhaseVectors[2 * k] = AddVector(Chart2->chart(), PhaseColours[k], Qt::SolidLine);
    PhaseVectors[2 * k + 1] = AddVector(Chart2->chart(), PhaseColours[k], Qt::DashLine);
  }
  PowerVector = AddVector(Chart1->chart(), Qt::blue, Qt::SolidLine);
  auto* charts = new QHBoxLayout;
  charts->addWidget(Chart2);
  charts->addWidget(Chart1);
  auto* angles = new QVBoxLayout;
  const char* const names[] = {"PhaseAAngleLabel", "PhaseBAngleLabel", "PhaseCAngleLabel"};
  for (int k = 0; k < 3; ++k) {
    PhaseAngleLabels[std::size_t(k)] = new QLabel(Client());
    PhaseAngleLabels[std::size_t(k)]->setObjectName(QLatin1String(names[k]));
    angles->addWidget(PhaseAngleLabels[std::size_t(k)]);
  }
  angles->addStretch();
  charts->addLayout(angles);
  charts->addStretch();
  if (auto* column = qobject_cast<QBoxLayout*>(Client()->layout())) column->addLayout(charts);
}

void TTekDataForm::ShowCurrentData() {
  const TAllChannelsZovSc* channels = GetChannels();
  const TSchZovSc* meter = channels != nullptr ? channels->CurrentMeter : nullptr;
  if (meter == nullptr) {
    for (QLineSeries* vector : PhaseVectors) PlaceVector(vector, false);
    PlaceVector(PowerVector, false);
    for (QLabel* label : PhaseAngleLabels) label->clear();
    return;
  }

  double largestCurrent = 0;
  for (int k = 0; k < 3; ++k) largestCurrent = std::max(largestCurrent, ValueOrZero(*meter, 17 + k));
  for (int k = 0; k < 3; ++k) {
    const double p = ValueOrZero(*meter, 1 + k), q = ValueOrZero(*meter, 5 + k);
    PlaceVector(PhaseVectors[std::size_t(2 * k)], true, PhaseAngleRadians(k, 0, 0), 1.0);
    const double current = largestCurrent > 0 ? 0.8 * ValueOrZero(*meter, 17 + k) / largestCurrent : 0;
    PlaceVector(PhaseVectors[std::size_t(2 * k + 1)], current > 0, PhaseAngleRadians(k, p, q), current);
    PhaseAngleLabels[std::size_t(k)]->setText(VectorAngleToText(p, q) + QStringLiteral("° (") +
                                              PhaseAngleToText(k, p, q) + QLatin1Char(')'));
  }
  const double p = ValueOrZero(*meter, 4), q = ValueOrZero(*meter, 8);
  PlaceVector(PowerVector, p != 0 || q != 0, std::atan2(q, p), 1.0);
}

QString TTekDataForm::PhaseAngleText(int phase) const {
  if (phase < 0 || phase >= int(PhaseAngleLabels.size())) return {};
  return PhaseAngleLabels[std::size_t(phase)]->text();
}

QImage TTekDataForm::DrawChart(int which, QSize size, int titleSize) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QChart* chart = (which == 1 ? Chart1 : Chart2)->chart();
  const QRectF geometry = chart->geometry();
  QFont titleFont = chart->titleFont();
  const QFont savedTitle = titleFont;
  titleFont.setPointSize(titleSize);
  chart->setTitleFont(titleFont);
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0, Qt::white);
  gradient.setColorAt(1, QColor(220, 220, 235));
  chart->setBackgroundBrush(gradient);
  // Laid out at the picture's own size, so its texts keep their sizes instead of being scaled.
  chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(image.size())));
  if (chart->layout() != nullptr) chart->layout()->activate();
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), chart->sceneBoundingRect());
  }
  chart->setBackgroundBrush(Qt::white);
  chart->setTitleFont(savedTitle);
  chart->setGeometry(geometry);
  if (chart->layout() != nullptr) chart->layout()->activate();
  return image;
}
