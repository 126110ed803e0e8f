#pragma once
// Pictures in and out of the host as binary netpbm files: PGM (P5) for 8-bit frames, PPM (P6)
// for RGB frames. Frames use the class library's layouts (RGB bottom row first, BGR order).
#include <optional>
#include <string>

#include "grablib/memory_frame.h"

namespace framefilter_host {

// A P5 file becomes an 8-bit frame of `greySubtype`, a P6 file an RGB24 frame. Nullopt with a
// message in `error` when the file cannot be read or is not such a picture.
std::optional<GrabLib::MemoryFrame> readPicture(const std::string& path, const GUID& greySubtype, std::string& error);

// 8-bit frames as P5, RGB24 and RGB32 as P6; other formats as their raw buffer. False with a
// message in `error` when the file cannot be written.
bool writePicture(const std::string& path, GrabLib::MemoryFrame& frame, std::string& error);

}  // namespace framefilter_host
