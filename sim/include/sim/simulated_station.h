#pragma once
// The whole simulated station that `xylomet --simulate` runs against: a synthetic sample on a
// table with a version-3 Quadrel box plugged into the simulated bus, the legacy-driver layer of
// the simulation, a renderer of the wood under the stage for the simulated camera, and the
// operator's ear for the program's tones.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/heard_tones.h"
#include "sim/measuring_table.h"
#include "sim/quadrel_boxes.h"
#include "sim/simulated_legacy_driver.h"

class SimulatedStation {
 public:
  static constexpr double kPixelsPerMm = 120.0;

  SimulatedStation(int encoderResolution, int spindleHubMm, uint32_t sampleSeed = 2026,
                   int ringCount = 80);

  // Plugs a legacy box onto the same table as well; the program then finds it first, as it
  // would on a bench with both generations attached.
  void PlugInLegacyBox();

  SimulatedMeasuringTable& Table() { return table_; }
  SimulatedQuadrelV3Box& Box() { return box_; }
  LegacyUsbDriver& LegacyDriver() { return legacyDriver_; }
  HeardTones& Tones() { return tones_; }
  // Where the simulated IO library lies beside the program.
  static std::string IoLibraryFolder(const std::string& programDir) { return programDir + "/sim"; }

  // The wood under the stage, the stage position at the image's centre column; rings run
  // across the picture. 24-bit RGB rows `stride` bytes apart.
  void RenderSample(int width, int height, uint8_t* rgb, std::ptrdiff_t stride) const;

 private:
  SimulatedMeasuringTable table_;
  SimulatedQuadrelV3Box box_;
  SimulatedLegacyUsbDriver legacyDriver_;
  std::unique_ptr<SimulatedLegacyQuadrelBox> legacyBox_;
  HeardTones tones_;
};
