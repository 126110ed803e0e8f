#pragma once
// The class library functions that frame filters call.
#include <string>

#include "grablib/frame_type.h"

namespace GrabLib {

class IParameterCtrl;

// GUID_NULL for a number that is not a colour format of the library.
GUID getSubtypeFromColorformat(tColorformatEnum format);
// 0 for an unknown subtype.
int getBitsPerPixel(const GUID& subtype);
// True for subtypes whose buffers store the bottom row first when the height is positive.
bool isBottomUpFrameType(const GUID& subtype);
// |width| x |height| pixels, rows without gaps; 0 for an unknown subtype or a size beyond 4 GiB.
std::uint32_t calcRequiredBuffersize(const FrameTypeInfo& type);

// A snapshot of every parameter of `ctrl` as narrow text, read through the interface; empty when
// there is nothing to save or a value could not be read.
std::string saveFrameFilterData(IParameterCtrl* ctrl);
// Sets the parameters of `ctrl` from a snapshot through the interface. False when the text is not
// a snapshot of these parameters (then nothing is set) or when a parameter refused its value
// (the others are still set).
bool restoreFrameFilterData(IParameterCtrl* ctrl, const char* snapshot);

// True when the buffer of `type` stores the top row of the picture first.
inline bool storesTopRowFirst(const FrameTypeInfo& type) {
  return isBottomUpFrameType(type.subtype) ? type.height < 0 : type.height >= 0;
}

}  // namespace GrabLib
