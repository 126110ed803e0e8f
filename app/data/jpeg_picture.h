#pragma once
// A picture held as its JPEG stream, the way the project file stores it. Width and height come
// from the stream's header; decoding to pixels happens only when a caller asks for them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/data/byte_vector.h"

// An RGB888 bitmap: rows top to bottom, 3 bytes per pixel (R, G, B), no row padding.
struct TRgbBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
};

// Why LoadFromJpegStream refuses these bytes (a picture above 64 megapixels, or no JPEG);
// empty when it takes them.
std::string JpegStreamProblem(std::span<const uint8_t> bytes);

class TJpegPicture {
 public:
  static constexpr int DefaultQuality = 90;
  static constexpr int MinQuality = 1;
  static constexpr int MaxQuality = 100;

  // quality is clamped to 1..100.
  explicit TJpegPicture(int quality = DefaultQuality);

  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);

  // 0 x 0 when there is no picture.
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0; }

  // Takes a complete JPEG stream after checking its header. On bad data returns false and the
  // picture is empty.
  bool LoadFromJpegStream(std::span<const uint8_t> bytes);
  bool LoadFromJpegStream(ByteVector&& bytes);
  const ByteVector& JpegStream() const { return stream_; }

  // The pixels; nullopt for an empty picture or a stream that cannot be decoded.
  std::optional<TRgbBitmap> DecodeRgb() const;
  // Decodes straight into the caller's rows of `stride` bytes, 4 bytes a pixel: B, G, R, 0xFF
  // (QImage's RGB32 on a little-endian machine), so a window needs no second copy.
  bool DecodeBgra(uint8_t* pixels, size_t stride) const;

  // Compresses width x height RGB888 pixels at the picture's quality and keeps the stream.
  // Returns false (picture unchanged) when the sizes do not fit or the encoder fails.
  bool EncodeRgb(int width, int height, std::span<const uint8_t> rgb);

  void Clear();

  // Changes whenever the stream or the quality changes, and never repeats within a process:
  // lets a watcher tell a replaced picture from the one it saw before without comparing bytes.
  std::uint64_t Revision() const { return revision_; }

 private:
  void Touch();

  int quality_;
  std::uint64_t revision_ = 0;
  int width_ = 0;
  int height_ = 0;
  ByteVector stream_;
};
