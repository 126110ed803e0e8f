/*
 * Draws the current series and a reference as line curves against ring number, on a logarithmic
 * width axis. The constructor creates both axes and five curves once; Show is then called for
 * every redraw and replaces each curve's points, switches curves and their legend markers on or
 * off, and fits both axis ranges. Fill gathers the smallest and largest plotted width through its
 * low and high arguments, and Show sizes the width axis from them only after all curves are
 * filled.
 */
#include "app/ui/dating/series_curve_chart.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/data/records.h"

namespace {

// Widths are plotted in 0.01 mm; a logarithmic axis cannot show missing (zero) rings, which are
// left out of the curve.
void Fill(QLineSeries* curve, const std::vector<double>& values, double firstX, double& low,
          double& high) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    // Missing rings are skipped while i still advances, so later rings keep their x position and
    // the line simply joins across the gap.
    if (IsMissingRing(values[i])) continue;
    points.append(QPointF(firstX + static_cast<double>(i), values[i]));
    low = std::min(low, values[i]);
    high = std::max(high, values[i]);
  }
  curve->replace(points);
}

}  // namespace

TSeriesCurveChart::TSeriesCurveChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->legend()->setAlignment(Qt::AlignTop);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(320, 200);

  // The axes must exist before AddCurve is called, because it attaches every new curve to both of
  // them.
  rings_ = new QValueAxis;
  rings_->setTitleText(QStringLiteral("Ring"));
  rings_->setLabelFormat(QStringLiteral("%d"));
  widths_ = new QLogValueAxis;
  widths_->setTitleText(QStringLiteral("Width (1/100 mm)"));
  widths_->setBase(10);
  widths_->setLabelFormat(QStringLiteral("%g"));
  widths_->setMinorTickCount(8);
  chart->addAxis(rings_, Qt::AlignBottom);
  chart->addAxis(widths_, Qt::AlignLeft);

  reference_ = AddCurve(QStringLiteral("Reference"), QColor(150, 150, 150), 1.5);
  earlywood_ = AddCurve(QStringLiteral("Earlywood"), QColor(70, 160, 70), 1.0);
  latewood_ = AddCurve(QStringLiteral("Latewood"), QColor(150, 90, 40), 1.0);
  total_ = AddCurve(QStringLiteral("Series"), QColor(20, 80, 200), 2.0);
  mark_ = AddCurve(QStringLiteral("Agreement lost"), QColor(220, 30, 30), 2.0);
  QPen dashed = mark_->pen();
  dashed.setStyle(Qt::DashLine);
  mark_->setPen(dashed);
  // An empty first draw sets the default axis ranges and hides the curves that have no data yet.
  Show(nullptr, nullptr, 0, std::nullopt);
}

QLineSeries* TSeriesCurveChart::AddCurve(const QString& name, const QColor& color, qreal width) {
  auto* curve = new QLineSeries;
  curve->setName(name);
  QPen pen(color);
  pen.setWidthF(width);
  curve->setPen(pen);
  chart()->addSeries(curve);
  curve->attachAxis(rings_);
  curve->attachAxis(widths_);
  return curve;
}

void TSeriesCurveChart::Show(const TMeasurementObject* series, const RingSeries* reference,
                             int offset, std::optional<int> breakRing) {
  double low = HUGE_VAL;
  double high = -HUGE_VAL;
  int rings = 0;
  std::vector<double> total;
  std::vector<double> early;
  std::vector<double> late;
  if (series != nullptr) {
    rings = static_cast<int>(series->Measurements.size());
    for (const auto& m : series->Measurements) {
      // For an early/latewood series the total is EW + LW; otherwise the measured RingWidth. One
      // value per measurement, so series ring n sits at x = n for all three curves.
      total.push_back(static_cast<double>(series->Density ? m->EW + m->LW : m->RingWidth));
      if (series->Density) {
        early.push_back(static_cast<double>(m->EW));
        late.push_back(static_cast<double>(m->LW));
      }
    }
  }
  // Ring numbers of the series from 1; the reference's ring j lies at j - offset + 1.
  Fill(total_, total, 1, low, high);
  // For a series without early/latewood these vectors are empty, so the curves are cleared rather
  // than left with old points.
  Fill(earlywood_, early, 1, low, high);
  Fill(latewood_, late, 1, low, high);
  const bool density = series != nullptr && series->Density;
  total_->setName(density ? QStringLiteral("Total") : QStringLiteral("Series"));
  for (QLineSeries* part : {earlywood_, latewood_}) {
    part->setVisible(density);
    for (QLegendMarker* marker : chart()->legend()->markers(part)) marker->setVisible(density);
  }

  double firstX = 1;
  // At least ten rings are shown, even for a short or empty series.
  double lastX = std::max(rings, 10);
  if (reference != nullptr) {
    // Reference ring j (0-based) lands at x = j + 1 - offset; with offset 30, reference ring 30
    // lies under series ring 1.
    Fill(reference_, reference->Widths, 1 - offset, low, high);
    firstX = std::min(firstX, 1.0 - offset);
    lastX = std::max(lastX, static_cast<double>(reference->Widths.size()) - offset);
    // Show the series and a stretch of the reference around it, not the whole chronology.
    const double margin = std::max(20, rings / 2);
    firstX = std::max(firstX, 1.0 - margin);
    lastX = std::min(lastX, rings + margin);
  } else {
    reference_->clear();
  }
  reference_->setVisible(reference != nullptr);
  for (QLegendMarker* marker : chart()->legend()->markers(reference_))
    marker->setVisible(reference != nullptr);

  // low and high stay at +HUGE_VAL and -HUGE_VAL when nothing was plotted (no series, or every
  // ring missing); this test catches that and falls back to 10 .. 1000.
  if (!(low <= high)) {
    low = 10;
    high = 1000;
  }
  // Limits snap to whole decades: widths from 35 to 420 give bottom 10 and top 1000 (420 * 1.05 =
  // 441, log10 about 2.64, rounded up to 3).
  const double bottom = std::pow(10.0, std::floor(std::log10(low)));
  const double top = std::pow(10.0, std::ceil(std::log10(high * 1.05)));
  // If top does not exceed bottom, one decade above bottom is used, so the log axis never gets an
  // empty range.
  widths_->setRange(bottom, top > bottom ? top : bottom * 10);
  // Half a ring of padding on each side; max(lastX, firstX + 1) keeps the range at least one ring
  // wide.
  rings_->setRange(firstX - 0.5, std::max(lastX, firstX + 1) + 0.5);
  // Ticks on round ring numbers, about eight of them over the range shown.
  const double span = rings_->max() - rings_->min();
  // Example: a span of 101 rings takes step 20, giving about five ticks.
  const double step = span > 400 ? 100 : span > 160 ? 50 : span > 80 ? 20 : span > 40 ? 10 : 5;
  rings_->setTickType(QValueAxis::TicksDynamic);
  // Anchor 0 puts the dynamic ticks on multiples of the step, e.g. 0, 20, 40.
  rings_->setTickAnchor(0);
  rings_->setTickInterval(step);

  if (breakRing) {
    // breakRing is 0-based, while series rings are plotted from x = 1, hence the + 1.
    const double x = *breakRing + 1;
    // The line reaches from the bottom of the width axis to the top set above, so it crosses the
    // whole plot.
    mark_->replace(QList<QPointF>{{x, bottom}, {x, widths_->max()}});
  } else {
    mark_->clear();
  }
  mark_->setVisible(breakRing.has_value());
  for (QLegendMarker* marker : chart()->legend()->markers(mark_))
    marker->setVisible(breakRing.has_value());
}
