/*
 * Creates the camera backend: the simulated camera when `simulate` is set, otherwise the V4L2
 * camera over `v4l2::KernelSystem()`.
 */
#include "app/video/camline_control.h"
#include "app/video/simulated/simulated_camera.h"
#include "app/video/v4l2/v4l2_camera.h"

std::unique_ptr<CameraBackend> CreateCameraBackend(bool simulate) {
  if (simulate) return std::make_unique<TSimulatedCamera>();
  return std::make_unique<TV4l2Camera>(v4l2::KernelSystem());
}
