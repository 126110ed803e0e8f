#pragma once
// The 24-bit up/down quadrature counter chip of the Quadrel box, emulated at its pins: an 8-bit
// data bus with write (WR), control/data (C/D) and read (RD) strobes, and the encoder's A and B
// lines. Control words select a register by their two top bits:
//   00 master control: bit 0 byte pointer reset, bit 1 counter -> output latch, bit 2 counter
//      reset, bit 3 preset register -> counter, bit 5 master reset
//   01 input control: bit 3 enables the A/B inputs
//   10 output and counter control (kept, binary 24-bit wrap is the only mode emulated)
//   11 quadrature: bits 1..0 = 1 x1, 2 x2, 3 x4 (0 counts nothing)
// A control word or data byte is taken on the rising edge of WR; data bytes fill the preset
// register through the byte pointer, low byte first. With RD and C/D low the chip drives the
// output latch byte at the pointer; the rising edge of RD moves the pointer on.
#include <cstdint>
#include <optional>

class CounterChip {
 public:
  static constexpr uint32_t kMask = 0xFFFFFF;

  // The bus lines as the box drives them (true = high).
  void SetBusLines(uint8_t data, bool wr, bool controlNotData, bool rd);
  // The byte the chip drives onto the data bus, if it drives it.
  std::optional<uint8_t> DrivenData() const;
  // The encoder's A and B lines; every change counts by the quadrature mode.
  void SetQuadratureInputs(bool a, bool b);

  uint32_t Counter() const { return counter_; }
  uint32_t PresetRegister() const { return preset_; }
  uint32_t OutputLatch() const { return latch_; }
  int BytePointer() const { return pointer_; }
  int QuadratureMode() const { return quadMode_; }
  bool InputsEnabled() const { return (inputControl_ & 0x08) != 0; }
  uint8_t OutputControl() const { return outputControl_; }
  // How often the counter has been copied into the output latch, and the preset into the counter.
  uint64_t Latches() const { return latches_; }
  uint64_t PresetLoads() const { return presetLoads_; }
  // Test hook for the counter's state before an operation (for example near the 24-bit wrap).
  void ForceCounter(uint32_t count) { counter_ = count & kMask; }

 private:
  void ControlWord(uint8_t word);
  void DataByte(uint8_t byte);
  void Count(int step);

  uint32_t counter_ = 0;
  uint32_t preset_ = 0;
  uint32_t latch_ = 0;
  int pointer_ = 0;
  uint8_t inputControl_ = 0;
  uint8_t outputControl_ = 0;
  int quadMode_ = 0;
  bool wr_ = true, cd_ = true, rd_ = true;
  bool a_ = false, b_ = false;
  uint64_t latches_ = 0;
  uint64_t presetLoads_ = 0;
};
