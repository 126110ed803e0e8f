#pragma once
// The controller's lines as a program sets them through the IO-Warrior 40's pin reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "hid/hid_layer.h"

// Ports 0 to 3 in one report.
inline void WriteLines(hid::Device& pins, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
  const uint8_t report[5] = {0, p0, p1, p2, p3};
  ASSERT_EQ(pins.Write(report, sizeof report), 5);
}

// Loads channel 0's divider with `count` (control word, low byte, high byte, each strobed).
inline void ProgramChannel0(hid::Device& pins, uint16_t count) {
  const std::pair<uint8_t, uint8_t> writes[] = {
      {0xF7, 0x3F}, {0x36, uint8_t(count & 0xFF)}, {0x36, uint8_t(count >> 8)}};
  for (const auto& [address, data] : writes) {
    for (uint8_t p0 : {address, uint8_t(address & ~0x20), address}) WriteLines(pins, p0, data, 0xFF, 0xFF);
  }
}

// Channel 0 powered with direction up (port 2), and its run line set or cleared (port 3).
constexpr uint8_t kChannel0OnUp = 0xEF;
constexpr uint8_t kRunSet = 0xFF, kRunCleared = 0xEF;
