/*
 * Maps between media subtype GUIDs and the Input and Output enums. CanonicalSubtype replaces a
 * listed alias with the subtype the conversion tables use. The enum lookups index kInputs and
 * kOutputs directly, while the reverse lookups scan them.
 */
#include "yuvfilter/converter/subtypes.h"

namespace prism {
namespace {

struct Alias {
  GUID alias, canonical;
};

constexpr Alias kAliases[] = {
    {FourccGuid("Y8  "), kSubtypeY800}, {FourccGuid("GREY"), kSubtypeY800}, {FourccGuid("Y422"), kSubtypeUyvy},
    {FourccGuid("UYNV"), kSubtypeUyvy}, {FourccGuid("V422"), kSubtypeYuy2}, {FourccGuid("YUNV"), kSubtypeYuy2},
    {FourccGuid("Y411"), kSubtypeIyu1}, {FourccGuid("Y444"), kSubtypeIyu2}, {FourccGuid("IYUV"), kSubtypeI420},
};

struct InputInfo {
  Input in;
  const GUID* subtype;  // a pointer: Windows declares the RGB subtypes as library constants
  const char* name;
};
// InputSubtype and InputName index this array by the enum's value, so the rows must stay in the
// enum's order.
constexpr InputInfo kInputs[] = {
    {Input::Uyvy, &kSubtypeUyvy, "UYVY"}, {Input::Yuy2, &kSubtypeYuy2, "YUY2"}, {Input::Iyu1, &kSubtypeIyu1, "IYU1"},
    {Input::Iyu2, &kSubtypeIyu2, "IYU2"}, {Input::I420, &kSubtypeI420, "I420"}, {Input::Yvu9, &kSubtypeYvu9, "YVU9"},
    {Input::Y800, &kSubtypeY800, "Y800"}, {Input::Ygb0, &kSubtypeYgb0, "YGB0"}, {Input::Ygb1, &kSubtypeYgb1, "YGB1"},
    {Input::Rgb32, &MEDIASUBTYPE_RGB32, "RGB32"}, {Input::Rgb24, &MEDIASUBTYPE_RGB24, "RGB24"},
};

struct OutputInfo {
  Output out;
  const GUID* subtype;  // a pointer: Windows declares the RGB subtypes as library constants
  const char* name;
};
// Indexed by Output's value like kInputs, so the order must match the enum.
constexpr OutputInfo kOutputs[] = {
    {Output::Rgb32, &MEDIASUBTYPE_RGB32, "RGB32"}, {Output::Rgb24, &MEDIASUBTYPE_RGB24, "RGB24"},
    {Output::Rgb565, &MEDIASUBTYPE_RGB565, "RGB565"}, {Output::Rgb555, &MEDIASUBTYPE_RGB555, "RGB555"},
    {Output::Rgb8, &MEDIASUBTYPE_RGB8, "RGB8"}, {Output::Y800, &kSubtypeY800, "Y800"},
};

}  // namespace

// A linear scan; a GUID that is not an alias comes back unchanged, so canonical subtypes pass
// straight through.
GUID CanonicalSubtype(const GUID& subtype) {
  for (const Alias& a : kAliases)
    if (a.alias == subtype) return a.canonical;
  return subtype;
}

// There is no range check, so the enum value must be a valid index.
GUID InputSubtype(Input in) { return *kInputs[static_cast<int>(in)].subtype; }
GUID OutputSubtype(Output out) { return *kOutputs[static_cast<int>(out)].subtype; }
const char* InputName(Input in) { return kInputs[static_cast<int>(in)].name; }
const char* OutputName(Output out) { return kOutputs[static_cast<int>(out)].name; }

// Compares against canonical subtypes only, so an alias finds nothing unless it went through
// CanonicalSubtype first.
std::optional<Input> InputFromSubtype(const GUID& canonical) {
  for (const auto& e : kInputs)
    if (*e.subtype == canonical) return e.in;
  return std::nullopt;
}

std::optional<Output> OutputFromSubtype(const GUID& canonical) {
  for (const auto& e : kOutputs)
    if (*e.subtype == canonical) return e.out;
  return std::nullopt;
}

}  // namespace prism
