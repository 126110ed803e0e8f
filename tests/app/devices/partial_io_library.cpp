// An IO library that lacks most entry points, as an old or foreign library file would: it finds
// one chip but cannot tell its product ID or serial number, nor write or read it.
#include <cstdint>

#include "iowarrior/io_library_api.h"

#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int chip;
}

PARTIAL_EXPORT IOWKIT_HANDLE IowKitOpenDevice() { return &chip; }
PARTIAL_EXPORT uint32_t IowKitGetNumDevs() { return 1; }
PARTIAL_EXPORT IOWKIT_HANDLE IowKitGetDeviceHandle(uint32_t index1Based) {
  return index1Based == 1 ? &chip : nullptr;
}
PARTIAL_EXPORT const char* IowKitVersion() { return "partial"; }
