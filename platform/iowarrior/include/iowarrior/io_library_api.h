#pragma once
// The C interface of the IO-Warrior chip library as the encoder component calls it: seventeen
// entry points with C linkage, looked up by name at run time. Both our library for real chips
// (talmeric_io64.so over hidapi) and the simulated table's library export exactly these.
#include <cstdint>

extern "C" {

using IOWKIT_HANDLE = void*;
using IowBool = int32_t;   // 0 false, anything else true
using IowWChar = char16_t; // the library's wide characters are UTF-16 on every platform

// Product IDs of the chips the library serves.
constexpr uint32_t kIowProductId40 = 0x1500;
constexpr uint32_t kIowProductId24 = 0x1501;
constexpr uint16_t kIowVendorId = 0x07C0;
constexpr uint32_t kIowMaxDevices = 16;
// Pipe 0: the IO pins (report ID byte + one byte per port); pipe 1: special-mode reports.
constexpr uint32_t kIowPipeIoPins = 0;
constexpr uint32_t kIowPipeSpecialMode = 1;
// The special-mode report that asks for the current pin state.
constexpr uint8_t kIowSpecialReadPins = 0xFF;
constexpr uint32_t kIow24IoReportSize = 3;
constexpr uint32_t kIow24SpecialReportSize = 8;
constexpr uint32_t kIowSerialChars = 9;  // 8 hexadecimal digits and a terminator

using PIowKitOpenDevice = IOWKIT_HANDLE (*)();
using PIowKitCloseDevice = void (*)(IOWKIT_HANDLE);
using PIowKitWrite = uint32_t (*)(IOWKIT_HANDLE, uint32_t pipe, const char* buffer, uint32_t length);
using PIowKitRead = uint32_t (*)(IOWKIT_HANDLE, uint32_t pipe, char* buffer, uint32_t length);
using PIowKitReadNonBlocking = uint32_t (*)(IOWKIT_HANDLE, uint32_t pipe, char* buffer,
                                            uint32_t length);
using PIowKitReadImmediate = IowBool (*)(IOWKIT_HANDLE, uint32_t* value);
using PIowKitGetNumDevs = uint32_t (*)();
using PIowKitGetDeviceHandle = IOWKIT_HANDLE (*)(uint32_t index1Based);
using PIowKitSetLegacyOpenMode = IowBool (*)(uint32_t mode);
using PIowKitGetProductId = uint32_t (*)(IOWKIT_HANDLE);
using PIowKitGetRevision = uint32_t (*)(IOWKIT_HANDLE);
using PIowKitGetThreadHandle = void* (*)(IOWKIT_HANDLE);
using PIowKitGetSerialNumber = IowBool (*)(IOWKIT_HANDLE, IowWChar* serial);
using PIowKitSetTimeout = IowBool (*)(IOWKIT_HANDLE, uint32_t milliseconds);
using PIowKitSetWriteTimeout = IowBool (*)(IOWKIT_HANDLE, uint32_t milliseconds);
using PIowKitCancelIo = IowBool (*)(IOWKIT_HANDLE, uint32_t pipe);
using PIowKitVersion = const char* (*)();

}  // extern "C"

// Declares (or defines, with IOWKIT_EXPORT set to the visibility attribute) the entry points.
#define IOWKIT_DECLARE_ENTRY_POINTS(EXPORT)                                                     \
  extern "C" {                                                                                  \
  EXPORT IOWKIT_HANDLE IowKitOpenDevice();                                                      \
  EXPORT void IowKitCloseDevice(IOWKIT_HANDLE device);                                          \
  EXPORT uint32_t IowKitWrite(IOWKIT_HANDLE device, uint32_t pipe, const char* buffer,          \
                              uint32_t length);                                                 \
  EXPORT uint32_t IowKitRead(IOWKIT_HANDLE device, uint32_t pipe, char* buffer, uint32_t length); \
  EXPORT uint32_t IowKitReadNonBlocking(IOWKIT_HANDLE device, uint32_t pipe, char* buffer,      \
                                        uint32_t length);                                       \
  EXPORT IowBool IowKitReadImmediate(IOWKIT_HANDLE device, uint32_t* value);                    \
  EXPORT uint32_t IowKitGetNumDevs();                                                           \
  EXPORT IOWKIT_HANDLE IowKitGetDeviceHandle(uint32_t index1Based);                             \
  EXPORT IowBool IowKitSetLegacyOpenMode(uint32_t mode);                                        \
  EXPORT uint32_t IowKitGetProductId(IOWKIT_HANDLE device);                                     \
  EXPORT uint32_t IowKitGetRevision(IOWKIT_HANDLE device);                                      \
  EXPORT void* IowKitGetThreadHandle(IOWKIT_HANDLE device);                                     \
  EXPORT IowBool IowKitGetSerialNumber(IOWKIT_HANDLE device, IowWChar* serial);                 \
  EXPORT IowBool IowKitSetTimeout(IOWKIT_HANDLE device, uint32_t milliseconds);                 \
  EXPORT IowBool IowKitSetWriteTimeout(IOWKIT_HANDLE device, uint32_t milliseconds);            \
  EXPORT IowBool IowKitCancelIo(IOWKIT_HANDLE device, uint32_t pipe);                           \
  EXPORT const char* IowKitVersion();                                                           \
  }
