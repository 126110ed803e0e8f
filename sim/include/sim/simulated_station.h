#pragma once
// The whole simulated station that `xylomet --simulate` runs against: a synthetic sample on a
// table with a version-3 Quadrel box plugged into the simulated bus, the legacy-driver layer of
// the simulation, a renderer of the wood under the stage for the simulated camera, and the
// operator's ear for the program's tones. The table's state can be shared with the simulator
// window's process (see table_state.h), which cranks, triggers and listens from there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/heard_tones.h"
#include "sim/measuring_table.h"
#include "sim/quadrel_boxes.h"
#include "sim/sample_picture.h"
#include "sim/simulated_legacy_driver.h"

class SimulatedStation {
 public:
  static constexpr double kPixelsPerMm = kSamplePixelsPerMm;

  // `state` null: a table of this process alone; else the station fills in the shared record
  // (mechanics, sample, owner) for the processes that open it.
  SimulatedStation(int encoderResolution, int spindleHubMm, uint32_t sampleSeed = 2026,
                   int ringCount = 80, std::shared_ptr<SharedTableState> state = nullptr);

  // Plugs a legacy box onto the same table as well; the program then finds it first, as it
  // would on a bench with both generations attached.
  void PlugInLegacyBox();

  SimulatedMeasuringTable& Table() { return table_; }
  SimulatedQuadrelV3Box& Box() { return box_; }
  LegacyUsbDriver& LegacyDriver() { return legacyDriver_; }
  HeardTones& Tones() { return tones_; }
  // The name other processes open the table's state by; empty for a private table.
  const std::string& StateName() { return table_.State().Name(); }
  // Where the simulated IO library lies beside the program.
  static std::string IoLibraryFolder(const std::string& programDir) { return programDir + "/sim"; }

  // The sample of a shared record, as its creator built it.
  static WoodSample SampleOf(const TableStateRecord& record);

  // The wood under the stage (see sample_picture.h).
  void RenderSample(int width, int height, uint8_t* rgb, std::ptrdiff_t stride) const;

 private:
  SimulatedMeasuringTable table_;
  SimulatedQuadrelV3Box box_;
  SimulatedLegacyUsbDriver legacyDriver_;
  std::unique_ptr<SimulatedLegacyQuadrelBox> legacyBox_;
  HeardTones tones_;
};
