#pragma once
// The plot of the series curve window: the current series' widths ring by ring on a logarithmic
// width axis (earlywood, latewood and total for an early/latewood series), the reference laid
// under it at the shown position, and a vertical mark at the ring where agreement breaks.
#include <QtCharts/QChartView>
#include <optional>

#include "app/dating/ring_series.h"

class TMeasurementObject;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

class TSeriesCurveChart : public QChartView {
  Q_OBJECT
 public:
  explicit TSeriesCurveChart(QWidget* parent = nullptr);

  // series may be null (no current series). reference may be null; offset places the series'
  // first ring on reference ring `offset`. breakRing is 0-based.
  void Show(const TMeasurementObject* series, const RingSeries* reference, int offset,
            std::optional<int> breakRing);

  // Plotted points, for tests: total widths, reference, earlywood, latewood, mark.
  const QLineSeries* TotalCurve() const { return total_; }
  const QLineSeries* ReferenceCurve() const { return reference_; }
  const QLineSeries* EarlywoodCurve() const { return earlywood_; }
  const QLineSeries* LatewoodCurve() const { return latewood_; }
  const QLineSeries* BreakMark() const { return mark_; }

 private:
  QLineSeries* AddCurve(const QString& name, const QColor& color, qreal width);

  QLineSeries* total_;
  QLineSeries* earlywood_;
  QLineSeries* latewood_;
  QLineSeries* reference_;
  QLineSeries* mark_;
  QValueAxis* rings_;
  QLogValueAxis* widths_;
};
