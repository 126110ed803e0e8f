// Report descriptors as the kernel hands them over: any bytes must give lengths or a refusal,
// never a read outside the buffer.
#include <cstddef>
#include <cstdint>

#include "hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const hid::ReportLengths lengths = hid::ParseReportLengths(data, size);
  if (lengths.valid && lengths.input == 1) __builtin_trap();  // a length always has data bits
  return 0;
}
