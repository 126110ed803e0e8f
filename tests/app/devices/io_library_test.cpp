// The IO library loaded by file name: seventeen entry points resolved by name, a missing one left
// empty and never called, nothing at all without the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "io_library.h"
#include "quadrel_test_support.h"

namespace {

std::array<const void*, 17> EntryPoints(const TIowKitEntryPoints& api) {
  const auto p = [](auto fn) { return reinterpret_cast<const void*>(fn); };
  return {p(api.IowKitOpenDevice),        p(api.IowKitCloseDevice),     p(api.IowKitWrite),
          p(api.IowKitRead),              p(api.IowKitReadNonBlocking), p(api.IowKitReadImmediate),
          p(api.IowKitGetNumDevs),        p(api.IowKitGetDeviceHandle), p(api.IowKitSetLegacyOpenMode),
          p(api.IowKitGetProductId),      p(api.IowKitGetRevision),     p(api.IowKitGetThreadHandle),
          p(api.IowKitGetSerialNumber),   p(api.IowKitSetTimeout),      p(api.IowKitSetWriteTimeout),
          p(api.IowKitCancelIo),          p(api.IowKitVersion)};
}

long Resolved(const TIowKitLibrary& library) {
  const auto points = EntryPoints(library.Api());
  return std::count_if(points.begin(), points.end(), [](const void* p) { return p != nullptr; });
}

TEST(IoLibrary, ResolvesEntryPointsByNameAndClearsThemOnUnload) {
  EXPECT_EQ(TIowKitLibrary::FileName(true), "talmeric_io64.so");
  EXPECT_EQ(TIowKitLibrary::FileName(false), "talmeric_io32.so");

  TIowKitLibrary full;
  ASSERT_TRUE(full.Load(std::string(XYLOMET_SIM_IO_DIR) + "/talmeric_io64.so")) << full.LoadError();
  EXPECT_EQ(Resolved(full), 17);
  full.Unload();
  EXPECT_FALSE(full.Loaded());
  EXPECT_EQ(Resolved(full), 0);

  TIowKitLibrary partial;
  ASSERT_TRUE(partial.Load(std::string(XYLOMET_PARTIAL_IO_DIR) + "/talmeric_io64.so"));
  EXPECT_EQ(Resolved(partial), 4);
  EXPECT_EQ(partial.Api().IowKitGetProductId, nullptr);
  EXPECT_STREQ(partial.Api().IowKitVersion(), "partial");

  TIowKitLibrary missing;
  EXPECT_FALSE(missing.Load("/nonexistent-folder/talmeric_io64.so"));
  EXPECT_FALSE(missing.LoadError().empty());
  EXPECT_EQ(Resolved(missing), 0);
}

// Our library for real chips answers handles it never gave out with nothing, whatever chips the
// machine has, and closing forgets every chip.
TEST(IoLibrary, RealChipLibraryRefusesUnknownHandles) {
  TIowKitLibrary library;
  ASSERT_TRUE(library.Load(std::string(XYLOMET_REAL_IO_DIR) + "/talmeric_io64.so")) << library.LoadError();
  const TIowKitEntryPoints& io = library.Api();
  ASSERT_EQ(Resolved(library), 17);
  io.IowKitOpenDevice();
  const uint32_t count = io.IowKitGetNumDevs();
  EXPECT_LE(count, kIowMaxDevices);
  EXPECT_EQ(io.IowKitGetDeviceHandle(0), nullptr);
  EXPECT_EQ(io.IowKitGetDeviceHandle(count + 1), nullptr);
  int foreign = 0;
  char report[kIow24SpecialReportSize] = {char(0xFF)};
  IowWChar serial[kIowSerialChars] = {u'x'};
  EXPECT_EQ(io.IowKitGetProductId(&foreign), 0u);
  EXPECT_EQ(io.IowKitWrite(&foreign, kIowPipeSpecialMode, report, sizeof report), 0u);
  EXPECT_EQ(io.IowKitRead(&foreign, kIowPipeSpecialMode, report, sizeof report), 0u);
  EXPECT_EQ(io.IowKitGetSerialNumber(&foreign, serial), 0);
  EXPECT_EQ(serial[0], u'x');
  EXPECT_EQ(io.IowKitSetTimeout(&foreign, 100), 0);
  io.IowKitCloseDevice(io.IowKitGetDeviceHandle(1));
  EXPECT_EQ(io.IowKitGetNumDevs(), 0u);
}

TEST(IoLibrary, ComponentOverALibraryWithGapsFindsNoBoxAndKeepsPolling) {
  EnsureApplication();
  SimulatedLegacyUsbDriver legacy;
  TXUSBQuadrel quadrel({XYLOMET_PARTIAL_IO_DIR, &legacy});
  quadrel.SetThreadIdle(0);
  EXPECT_TRUE(quadrel.IoLibraryLoaded());
  EXPECT_EQ(quadrel.IOWDeviceCount(), 1);  // found, but no product ID to recognise it by
  EXPECT_FALSE(quadrel.Active());
  EXPECT_EQ(quadrel.USBError(), -1);
  EXPECT_EQ(quadrel.FriendlyName(), "n/c");
  DeliveryRecorder recorder;
  recorder.Attach(quadrel);
  recorder.Next(2);
  for (const Delivery& d : recorder.deliveries) EXPECT_FALSE(d.valid);
}

}  // namespace
