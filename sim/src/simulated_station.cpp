/*
 * Builds a whole simulated station. The table record is prepared with the mechanics and the
 * sample's seed and ring count, the measuring table and the V3 box are built on it, and the box is
 * plugged in at once. A legacy box is added only on request.
 */
#include "sim/simulated_station.h"

#include <algorithm>

namespace {

std::shared_ptr<SharedTableState> Prepared(std::shared_ptr<SharedTableState> state,
                                           int encoderResolution, int spindleHubMm,
                                           uint32_t sampleSeed, int ringCount) {
  // With no state given, the station gets a private record.
  if (!state) state = SharedTableState::CreatePrivate();
  TableStateRecord& r = state->Record();
  r.sampleSeed = sampleSeed;
  r.ringCount = ringCount;
  r.encoderResolution = std::max(1, encoderResolution);
  r.spindleHubMm = std::max(1, spindleHubMm);
  // The process that prepares the record marks itself as its owner.
  r.ownerPid = SharedTableState::CurrentProcessId();
  return state;
}

}  // namespace

SimulatedStation::SimulatedStation(int encoderResolution, int spindleHubMm, uint32_t sampleSeed,
                                   int ringCount, std::shared_ptr<SharedTableState> state)
    : table_(WoodSample::Synthetic(sampleSeed, ringCount),
             Prepared(std::move(state), encoderResolution, spindleHubMm, sampleSeed, ringCount)),
      box_(table_, "00001A2B"),
      tones_(table_.State()) {
  box_.PlugIn();
}

WoodSample SimulatedStation::SampleOf(const TableStateRecord& record) {
  // Rebuilds the sample from the seed and ring count that Prepared stored in the record.
  return WoodSample::Synthetic(record.sampleSeed, record.ringCount);
}

void SimulatedStation::PlugInLegacyBox() {
  // A second call keeps the existing legacy box.
  if (legacyBox_) return;
  legacyBox_ = std::make_unique<SimulatedLegacyQuadrelBox>(table_);
  legacyBox_->PlugIn();
}

void SimulatedStation::RenderSample(int width, int height, uint8_t* rgb,
                                    std::ptrdiff_t stride) const {
  RenderSamplePicture(table_.Sample(), table_.StagePosition(), width, height, rgb, stride);
}
