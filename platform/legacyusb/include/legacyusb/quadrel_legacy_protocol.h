#pragma once
// The legacy Quadrel box's requests: 3 request bytes (command, port, value), 3 reply bytes.
#include <cstddef>
#include <cstdint>

namespace quadrel_legacy {
inline constexpr const char* kDevicePath = "\\\\.\\CompuLABusb_0";
inline constexpr uint32_t kControlCode = 4;
inline constexpr uint8_t kReadPort = 0x14;   // reply byte 1 is the port's value
inline constexpr uint8_t kWritePort = 0x15;  // writes the request's value byte to the port
inline constexpr std::size_t kRequestSize = 3;
inline constexpr std::size_t kReplySize = 3;
}  // namespace quadrel_legacy
