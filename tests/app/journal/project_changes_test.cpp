/*
 * Tests TProjectChanges. Reset takes a snapshot of a project, and each Collect returns the
 * journal::Change list leading from the previous snapshot to the current project, then keeps the
 * current state as its new snapshot. ReplayChanges applies such a list to a project. The
 * randomized test checks that replaying everything collected onto the same starting project
 * reproduces the edited one. IsNewSinceReset and LatewoodAtReset answer from the Reset snapshot.
 */
#include "app/journal/project_changes.h"

#include <gtest/gtest.h>

#include <random>

#include "app/data/records.h"

namespace {

// An 8 by 6 RGB picture whose bytes depend on shade, encoded at the given quality.
TJpegPicture Picture(std::uint8_t shade, int quality) {
  std::vector<std::uint8_t> rgb(8 * 6 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(shade + i);
  TJpegPicture p(quality);
  p.EncodeRgb(8, 6, rgb);
  return p;
}

// The project as a save just before would have written it: two series, one early/latewood.
std::unique_ptr<TProject> Base() {
  // Built the same way on every call, so the live project and the one replayed onto start out
  // equal.
  auto project = std::make_unique<TProject>();
  project->Filename = "/data/site.xylm";
  project->Description = "base";
  for (int s = 0; s < 2; ++s) {
    auto& series = project->AddSeries(std::make_unique<TMeasurementObject>(project.get()));
    series.Name = QStringLiteral("S%1").arg(s);
    series.Density = s == 1;
    for (int r = 0; r < 4; ++r) {
      // The density series S1 stores EW 10+r and LW 5+r, the other series stores RingWidth 10+r,
      // and only odd rings get a picture.
      auto& m = series.AddMeasurement(std::make_unique<TMeasurement>(80));
      (series.Density ? m.EW : m.RingWidth) = 10 + r;
      if (series.Density) m.LW = 5 + r;
      if (r % 2) m.Img = Picture(static_cast<std::uint8_t>(r), 80);
    }
  }
  return project;
}

// Compares everything the journal must carry, picture bytes and quality included.
void ExpectSame(const TProject& a, const TProject& b) {
  EXPECT_EQ(a.Description, b.Description);
  EXPECT_EQ(a.Image.JpegStream(), b.Image.JpegStream());
  ASSERT_EQ(a.MOS.size(), b.MOS.size());
  for (std::size_t s = 0; s < a.MOS.size(); ++s) {
    const auto& x = *a.MOS[s];
    const auto& y = *b.MOS[s];
    EXPECT_EQ(SeriesFieldsOf(x), SeriesFieldsOf(y)) << "series " << s;
    ASSERT_EQ(x.Measurements.size(), y.Measurements.size()) << "series " << s;
    for (std::size_t r = 0; r < x.Measurements.size(); ++r) {
      const auto& m = *x.Measurements[r];
      const auto& n = *y.Measurements[r];
      EXPECT_TRUE(MeasurementFieldsOf(m) == MeasurementFieldsOf(n)) << s << "/" << r;
      EXPECT_EQ(m.Img.JpegStream(), n.Img.JpegStream()) << s << "/" << r;
      EXPECT_EQ(m.Img.CompressionQuality(), n.Img.CompressionQuality()) << s << "/" << r;
      // Each replayed ring must point back to its own series in b.
      EXPECT_EQ(n.MO, &y);
    }
  }
}

// One random edit of the kinds the windows and the measuring cycle make.
void Edit(TProject& p, std::mt19937& rng) {
  // Uniform in 0..n-1.
  auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const std::size_t kind = pick(12);
  // With no series left, every edit adds one, so the later kinds always have a series to work on.
  if (kind == 0 || p.MOS.empty()) {
    auto& s = p.AddSeries(std::make_unique<TMeasurementObject>(&p));
    s.Density = pick(2) == 0;
    return;
  }
  TMeasurementObject& s = *p.MOS[pick(p.MOS.size())];
  auto& rings = s.Measurements;
  switch (kind) {
    case 1:
      // Removes a series only while more than one remain.
      if (p.MOS.size() > 1) p.MOS.erase(p.MOS.begin() + static_cast<std::ptrdiff_t>(pick(p.MOS.size())));
      break;
    case 2: s.Name += "x"; s.Species = "PISY"; break;
    // Sapwood becomes a value from -1 to 3.
    case 3: s.Mark = !s.Mark; s.Sapwood = static_cast<std::int32_t>(pick(5)) - 1; break;
    case 4:
    case 5: {  // a trigger, most common of all
      auto& m = s.AddMeasurement(std::make_unique<TMeasurement>(70 + static_cast<int>(pick(20))));
      // Widths from 0 to 999.99 in steps of 0.01.
      m.RingWidth = 0.01L * static_cast<long double>(pick(100000));
      // The new picture keeps the ring's quality, which lies between 70 and 89.
      if (pick(2)) m.Img = Picture(static_cast<std::uint8_t>(pick(200)), m.Img.CompressionQuality());
      break;
    }
    case 6:
      if (!rings.empty()) rings.back()->LW = 3.5L;  // a latewood trigger
      break;
    case 7:
      if (!rings.empty()) rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(pick(rings.size())));
      break;
    case 8:
      if (!rings.empty()) rings[pick(rings.size())]->Info = QStringLiteral("remark \u00E4 %1").arg(pick(9));
      break;
    case 9:
      if (!rings.empty()) rings[pick(rings.size())]->Img.Clear();
      break;
    case 10: {  // a missing ring inserted before a measurement
      auto m = std::make_unique<TMeasurement>(90);
      // The ring is inserted directly, so the owner pointer AddMeasurement would set is set here.
      m->MO = &s;
      // Any position from 0 to size, so the end is possible too.
      rings.insert(rings.begin() + static_cast<std::ptrdiff_t>(pick(rings.size() + 1)), std::move(m));
      break;
    }
    // Kind 11 changes the description and the project picture.
    default:
      p.Description += "\r\nmore";
      p.Image = Picture(static_cast<std::uint8_t>(pick(250)), 60);
      break;
  }
}

TEST(ProjectChangesTest, ReplayedChangesRebuildTheProjectAfterEveryRandomEdit) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    auto live = Base();
    TProjectChanges changes;
    // Reset marks Base as the saved state, matching the Base that replay starts from.
    changes.Reset(*live);
    std::vector<journal::Change> recorded;
    for (int step = 0; step < 60; ++step) {
      // Several edits may come between two collections (a missed hook, the timer's pace).
      const int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits; ++e) Edit(*live, rng);
      // Each Collect reports only what changed since the last one, so the lists are joined in
      // order.
      for (auto& c : changes.Collect(*live)) recorded.push_back(std::move(c));
    }
    auto restored = Base();
    QString error;
    ASSERT_TRUE(ReplayChanges(recorded, *restored, error)) << error.toStdString();
    SCOPED_TRACE(seed);
    ExpectSame(*live, *restored);
  }
}

TEST(ProjectChangesTest, NothingToRecordRightAfterReset) {
  auto live = Base();
  TProjectChanges changes;
  changes.Reset(*live);
  EXPECT_TRUE(changes.Collect(*live).empty());
  live->MOS[0]->Measurements[0]->Img = live->MOS[0]->Measurements[1]->Img;  // same bytes, new picture
  const auto found = changes.Collect(*live);
  // Ring 0 had no picture in Base, so this is one picture change and nothing else.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<journal::SetMeasurementPicture>(found[0]));
  // The previous Collect has already taken the new picture as known.
  EXPECT_TRUE(changes.Collect(*live).empty());
}

TEST(ProjectChangesTest, AProjectNeverSavedIsRecordedFromEmpty) {
  auto live = Base();
  TProjectChanges changes;
  // Without Reset, the first Collect records the whole project as changes from an empty one.
  const auto recorded = changes.Collect(*live);
  TProject empty;
  QString error;
  ASSERT_TRUE(ReplayChanges(recorded, empty, error));
  ExpectSame(*live, empty);
}

TEST(ProjectChangesTest, KnowsWhatIsNewSinceTheSave) {
  auto live = Base();
  TProjectChanges changes;
  changes.Reset(*live);
  // Ring 3 of S1, whose LW is 5 + 3 = 8.
  const TMeasurement* saved = live->MOS[1]->Measurements.back().get();
  auto& fresh = live->MOS[1]->AddMeasurement(std::make_unique<TMeasurement>(90));
  EXPECT_FALSE(changes.IsNewSinceReset(saved));
  EXPECT_TRUE(changes.IsNewSinceReset(&fresh));
  // The latewood value recorded at Reset for the saved ring.
  EXPECT_EQ(changes.LatewoodAtReset(saved), 8);
}

TEST(ProjectChangesTest, AJournalThatDoesNotFitIsReported) {
  TProject empty;
  QString error;
  // Removing series 0 from an empty project does not fit and is reported with a message.
  EXPECT_FALSE(ReplayChanges({journal::RemoveSeries{0}}, empty, error));
  EXPECT_FALSE(error.isEmpty());
  // The inserted series has no rings, so setting ring 0 fails.
  EXPECT_FALSE(ReplayChanges({journal::InsertSeries{0, {}}, journal::SetMeasurement{0, 0, {}}},
                             empty, error));
  EXPECT_EQ(empty.MOS.size(), 1u) << "changes before the misfit stay applied";
}

}  // namespace
