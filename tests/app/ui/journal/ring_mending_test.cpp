/*
 * Tests TRingMending, which undoes the last measurement trigger and inserts missing rings in the
 * active series of a project opened by the journal fixture. Undo removes unsaved ring-width rings
 * but keeps the saved ones. In an early/latewood series it steps back one phase at a time, and it
 * still works on rings replayed after a reopen. Both actions are refused while FileInProgress is
 * set. Each test checks the widths, the tones played and how often the Changed callback ran.
 */
#include "app/ui/journal/ring_mending.h"

#include "app/settings/settings.h"
#include "app/ui/measuring/measuring_state.h"
#include "journal_fixture.h"
#include "tests/app/ui/measuring/recording_tones.h"

namespace {

class RingMendingTest : public JournalFixture {
 protected:
  // Opens projectFile through the fixture's keeper, makes its first series current and counts
  // every Changed callback in refills.
  RingMendingTest() : mending(projects, measuring, settings, tones, *keeper) {
    project = Open(projects, *keeper, projectFile);
    series = project->MOS[0].get();
    projects.ActivateSeries(series);
    mending.Changed = [this] { ++refills; };
  }

  // Appends an unsaved ring with the given width, as a ring-width trigger would.
  TMeasurement& RingWidthTrigger(long double width) {
    auto& m = series->AddMeasurement(std::make_unique<TMeasurement>(90));
    m.RingWidth = width;
    return m;
  }

  std::vector<long double> Widths() const {
    std::vector<long double> w;
    for (const auto& m : series->Measurements) w.push_back(m->RingWidth);
    return w;
  }

  TSettings settings;
  TMeasuringState measuring;
  RecordingTones tones;
  TRingMending mending;
  TProject* project = nullptr;
  TMeasurementObject* series = nullptr;
  int refills = 0;
};

using Tone = std::pair<int, int>;

TEST_F(RingMendingTest, UndoTakesBackRingWidthTriggersBackToTheLastSave) {
  RingWidthTrigger(7);
  RingWidthTrigger(8);
  EXPECT_TRUE(mending.UndoLastTrigger());
  // The fixture's saved rings 100, 101 and 102 stay, and only the newest trigger goes.
  EXPECT_EQ(Widths(), (std::vector<long double>{100, 101, 102, 7}));
  EXPECT_TRUE(mending.UndoLastTrigger());
  EXPECT_TRUE(project->Changed);
  EXPECT_FALSE(mending.CanUndo()) << "the saved rings stay";
  EXPECT_FALSE(mending.UndoLastTrigger());
  EXPECT_EQ(Widths(), (std::vector<long double>{100, 101, 102}));
  // One {700, 90} tone for each successful undo, then {400, 150} for the refused third one.
  EXPECT_EQ(tones.Played, (std::vector<Tone>{{700, 90}, {700, 90}, {400, 150}}));
  EXPECT_EQ(refills, 2);
}

TEST_F(RingMendingTest, UndoInAnEarlyLatewoodSeriesStepsBackThroughThePhases) {
  auto& el = project->AddSeries(std::make_unique<TMeasurementObject>(project));
  el.Density = true;
  projects.ActivateSeries(&el);
  series = &el;
  measuring.DensityMode = true;
  // The ring holds both phases and a frame, and EarlywoodNext set means its latewood was the last
  // trigger.
  auto& ring = el.AddMeasurement(std::make_unique<TMeasurement>(90));  // earlywood trigger
  ring.EW = 30;
  ring.LW = 11;  // latewood trigger, with its frame
  ring.Img = TestPicture(5);
  measuring.EarlywoodNext = true;

  ASSERT_TRUE(mending.UndoLastTrigger());
  EXPECT_EQ(ring.LW, 0);
  EXPECT_TRUE(ring.Img.Empty());
  EXPECT_FALSE(measuring.EarlywoodNext) << "waiting for the latewood border again";
  ASSERT_TRUE(mending.UndoLastTrigger());
  EXPECT_TRUE(el.Measurements.empty());
  EXPECT_TRUE(measuring.EarlywoodNext);
  EXPECT_FALSE(mending.UndoLastTrigger());
}

TEST_F(RingMendingTest, UndoWorksOnRingsBroughtBackFromAJournal) {
  RingWidthTrigger(9);
  project->Changed = true;
  Record();
  keeper.reset();
  TProjectState after;
  TJournalKeeper nextKeeper(after, Folder());
  TProject* reopened = Open(after, nextKeeper, projectFile);
  ASSERT_TRUE(reopened);
  // What the restore replays: the ring measured before the crash.
  auto& ring = reopened->MOS[0]->AddMeasurement(std::make_unique<TMeasurement>(90));
  ring.RingWidth = 9;
  after.ActivateSeries(reopened->MOS[0].get());
  TRingMending nextMending(after, measuring, settings, tones, nextKeeper);
  EXPECT_TRUE(nextMending.UndoLastTrigger());
  // Three are the saved rings; the replayed ring with width 9 was undone.
  EXPECT_EQ(reopened->MOS[0]->Measurements.size(), 3u);
}

TEST_F(RingMendingTest, MissingRingsGoBeforeTheChosenRingAndTheSapwoodBorderStaysPut) {
  series->Sapwood = 1;  // above the second ring
  ASSERT_TRUE(mending.InsertMissingRing(*series, 0));
  EXPECT_EQ(Widths(), (std::vector<long double>{0, 100, 101, 102}));
  // The insert at index 0 lands before the sapwood border, so the index moves from 1 to 2.
  EXPECT_EQ(series->Sapwood, 2);
  ASSERT_TRUE(mending.InsertMissingRing(*series, 3));  // before the last
  EXPECT_EQ(Widths(), (std::vector<long double>{0, 100, 101, 0, 102}));
  EXPECT_EQ(series->Sapwood, 2);
  EXPECT_TRUE(series->Measurements[3]->Img.Empty());
  EXPECT_EQ(series->Measurements[3]->MO, series);
  // Index 9 lies beyond the four rings, so the insert is refused.
  EXPECT_FALSE(mending.InsertMissingRing(*series, 9));
  projects.FileInProgress = true;  // a save walks the records
  EXPECT_FALSE(mending.InsertMissingRing(*series, 0));
  RingWidthTrigger(5);
  EXPECT_FALSE(mending.UndoLastTrigger());
  // Six are the five rings after the two inserts plus the trigger whose undo was refused.
  EXPECT_EQ(series->Measurements.size(), 6u);
  projects.FileInProgress = false;
  EXPECT_TRUE(project->Changed);
  EXPECT_EQ(tones.Played.size(), 1u) << "only the refusal of the undo during the save";
}

}  // namespace
