/*
 * Drives the series curve window through a project state and scripted prompts. Each test adds a
 * live series cut from one synthetic reference, makes it current, and calls Refresh or
 * ChooseReference before reading Result, the chart curves, the positions table and the status
 * label. The fixture's project holds the 150-ring reference "Ref". Measure slices Ref, so a slice
 * starting at ring N is expected to settle at offset N. The window reads the state only when
 * refreshed. The last test checks the dock wrapper: hidden at start, shown from the Windows menu,
 * and redrawn after a model reset only once queued events run.
 */
#include "app/ui/dating/series_curve_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtCharts/QLineSeries>

#include "app/data/project_state.h"
#include "app/ui/dating/series_curve_chart.h"
#include "app/ui/dating/series_curve_dock.h"
#include "tests/app/dating/synthetic_rings.h"
#include "tests/support/scripted_prompts.h"

namespace {

// Builds a series owned by the project. In density mode each width is split 60/40 into earlywood
// and latewood, so 100 gives EW 60 and LW 40, summing back to the width. Otherwise the width goes
// into RingWidth.
void AddSeries(TProject& project, const QString& name, const std::vector<double>& widths,
               bool density = false) {
  auto series = std::make_unique<TMeasurementObject>(&project);
  series->Name = name;
  series->Density = density;
  for (const double w : widths) {
    TMeasurement& m = series->AddMeasurement(std::make_unique<TMeasurement>(90));
    if (density) {
      m.EW = w * 0.6;
      m.LW = w * 0.4;
    } else {
      m.RingWidth = w;
    }
  }
  project.AddSeries(std::move(series));
}

class SeriesCurveWindowTest : public ::testing::Test {
 protected:
  // The window is shown so that the isVisible checks on chart curves and the hidden-column checks
  // in the table mean something.
  SeriesCurveWindowTest() : reference_(SyntheticRings(150, 3)) {
    auto project = std::make_unique<TProject>();
    // This file name gives the reference entries their "site.xylm: " prefix, as in "site.xylm:
    // Ref".
    project->Filename = QStringLiteral("/data/site.xylm");
    state_.AddProject(std::move(project));
    AddSeries(*state_.CurrentProject, QStringLiteral("Ref"), reference_);
    window_.resize(700, 600);
    window_.show();
  }

  // Makes a series of the reference's rings from `first` the current one.
  TMeasurementObject* Measure(const QString& name, int first, int count) {
    // Takes the half-open slice [first, first + count) of the reference: Measure("Live", 40, 20)
    // copies rings 40..59.
    AddSeries(*state_.CurrentProject, name,
              std::vector<double>(reference_.begin() + first, reference_.begin() + first + count));
    // The new series is the last in MOS. Refresh is needed because the window does not follow
    // ActivateSeries by itself.
    state_.ActivateSeries(state_.CurrentProject->MOS.back().get());
    window_.Refresh();
    return state_.CurrentSeries;
  }

  std::vector<double> reference_;
  TProjectState state_;
  ScriptedPrompts prompts_;
  // Declared after state_ and prompts_, so both exist before the window is constructed with
  // references to them.
  TSeriesCurveWindow window_{state_, prompts_};
};

TEST_F(SeriesCurveWindowTest, SeriesSettlesOverAProjectSeriesAtItsOffset) {
  Measure(QStringLiteral("Live"), 40, 20);
  ASSERT_TRUE(window_.ChooseReference(QStringLiteral("site.xylm: Ref")));
  // 20 rings are fewer than the minimum overlap: a curve, no position.
  EXPECT_TRUE(window_.Result().Best.empty());
  EXPECT_EQ(window_.Chart->TotalCurve()->count(), 20);
  EXPECT_FALSE(window_.Chart->ReferenceCurve()->isVisible());
  EXPECT_TRUE(window_.L_Status->text().contains(QStringLiteral("no position yet")));

  TMeasurementObject* live = state_.CurrentSeries;
  // Appends reference rings 60..99, making 60 rings in all, enough overlap for a position. The
  // window sees them only after the Refresh below.
  for (int ring = 20; ring < 60; ++ring)
    live->AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = reference_[40 + ring];
  window_.Refresh();
  ASSERT_FALSE(window_.Result().Best.empty());
  EXPECT_EQ(window_.Result().Best.front().Offset, 40);
  EXPECT_EQ(window_.Positions->rowCount(), kShownPositions);
  EXPECT_EQ(window_.Positions->item(0, 0)->text(), QStringLiteral("40"));
  EXPECT_EQ(window_.Positions->item(0, 5)->text(), QStringLiteral("100.0 ***"));
  EXPECT_TRUE(window_.Positions->isColumnHidden(1));  // project series carry no years
  // The reference lies under the series: its ring 40 at the series' ring 1.
  const QLineSeries* ref = window_.Chart->ReferenceCurve();
  EXPECT_TRUE(ref->isVisible());
  // The reference is shifted by the offset and drawn from ring 1: its point 40 sits at x = 1 for
  // offset 40.
  EXPECT_EQ(ref->at(40).x(), 1.0);
  EXPECT_TRUE(window_.L_Status->text().startsWith(QStringLiteral("Best at offset 40:")));
  // The slice matches the reference exactly, so there is no loss of agreement to mark.
  EXPECT_FALSE(window_.Chart->BreakMark()->isVisible());
}

TEST_F(SeriesCurveWindowTest, PinnedPositionHoldsUntilUnpinnedOrAnotherSeries) {
  Measure(QStringLiteral("Live"), 10, 60);
  window_.ChooseReference(QStringLiteral("site.xylm: Ref"));
  // Pin forces offset 25 to be shown even though the best position for rings 10..69 is 10.
  window_.Pin(25);
  ASSERT_TRUE(window_.Result().Shown.has_value());
  EXPECT_EQ(window_.Result().Shown->Offset, 25);
  EXPECT_EQ(window_.B_Pin->text(), QStringLiteral("Unpin"));
  EXPECT_TRUE(window_.L_Status->text().startsWith(QStringLiteral("Pinned at offset 25:")));
  // Clicking Unpin returns the shown position to the best one, offset 10.
  window_.B_Pin->click();
  EXPECT_EQ(window_.Result().Shown->Offset, 10);
  window_.Pin(25);
  // Making another series current drops the pin, so the shown position is that series' own best,
  // 30.
  Measure(QStringLiteral("Other"), 30, 60);
  EXPECT_EQ(window_.Result().Shown->Offset, 30);  // a pin belongs to its series
}

TEST_F(SeriesCurveWindowTest, MissedBorderIsMarkedAtItsRing) {
  std::vector<double> widths(reference_.begin() + 20, reference_.begin() + 60);
  // The 40th ring (index 39) absorbs ring 60, so every ring after it is one position ahead of the
  // reference. Pinning at 20 aligns only the part before the merge.
  widths.back() += reference_[60];  // ring 40 swallows the next border
  widths.insert(widths.end(), reference_.begin() + 61, reference_.begin() + 100);
  AddSeries(*state_.CurrentProject, QStringLiteral("Missed"), widths);
  state_.ActivateSeries(state_.CurrentProject->MOS.back().get());
  window_.ChooseReference(QStringLiteral("site.xylm: Ref"));
  window_.Pin(20);
  ASSERT_TRUE(window_.Result().Trace.BreakRing.has_value());
  EXPECT_NEAR(*window_.Result().Trace.BreakRing, 39, 1);
  const QLineSeries* mark = window_.Chart->BreakMark();
  ASSERT_EQ(mark->count(), 2);
  // BreakRing counts from zero, while the mark and the status text count rings from one, hence the
  // + 1.
  EXPECT_EQ(mark->at(0).x(), *window_.Result().Trace.BreakRing + 1);
  EXPECT_TRUE(window_.L_Status->text().contains(
      QStringLiteral("Agreement lost at ring %1.").arg(*window_.Result().Trace.BreakRing + 1)));
}

TEST_F(SeriesCurveWindowTest, MeanOfTheOtherSeriesAndEarlyLatewoodCurves) {
  // The default reference is the mean of the other series; with only one series there is none.
  state_.ActivateSeries(state_.CurrentProject->MOS.front().get());
  window_.Refresh();
  EXPECT_TRUE(window_.L_Status->text().startsWith(QStringLiteral("Choose a reference")));
  std::vector<double> widths(reference_.begin(), reference_.begin() + 80);
  widths[5] = 0;  // a missing ring stays off the logarithmic curve
  // A density series over reference rings 0..79 with a zero width at index 5. Against the mean of
  // Ref it should settle at offset 0.
  AddSeries(*state_.CurrentProject, QStringLiteral("EL"), widths, true);
  state_.ActivateSeries(state_.CurrentProject->MOS.back().get());
  window_.Refresh();
  EXPECT_EQ(window_.CB_Reference->currentIndex(), 0);
  ASSERT_FALSE(window_.Result().Best.empty());
  EXPECT_EQ(window_.Result().Best.front().Offset, 0);
  EXPECT_TRUE(window_.Chart->EarlywoodCurve()->isVisible());
  // 80 rings minus the zero one: the missing ring is left out of every curve, not drawn as a gap.
  EXPECT_EQ(window_.Chart->EarlywoodCurve()->count(), 79);
  EXPECT_EQ(window_.Chart->LatewoodCurve()->count(), 79);
  EXPECT_EQ(window_.Chart->TotalCurve()->count(), 79);
  // With ring 5 skipped, point 5 of the total curve is ring 6. Its y equals the width because EW +
  // LW is the whole width.
  EXPECT_EQ(window_.Chart->TotalCurve()->at(5).y(), widths[6]);
}

TEST_F(SeriesCurveWindowTest, ReferenceFilesLoadWithYearsOrReportWhereTheyFail) {
  QTemporaryDir dir;
  const QString bad = dir.filePath(QStringLiteral("bad.rwl"));
  {
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A       1900    12    13\r\nA       1910    14   999\r\n");
  }
  EXPECT_FALSE(window_.LoadReferenceFile(bad));
  ASSERT_EQ(prompts_.Errors.size(), 1u);
  EXPECT_EQ(prompts_.Errors[0], bad + QStringLiteral(":2: year 1910 does not continue series "
                                                     "\"A\" (expected 1902): a ring would be "
                                                     "misplaced"));
  // A dated reference through the dialog: the years column appears.
  const QString good = dir.filePath(QStringLiteral("chrono.fh"));
  {
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // DateBegin=1701 dates the reference, so a 40-ring series at offset 50 covers the years
    // 1751-1790.
    QByteArray text = "HEADER:\r\nKeyCode=Chrono\r\nDateBegin=1701\r\nLength=150\r\nDATA:Single\r\n";
    for (const double w : reference_) text += QByteArray::number(static_cast<int>(w)) + "\r\n";
    file.write(text);
  }
  // The scripted answer to the open dialog that the load button shows.
  prompts_.OpenFiles.push_back(FileDialogResult{good, 1});
  window_.B_LoadReference->click();
  EXPECT_EQ(window_.CB_Reference->currentText(), QStringLiteral("chrono.fh: Chrono"));
  Measure(QStringLiteral("Live"), 50, 40);
  EXPECT_EQ(window_.Result().Best.front().Offset, 50);
  EXPECT_FALSE(window_.Positions->isColumnHidden(1));
  EXPECT_EQ(window_.Positions->item(0, 1)->text(), QStringLiteral("1751-1790"));
  // The chosen file reference survives making a new series current and refreshing.
  EXPECT_EQ(window_.CB_Reference->currentText(), QStringLiteral("chrono.fh: Chrono"));
}

TEST_F(SeriesCurveWindowTest, PictureSavesAsPngOrSvg) {
  Measure(QStringLiteral("Live"), 40, 50);
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("curve.png"));
  // Saved without an extension; choosing the second filter makes the export add ".svg", which the
  // read below relies on.
  const QString svg = dir.filePath(QStringLiteral("curve"));
  EXPECT_TRUE(window_.ExportPicture(png));
  EXPECT_TRUE(QFile(png).size() > 1000);
  prompts_.SaveFiles.push_back(FileDialogResult{svg, 2});
  window_.B_ExportPicture->click();
  QFile file(svg + QStringLiteral(".svg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("<svg"));
  // A missing folder makes the export fail and report exactly one error through the prompts.
  EXPECT_FALSE(window_.ExportPicture(dir.filePath(QStringLiteral("no/such/folder/x.png"))));
  EXPECT_EQ(prompts_.Errors.size(), 1u);
}

TEST(SeriesCurveDock, HiddenAtStartInTheWindowsMenuAndRedrawnOnModelResets) {
  TProjectState state;
  ScriptedPrompts prompts;
  QMainWindow main;
  QMenu windows;
  QStandardItemModel trees;
  auto project = std::make_unique<TProject>();
  state.AddProject(std::move(project));
  AddSeries(*state.CurrentProject, QStringLiteral("A"), SyntheticRings(60, 1));
  AddSeries(*state.CurrentProject, QStringLiteral("B"), SyntheticRings(60, 1));
  // The trees model is handed to the dock so that its resets trigger a redraw of the window.
  QDockWidget* dock = AddSeriesCurveDock(main, windows, state, prompts, {&trees});
  main.show();
  EXPECT_FALSE(dock->isVisible());
  ASSERT_EQ(windows.actions().size(), 1);
  EXPECT_EQ(windows.actions()[0]->text(), QStringLiteral("Series curve"));
  windows.actions()[0]->trigger();
  EXPECT_TRUE(dock->isVisible());
  auto* window = qobject_cast<TSeriesCurveWindow*>(dock->widget());
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(window->Result().Best.empty());  // no current series
  state.ActivateSeries(state.CurrentProject->MOS.back().get());
  // Clearing the model emits a reset. The window queues its refresh instead of redrawing inside
  // the signal, so Result stays empty until events are processed.
  trees.clear();  // a reset, as the project window's refill after a trigger
  EXPECT_TRUE(window->Result().Best.empty());  // not inside the change itself
  QApplication::processEvents();
  ASSERT_FALSE(window->Result().Best.empty());
  // A and B are built from identical synthetic rings, so B settles over the mean of the other
  // series at offset 0.
  EXPECT_EQ(window->Result().Best.front().Offset, 0);
}

}  // namespace
