#pragma once
// The IO-Warrior chip library, loaded at run time by file name with its seventeen entry points
// resolved by name. An entry point the library lacks stays empty and is never called.
#include <memory>
#include <string>

#include "iowarrior/io_library_api.h"

class DynamicLibrary;

struct TIowKitEntryPoints {
  PIowKitOpenDevice IowKitOpenDevice = nullptr;
  PIowKitCloseDevice IowKitCloseDevice = nullptr;
  PIowKitWrite IowKitWrite = nullptr;
  PIowKitRead IowKitRead = nullptr;
  PIowKitReadNonBlocking IowKitReadNonBlocking = nullptr;
  PIowKitReadImmediate IowKitReadImmediate = nullptr;
  PIowKitGetNumDevs IowKitGetNumDevs = nullptr;
  PIowKitGetDeviceHandle IowKitGetDeviceHandle = nullptr;
  PIowKitSetLegacyOpenMode IowKitSetLegacyOpenMode = nullptr;
  PIowKitGetProductId IowKitGetProductId = nullptr;
  PIowKitGetRevision IowKitGetRevision = nullptr;
  PIowKitGetThreadHandle IowKitGetThreadHandle = nullptr;
  PIowKitGetSerialNumber IowKitGetSerialNumber = nullptr;
  PIowKitSetTimeout IowKitSetTimeout = nullptr;
  PIowKitSetWriteTimeout IowKitSetWriteTimeout = nullptr;
  PIowKitCancelIo IowKitCancelIo = nullptr;
  PIowKitVersion IowKitVersion = nullptr;
};

class TIowKitLibrary {
 public:
  TIowKitLibrary();
  ~TIowKitLibrary();

  // "talmeric_io64.so" on a 64-bit system, else "talmeric_io32.so".
  static std::string FileName(bool system64Bit);

  // Loads the library from `path` unless one is loaded already; false when loading fails.
  bool Load(const std::string& path);
  // Frees the library and clears every entry point.
  void Unload();
  bool Loaded() const { return library_ != nullptr; }
  const std::string& LoadError() const { return error_; }
  const TIowKitEntryPoints& Api() const { return api_; }

 private:
  std::unique_ptr<DynamicLibrary> library_;
  TIowKitEntryPoints api_;
  std::string error_;
};
