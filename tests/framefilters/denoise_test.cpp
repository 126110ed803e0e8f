// DeNoise groups, levels and stream rules.
#include "module_fixture.h"

namespace corefilters_test {
namespace {

using namespace GrabLib;

// Feeds frames of two bytes each and returns processFrame's answers and the last output.
struct Feed {
  // One processFrame answer per frame: the tests expect 1 while a group is still gathering and 0
  // on the frame that delivers its mean.
  std::vector<std::int32_t> answers;
  std::vector<std::uint8_t> output;
};

Feed feed(FrameFilter& filter, const FrameTypeInfo& type, const std::vector<std::vector<std::uint8_t>>& frames) {
  Feed result;
  // A single output frame serves every call, so output holds what the last delivering call wrote,
  // or the frame's starting bytes if none delivered.
  MemoryFrame out(type);
  for (const auto& bytes : frames) {
    MemoryFrame in = frameWith(type, bytes);
    result.answers.push_back(filter.processFrame(&in, &out));
  }
  result.output = out.bytes();
  return result;
}

// Two samples in one row, small enough to trace each group's sums by hand.
const FrameTypeInfo kTwoBytes = frameType(MEDIASUBTYPE_Y800, 2, 1);

TEST_F(ModuleTest, DeNoiseLevelTwoDeliversTheFloorOfEachGroupsMean) {
  auto filter = createFilter(u"DeNoise");
  EXPECT_EQ(outputTypes(*filter, kTwoBytes).at(0).bufferSize, kTwoBytes.bufferSize);
  startStreamFor(*filter, kTwoBytes);
  // The default level, 2 in the dialog test, groups four frames: the first bytes sum to 3 and the
  // second to 4 + 4 + 4 + 7 = 19, giving floors 3 / 4 = 0 and 19 / 4 = 4.
  auto first = feed(*filter, kTwoBytes, {{0, 4}, {0, 4}, {0, 4}, {3, 7}});
  EXPECT_EQ(first.answers, (std::vector<std::int32_t>{1, 1, 1, 0}));
  EXPECT_EQ(first.output, (std::vector<std::uint8_t>{0, 4}));
  // 1020 / 4 = 255 and (1 + 2 + 3 + 6) / 4 = 3, so this group's sums started from zero.
  auto second = feed(*filter, kTwoBytes, {{255, 1}, {255, 2}, {255, 3}, {255, 6}});
  EXPECT_EQ(second.answers, (std::vector<std::int32_t>{1, 1, 1, 0}));
  EXPECT_EQ(second.output, (std::vector<std::uint8_t>{255, 3}));
}

TEST_F(ModuleTest, DeNoiseKeepsASteadyPictureAtEveryLevel) {
  auto filter = createFilter(u"DeNoise");
  for (int level = 0; level <= 5; ++level) {
    ASSERT_EQ(setLong(*filter, u"DeNoise Level", level), ParamOk);
    startStreamFor(*filter, kTwoBytes);
    // Level n groups 2^n equal frames, so only the last answer is 0 and the mean is the frame
    // itself.
    std::vector<std::vector<std::uint8_t>> frames(std::size_t{1} << level, std::vector<std::uint8_t>{255, 37});
    auto result = feed(*filter, kTwoBytes, frames);
    EXPECT_EQ(result.answers.back(), 0) << level;
    EXPECT_EQ(std::count(result.answers.begin(), result.answers.end(), 0), 1) << level;
    EXPECT_EQ(result.output, (std::vector<std::uint8_t>{255, 37})) << level;
    // Stopping lets the next setLong succeed; while streaming it answers ParamBusy.
    filter->stopStream();
  }
}

// Above level 5 the groups are summed wide enough: 16-bit sums wrap from level 8 on (255 x 255).
TEST_F(ModuleTest, DeNoiseLevelsAboveTheDialogsRangeAverageWithoutOverflow) {
  auto filter = createFilter(u"DeNoise");
  for (int level : {6, 8, 9, 12}) {
    ASSERT_EQ(setLong(*filter, u"DeNoise Level", level), ParamOk);
    startStreamFor(*filter, kTwoBytes);
    std::size_t group = std::size_t{1} << level;
    std::vector<std::vector<std::uint8_t>> frames(group, std::vector<std::uint8_t>{255, 128});
    // At level 6 the first bytes sum to 254 + 63 * 255 = 16319, and 16319 / 64 floors to 254.
    frames[0] = {254, 127};  // each mean falls just short of a whole value: 254.99..., 127.99...
    auto result = feed(*filter, kTwoBytes, frames);
    EXPECT_EQ(std::count(result.answers.begin(), result.answers.end(), 0), 1) << level;
    EXPECT_EQ(result.answers.back(), 0) << level;
    EXPECT_EQ(result.output, (std::vector<std::uint8_t>{254, 127})) << level;
    filter->stopStream();
  }
}

// Levels below 0 and beyond the 32-bit sums' reach group as levels 0 and 24 do.
TEST_F(ModuleTest, DeNoiseLevelsOutsideTheFrameRangeAreHeldWithinIt) {
  auto filter = createFilter(u"DeNoise");
  ASSERT_EQ(setLong(*filter, u"DeNoise Level", -3), ParamOk);
  startStreamFor(*filter, kTwoBytes);
  EXPECT_EQ(feed(*filter, kTwoBytes, {{9, 8}}).answers, std::vector<std::int32_t>{0});
  filter->stopStream();
  ASSERT_EQ(setLong(*filter, u"DeNoise Level", 40), ParamOk);
  startStreamFor(*filter, kTwoBytes);
  auto result = feed(*filter, kTwoBytes, std::vector<std::vector<std::uint8_t>>(64, {255, 255}));
  EXPECT_EQ(std::count(result.answers.begin(), result.answers.end(), 1), 64) << "a group of 2^24 frames";
}

TEST_F(ModuleTest, DeNoiseLevelZeroPassesEveryFrame) {
  auto filter = createFilter(u"DeNoise");
  ASSERT_EQ(setLong(*filter, u"DeNoise Level", 0), ParamOk);
  startStreamFor(*filter, kTwoBytes);
  for (std::uint8_t v : {9, 200, 0}) {
    // Each call brings one frame, delivered unchanged at once; v / 2 gives a distinct second byte
    // of 4, 100 and 0.
    auto result = feed(*filter, kTwoBytes, {{v, static_cast<std::uint8_t>(v / 2)}});
    EXPECT_EQ(result.answers, std::vector<std::int32_t>{0});
    EXPECT_EQ(result.output, (std::vector<std::uint8_t>{v, static_cast<std::uint8_t>(v / 2)}));
  }
}

TEST_F(ModuleTest, DeNoiseStreamStartBeginsANewGroup) {
  auto filter = createFilter(u"DeNoise");
  startStreamFor(*filter, kTwoBytes);
  feed(*filter, kTwoBytes, {{100, 100}, {100, 100}});
  startStreamFor(*filter, kTwoBytes);  // same type: sums kept, group restarted
  // The group counts only these four frames: the second bytes sum to 4, 4 / 4 = 1, and the first
  // bytes give 8; had the two earlier frames of 100 counted, the fourth frame here would not close
  // the group.
  auto result = feed(*filter, kTwoBytes, {{8, 0}, {8, 0}, {8, 0}, {8, 4}});
  EXPECT_EQ(result.answers, (std::vector<std::int32_t>{1, 1, 1, 0}));
  EXPECT_EQ(result.output, (std::vector<std::uint8_t>{8, 1}));
}

TEST_F(ModuleTest, DeNoiseLevelRules) {
  auto filter = createFilter(u"DeNoise");
  // While stopped any level is stored, also those beyond the dialog's 0 to 5 (a snapshot may hold one).
  for (int level : {-1, 6, 31, 40, 2}) {
    EXPECT_EQ(setLong(*filter, u"DeNoise Level", level), ParamOk) << level;
    EXPECT_EQ(getLong(*filter, u"DeNoise Level"), level);
  }
  startStreamFor(*filter, kTwoBytes);
  // While streaming the level is refused and the stored 2 stays.
  EXPECT_EQ(setLong(*filter, u"DeNoise Level", 3), ParamBusy);
  EXPECT_EQ(getLong(*filter, u"DeNoise Level"), 2);
  filter->stopStream();
  EXPECT_EQ(setLong(*filter, u"DeNoise Level", 3), ParamOk);
}

TEST_F(ModuleTest, DeNoiseRefusesFramesOutsideAStreamOrLargerThanItsType) {
  auto filter = createFilter(u"DeNoise");
  ASSERT_EQ(setLong(*filter, u"DeNoise Level", 0), ParamOk);
  // Before any stream start the frame is refused and the output keeps its zeros.
  auto unstarted = feed(*filter, kTwoBytes, {{5, 6}});
  EXPECT_EQ(unstarted.answers, std::vector<std::int32_t>{1});
  EXPECT_EQ(unstarted.output, (std::vector<std::uint8_t>{0, 0}));

  startStreamFor(*filter, kTwoBytes);
  FrameTypeInfo larger = frameType(MEDIASUBTYPE_Y800, 4, 1);
  MemoryFrame in(larger), out(larger);
  // The stream was started for two-byte frames, so a four-byte frame is refused.
  EXPECT_EQ(filter->processFrame(&in, &out), 1);
  filter->stopStream();
  EXPECT_EQ(feed(*filter, kTwoBytes, {{5, 6}}).answers, std::vector<std::int32_t>{1}) << "the sums went with the stop";
}

}  // namespace
}  // namespace corefilters_test
