#include "sim/counter_chip.h"

namespace {

// Gray-code phase of the A/B lines: 00 -> 10 -> 11 -> 01 is one encoder line forward.
int Phase(bool a, bool b) {
  static constexpr int kPhase[2][2] = {{0, 3}, {1, 2}};  // [a][b]
  return kPhase[a][b];
}

}  // namespace

void CounterChip::SetBusLines(uint8_t data, bool wr, bool controlNotData, bool rd) {
  if (!wr_ && wr) {
    if (controlNotData)
      ControlWord(data);
    else
      DataByte(data);
  }
  // End of a data read: the pointer moves to the next latch byte.
  if (!rd_ && rd && !cd_) pointer_ = (pointer_ + 1) % 3;
  wr_ = wr;
  cd_ = controlNotData;
  rd_ = rd;
}

std::optional<uint8_t> CounterChip::DrivenData() const {
  if (rd_) return std::nullopt;
  if (cd_) return uint8_t{0};  // output status register: no flags emulated
  return static_cast<uint8_t>(latch_ >> (8 * pointer_));
}

void CounterChip::ControlWord(uint8_t word) {
  switch (word >> 6) {
    case 0:
      if (word & 0x20) {
        counter_ = preset_ = latch_ = 0;
        pointer_ = 0;
        inputControl_ = outputControl_ = 0;
        quadMode_ = 0;
      }
      if (word & 0x01) pointer_ = 0;
      if (word & 0x02) {
        latch_ = counter_;
        ++latches_;
      }
      if (word & 0x04) counter_ = 0;
      if (word & 0x08) {
        counter_ = preset_;
        ++presetLoads_;
      }
      break;
    case 1:
      inputControl_ = word & 0x3F;
      break;
    case 2:
      outputControl_ = word & 0x3F;
      break;
    default:
      quadMode_ = word & 0x03;
      break;
  }
}

void CounterChip::DataByte(uint8_t byte) {
  const int shift = 8 * pointer_;
  preset_ = (preset_ & ~(0xFFu << shift)) | (uint32_t{byte} << shift);
  pointer_ = (pointer_ + 1) % 3;
}

void CounterChip::SetQuadratureInputs(bool a, bool b) {
  const int from = Phase(a_, b_);
  const int to = Phase(a, b);
  a_ = a;
  b_ = b;
  const int step = (to - from + 4) % 4;
  if (step == 0 || step == 2) return;  // no change, or a skipped phase the chip cannot decode
  const bool forward = step == 1;
  // The edge between the two phases: 0-1 and 2-3 are A edges, 1-2 and 3-0 are B edges.
  const int lower = forward ? from : to;
  const bool aEdge = lower == 0 || lower == 2;
  bool counts = false;
  switch (quadMode_) {
    case 1: counts = lower == 0; break;  // x1: the A edge between phases 0 and 1 only
    case 2: counts = aEdge; break;
    case 3: counts = true; break;
    default: break;
  }
  if (counts && InputsEnabled()) Count(forward ? 1 : -1);
}

void CounterChip::Count(int step) { counter_ = (counter_ + static_cast<uint32_t>(step)) & kMask; }
