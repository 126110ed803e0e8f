#pragma once
// The tones the program played, as the operator at the simulated table hears them: counted and
// the last one kept in the table's shared state, so the simulator window (in its own process)
// shows every signal even on a machine without a sound device.
#include <cstdint>

#include "sim/table_state.h"

struct HeardTone {
  int frequencyHz = 0;
  int durationMs = 0;
};

class HeardTones {
 public:
  explicit HeardTones(SharedTableState& state) : record_(state.Record()) {}

  void Record(int frequencyHz, int durationMs);
  int64_t Count() const;
  HeardTone Last() const;

 private:
  TableStateRecord& record_;
};
