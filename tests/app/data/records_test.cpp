/*
 * Tests the defaults of new projects, series and measurements, and how default series names count
 * a project's series. It also tests how TProjectState keeps its current project and current series
 * consistent as series and projects are added, activated, deleted and closed. SeriesWithRings
 * builds a series of empty rings that all share one JPEG quality.
 */
#include <gtest/gtest.h>

#include "app/data/project_state.h"
#include "app/data/records.h"

namespace {

std::unique_ptr<TMeasurementObject> SeriesWithRings(const TProject* project, int rings,
                                                    int quality = 90) {
  auto series = std::make_unique<TMeasurementObject>(project);
  for (int i = 0; i < rings; ++i) series->AddMeasurement(std::make_unique<TMeasurement>(quality));
  return series;
}

TEST(Records, NewRecordsStartEmpty) {
  TProject project;
  EXPECT_TRUE(project.Filename.isEmpty());
  EXPECT_FALSE(project.Changed);
  EXPECT_TRUE(project.Image.Empty());
  EXPECT_EQ(project.ActiveSeries, nullptr);

  TMeasurementObject series(&project);
  // A new series starts with Sapwood -1. A series read from a file without that attribute gets 0.
  EXPECT_EQ(series.Sapwood, -1);
  EXPECT_FALSE(series.Density || series.Mark || series.Changed);

  TMeasurement ring(90);
  EXPECT_EQ(ring.RingWidth, 0.0L);
  EXPECT_EQ(ring.MO, nullptr);
  EXPECT_TRUE(ring.Img.Empty());
}

TEST(Records, DefaultSeriesNameCountsTheCurrentProjectsSeries) {
  TProject project;
  project.AddSeries(std::make_unique<TMeasurementObject>(&project));
  project.AddSeries(std::make_unique<TMeasurementObject>(&project));
  // The name is fixed at construction as the owner's series count plus one. The second series was
  // built when one existed, so it is New Series 2; the next would be 3, and a series without a
  // project is 1.
  EXPECT_EQ(project.MOS[1]->Name, "New Series 2");
  EXPECT_EQ(TMeasurementObject(&project).Name, "New Series 3");
  EXPECT_EQ(TMeasurementObject(nullptr).Name, "New Series 1");
}

TEST(Records, MeasurementKeepsTheQualityOfItsCreation) {
  auto series = SeriesWithRings(nullptr, 1, 90);
  series->AddMeasurement(std::make_unique<TMeasurement>(50));
  // Each measurement keeps the quality it was created with. Adding it sets MO to the series.
  EXPECT_EQ(series->Measurements[0]->Img.CompressionQuality(), 90);
  EXPECT_EQ(series->Measurements[1]->Img.CompressionQuality(), 50);
  EXPECT_EQ(series->Measurements[1]->MO, series.get());
}

TEST(Records, DeletingRingsLeavesSapwoodAlone) {
  auto series = SeriesWithRings(nullptr, 10);
  series->Sapwood = 8;
  // Removing rings does not adjust Sapwood, so it can exceed the ring count, here 8 against 5.
  series->Measurements.erase(series->Measurements.begin(), series->Measurements.begin() + 5);
  EXPECT_EQ(series->Sapwood, 8);
  EXPECT_EQ(series->Measurements.size(), 5u);
}

TEST(ProjectState, KeepsCurrentProjectAndSeriesConsistent) {
  TProjectState state;
  TProject& first = state.AddProject(std::make_unique<TProject>());
  TMeasurementObject& a = first.AddSeries(SeriesWithRings(&first, 3));
  TProject& second = state.AddProject(std::make_unique<TProject>());
  // Adding a project makes it current and clears the current series.
  EXPECT_EQ(state.CurrentProject, &second);
  EXPECT_EQ(state.CurrentSeries, nullptr);

  state.ActivateSeries(&a);
  // Activating a series also makes its owning project current.
  EXPECT_EQ(state.CurrentProject, &first);
  EXPECT_EQ(state.CurrentSeries, &a);

  state.ActivateProject(&second);  // the series belongs to another project
  EXPECT_EQ(state.CurrentSeries, nullptr);

  state.ActivateSeries(&a);
  first.ActiveSeries = &a;
  // Deleting the series removes it from MOS and clears both the state's current series and the
  // project's ActiveSeries.
  state.DeleteSeries(&a);
  EXPECT_EQ(state.CurrentSeries, nullptr);
  EXPECT_EQ(first.ActiveSeries, nullptr);
  EXPECT_TRUE(first.MOS.empty());

  state.CloseProject(&second);  // not current: only the series is cleared
  EXPECT_EQ(state.CurrentProject, &first);
  // Closing the last open project leaves none current.
  state.CloseProject(&first);
  EXPECT_EQ(state.CurrentProject, nullptr);
  EXPECT_TRUE(state.OpenProjects.empty());
}

TEST(ProjectState, OpenedProjectMakesItsFirstSeriesCurrent) {
  TProjectState state;
  auto project = std::make_unique<TProject>();
  project->AddSeries(SeriesWithRings(project.get(), 2));
  project->AddSeries(SeriesWithRings(project.get(), 1));
  TMeasurementObject* first = project->MOS[0].get();
  // A project added as opened makes its first series current and active. A project with no series
  // leaves the current series empty.
  TProject& opened = state.AddOpenedProject(std::move(project));
  EXPECT_EQ(state.CurrentSeries, first);
  EXPECT_EQ(opened.ActiveSeries, first);

  TProject& empty = state.AddOpenedProject(std::make_unique<TProject>());
  EXPECT_EQ(state.CurrentProject, &empty);
  EXPECT_EQ(state.CurrentSeries, nullptr);
}

}  // namespace
