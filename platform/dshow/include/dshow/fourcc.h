#pragma once
// Subtypes named by four characters.
#include "com/guid.h"

// FOURCC subtypes: Data1 is the four characters in memory order, the rest is the fixed suffix
// 0000-0010-8000-00AA00389B71.
constexpr GUID FourccGuid(const char (&code)[5]) {
  return MakeGuid(static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
                      static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
                      static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
                      static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24,
                  0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
}
constexpr DWORD MakeFourcc(const char (&code)[5]) { return FourccGuid(code).Data1; }
