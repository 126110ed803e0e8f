// Undo of the last trigger against the measuring cycle on the simulated table: the tones of the
// rings measured again, the early/latewood phase, the journal recording each trigger before its
// tone, and the encoder count left alone.
#include <QTemporaryDir>

#include "app/journal/journal_file.h"
#include "app/ui/journal/journal_keeper.h"
#include "app/ui/journal/ring_mending.h"
#include "tests/app/ui/measuring/measuring_fixture.h"

namespace {

using Tone = std::pair<int, int>;
constexpr Tone kUndo{700, 90};

class UndoOnTableTest : public MeasuringFixture {
 protected:
  UndoOnTableTest()
      : keeper(projects, dir.path()), mending(projects, state, settings, tones, keeper) {
    cycle->Measured = [this] {
      QString error;
      ASSERT_TRUE(keeper.Record(error)) << error.toStdString();
      recordedBeforeTone = journaledRings() == projects.CurrentSeries->Measurements.size();
    };
  }
  ~UndoOnTableTest() override { cycle->Measured = nullptr; }

  // Rings the journal holds: replays it onto an empty project.
  std::size_t journaledRings() const {
    std::string error;
    const auto contents = journal::ReadJournal(
        keeper.JournalPath(projects.CurrentProject).toStdString(), error);
    if (!contents) return 0;
    std::vector<journal::Change> changes;
    for (const auto& r : contents->Records) changes.push_back(*journal::Decode(r, error));
    TProject replayed;
    QString replayError;
    ReplayChanges(changes, replayed, replayError);
    return replayed.MOS.empty() ? 0 : replayed.MOS.back()->Measurements.size();
  }

  void MeasureRing(double mm) {
    MoveTo(mm);
    Press();
  }

  QTemporaryDir dir;
  TJournalKeeper keeper;
  TRingMending mending;
  bool recordedBeforeTone = false;
};

TEST_F(UndoOnTableTest, RingWidthRingsMeasuredAgainKeepTheirDecadeTones) {
  TMeasurementObject& series = NewSeries(false);
  keeper.Created(*projects.CurrentProject);
  for (int ring = 1; ring <= 10; ++ring) MeasureRing(ring * 1.0);
  EXPECT_TRUE(recordedBeforeTone) << "the ring reached the journal before its tone";
  const int32_t countBefore = quadrel->Value();
  ASSERT_TRUE(mending.UndoLastTrigger());  // the tenth ring, with its decade tone
  ASSERT_TRUE(mending.UndoLastTrigger());
  EXPECT_EQ(quadrel->Value(), countBefore) << "undo never touches the encoder";
  EXPECT_EQ(series.Measurements.size(), 8u);
  QString error;
  ASSERT_TRUE(keeper.Record(error));
  EXPECT_EQ(journaledRings(), 8u);
  tones.Played.clear();
  MeasureRing(11.5);  // ring 9 again
  MeasureRing(12.0);  // ring 10 again: the decade tone
  EXPECT_EQ(tones.Played, (std::vector<Tone>{{1200, 60}, {1500, 50}}));
  EXPECT_EQ(series.Measurements.back()->RingWidth, 50);
}

TEST_F(UndoOnTableTest, EarlyLatewoodUndoStepsBackAPhaseAtATime) {
  TMeasurementObject& series = NewSeries(true);
  keeper.Created(*projects.CurrentProject);
  for (int ring = 1; ring <= 9; ++ring) {
    MeasureRing((ring - 1) * 0.75 + 0.5);
    MeasureRing(ring * 0.75);
  }
  ASSERT_TRUE(state.EarlywoodNext);
  ASSERT_TRUE(mending.UndoLastTrigger());  // the latewood of ring 9
  EXPECT_FALSE(state.EarlywoodNext);
  EXPECT_EQ(series.Measurements.back()->LW, 0);
  EXPECT_EQ(cycle->RingCounterText(), QStringLiteral("9"));
  tones.Played.clear();
  MeasureRing(7.0);  // the latewood of ring 9 again: ring 9 sounds the decade tone
  EXPECT_EQ(tones.Played, (std::vector<Tone>{{1500, 50}}));
  EXPECT_TRUE(state.EarlywoodNext);
  ASSERT_TRUE(mending.UndoLastTrigger());
  ASSERT_TRUE(mending.UndoLastTrigger());  // and the earlywood that opened ring 9
  EXPECT_EQ(series.Measurements.size(), 8u);
  EXPECT_TRUE(state.EarlywoodNext);
  EXPECT_EQ(tones.Played.back(), kUndo);
}

}  // namespace
