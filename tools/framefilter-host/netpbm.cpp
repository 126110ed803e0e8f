/*
 * Reads and writes binary netpbm pictures as MemoryFrames, translating between the file's
 * top-row-first RGB order and the frame's row order, decided by storesTopRowFirst, and BGR byte
 * order. readPicture checks the magic, reads width, height and maximum through readNumber, then
 * copies one row at a time; writePicture does the reverse, or writes the bare buffer with no
 * header when the format has neither 8-bit pixels nor RGB24/RGB32.
 */
#include "netpbm.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "grablib/grablib.h"

namespace framefilter_host {

using GrabLib::FrameTypeInfo;
using GrabLib::MemoryFrame;

namespace {

// Reads the next header number, skipping white space and comments.
bool readNumber(std::istream& in, long& value) {
  // White space and '#' comments running to the end of the line are skipped, so a comment may sit
  // between any two header numbers; at end of file peek gives EOF, the loop ends, and the read
  // below fails.
  for (;;) {
    int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      in.get();
    } else {
      break;
    }
  }
  return static_cast<bool>(in >> value);
}

}  // namespace

std::optional<MemoryFrame> readPicture(const std::string& path, const GUID& greySubtype, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Cannot open \"" + path + "\"";
    return std::nullopt;
  }
  // A file shorter than two bytes leaves the magic unequal to both "P5" and "P6", so it is
  // rejected.
  std::string magic(2, '\0');
  in.read(magic.data(), 2);
  long width = 0, height = 0, maxValue = 0;
  // Only a maximum of 255 is accepted, which rules out 16-bit samples.
  if ((magic != "P5" && magic != "P6") || !readNumber(in, width) || !readNumber(in, height) || !readNumber(in, maxValue) ||
      width <= 0 || height <= 0 || width > 65535 || height > 65535 || maxValue != 255) {
    error = "\"" + path + "\" is not an 8-bit binary PGM or PPM picture";
    return std::nullopt;
  }
  in.get();  // the single white-space character before the samples
  bool colour = magic == "P6";
  FrameTypeInfo type{colour ? GrabLib::MEDIASUBTYPE_RGB24 : greySubtype, static_cast<std::int32_t>(width),
                     static_cast<std::int32_t>(height), 0};
  MemoryFrame frame(type);
  // Bytes per file row, also used as the frame's row pitch: a 640-wide P6 gives 1920, a P5 gives
  // 640.
  std::size_t stride = std::size_t(width) * (colour ? 3 : 1);
  bool topFirst = GrabLib::storesTopRowFirst(frame.type());
  std::string row(stride, '\0');
  for (long y = 0; y < height; ++y) {
    if (!in.read(row.data(), static_cast<std::streamsize>(stride))) {
      error = "\"" + path + "\" ends before its last row";
      return std::nullopt;
    }
    // File row y goes to buffer row y when the frame stores top first, otherwise to row
    // height-1-y; with 480 rows, file row 0 lands in buffer row 479.
    std::uint8_t* dst = frame.bytes().data() + std::size_t(topFirst ? y : height - 1 - y) * stride;
    for (std::size_t i = 0; i < stride; i += colour ? 3 : 1) {
      if (colour) {  // RGB to BGR
        dst[i] = static_cast<std::uint8_t>(row[i + 2]);
        dst[i + 1] = static_cast<std::uint8_t>(row[i + 1]);
        dst[i + 2] = static_cast<std::uint8_t>(row[i]);
      } else {
        dst[i] = static_cast<std::uint8_t>(row[i]);
      }
    }
  }
  return frame;
}

bool writePicture(const std::string& path, MemoryFrame& frame, std::string& error) {
  const FrameTypeInfo& type = frame.type();
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    error = "Cannot write \"" + path + "\"";
    return false;
  }
  // From the format's bit count: 8 gives 1, 24 gives 3, 32 gives 4 bytes per pixel.
  int bytes = GrabLib::getBitsPerPixel(type.subtype) / 8;
  bool rgb = type.subtype == GrabLib::MEDIASUBTYPE_RGB24 || type.subtype == GrabLib::MEDIASUBTYPE_RGB32;
  if (bytes != 1 && !rgb) {
    out.write(reinterpret_cast<const char*>(frame.bytes().data()), static_cast<std::streamsize>(frame.bytes().size()));
    return static_cast<bool>(out);
  }
  // A negative height still counts as that many lines; row order comes only from
  // storesTopRowFirst.
  int width = type.width, height = std::abs(type.height);
  out << (rgb ? "P6\n" : "P5\n") << width << ' ' << height << "\n255\n";
  bool topFirst = GrabLib::storesTopRowFirst(type);
  std::string row;
  for (int y = 0; y < height; ++y) {
    // Rows are taken as packed width*bytes apart; for RGB32 only the first three bytes of each
    // pixel are written, reversed to RGB, and the fourth is skipped as src advances by 4.
    const std::uint8_t* src = frame.bytes().data() + std::size_t(topFirst ? y : height - 1 - y) * width * bytes;
    row.clear();
    for (int x = 0; x < width; ++x, src += bytes) {
      if (rgb) {
        row += static_cast<char>(src[2]);
        row += static_cast<char>(src[1]);
        row += static_cast<char>(src[0]);
      } else {
        row += static_cast<char>(src[0]);
      }
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  // A failure in the header or any row leaves the stream failed, so one check at the end covers
  // every write.
  if (!out) error = "Cannot write \"" + path + "\"";
  return static_cast<bool>(out);
}

}  // namespace framefilter_host
