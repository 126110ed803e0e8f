#include "io_library.h"

#include "platform/dynamic_library.h"

namespace {

template <typename Fn>
void Resolve(const DynamicLibrary& library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(library.Symbol(name));
}

}  // namespace

TIowKitLibrary::TIowKitLibrary() = default;
TIowKitLibrary::~TIowKitLibrary() { Unload(); }

std::string TIowKitLibrary::FileName(bool system64Bit) {
  return system64Bit ? "talmeric_io64.so" : "talmeric_io32.so";
}

bool TIowKitLibrary::Load(const std::string& path) {
  if (library_) return true;
  library_ = DynamicLibrary::Load(path, &error_);
  if (!library_) return false;
  const DynamicLibrary& lib = *library_;
#define XYLOMET_RESOLVE(name) Resolve(lib, #name, api_.name)
  XYLOMET_RESOLVE(IowKitOpenDevice);
  XYLOMET_RESOLVE(IowKitCloseDevice);
  XYLOMET_RESOLVE(IowKitWrite);
  XYLOMET_RESOLVE(IowKitRead);
  XYLOMET_RESOLVE(IowKitReadNonBlocking);
  XYLOMET_RESOLVE(IowKitReadImmediate);
  XYLOMET_RESOLVE(IowKitGetNumDevs);
  XYLOMET_RESOLVE(IowKitGetDeviceHandle);
  XYLOMET_RESOLVE(IowKitSetLegacyOpenMode);
  XYLOMET_RESOLVE(IowKitGetProductId);
  XYLOMET_RESOLVE(IowKitGetRevision);
  XYLOMET_RESOLVE(IowKitGetThreadHandle);
  XYLOMET_RESOLVE(IowKitGetSerialNumber);
  XYLOMET_RESOLVE(IowKitSetTimeout);
  XYLOMET_RESOLVE(IowKitSetWriteTimeout);
  XYLOMET_RESOLVE(IowKitCancelIo);
  XYLOMET_RESOLVE(IowKitVersion);
#undef XYLOMET_RESOLVE
  return true;
}

void TIowKitLibrary::Unload() {
  api_ = {};
  library_.reset();
}
