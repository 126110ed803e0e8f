#pragma once
// The subtypes the conversion tables know, and the mapping of equivalent FOURCCs onto them.
#include <optional>

#include "dshow/guids.h"
#include "yuvfilter/kernels/formats.h"

namespace prism {

inline constexpr GUID kSubtypeUyvy = FourccGuid("UYVY");
inline constexpr GUID kSubtypeYuy2 = FourccGuid("YUY2");
inline constexpr GUID kSubtypeIyu1 = FourccGuid("IYU1");
inline constexpr GUID kSubtypeIyu2 = FourccGuid("IYU2");
inline constexpr GUID kSubtypeI420 = FourccGuid("I420");
inline constexpr GUID kSubtypeYvu9 = FourccGuid("YVU9");
inline constexpr GUID kSubtypeY800 = FourccGuid("Y800");
inline constexpr GUID kSubtypeYgb0 = FourccGuid("YGB0");
inline constexpr GUID kSubtypeYgb1 = FourccGuid("YGB1");

// Equivalent names map onto the table's; any other subtype maps to itself.
GUID CanonicalSubtype(const GUID& subtype);

GUID InputSubtype(Input in);
GUID OutputSubtype(Output out);
std::optional<Input> InputFromSubtype(const GUID& canonical);
std::optional<Output> OutputFromSubtype(const GUID& canonical);
const char* InputName(Input in);
const char* OutputName(Output out);

}  // namespace prism
