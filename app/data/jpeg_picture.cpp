/*
 * Keeps a picture as its compressed stream, plus the width and height read from the stream's
 * header. Every load first passes jpeg_codec::ReadSize, so a stored stream has already passed the
 * size and colour-space checks; pixels come from jpeg_codec::Decode only on request. Each change
 * ends in Touch, which draws a new revision from a single counter shared by all pictures.
 */
#include "app/data/jpeg_picture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "app/data/jpeg_codec.h"

namespace {
int ClampQuality(int quality) {
  return std::clamp(quality, TJpegPicture::MinQuality, TJpegPicture::MaxQuality);
}
}  // namespace

TJpegPicture::TJpegPicture(int quality) : quality_(ClampQuality(quality)) { Touch(); }

void TJpegPicture::Touch() {
  // One atomic counter shared by every picture and thread: each increment yields a distinct value,
  // starting at 1.
  static std::atomic<std::uint64_t> lastRevision{0};
  revision_ = ++lastRevision;
}

void TJpegPicture::SetCompressionQuality(int quality) {
  quality_ = ClampQuality(quality);
  Touch();
}

bool TJpegPicture::LoadFromJpegStream(std::span<const uint8_t> bytes) {
  return LoadFromJpegStream(ByteVector(bytes.begin(), bytes.end()));
}

bool TJpegPicture::LoadFromJpegStream(ByteVector&& bytes) {
  int width = 0;
  int height = 0;
  // Both NotJpeg and TooLarge clear the picture, so a refused load also drops the previous
  // picture.
  if (jpeg_codec::ReadSize(bytes.data(), bytes.size(), &width, &height) != jpeg_codec::HeaderCheck::Ok) {
    Clear();
    return false;
  }
  stream_ = std::move(bytes);
  width_ = width;
  height_ = height;
  Touch();
  return true;
}

std::optional<TRgbBitmap> TJpegPicture::DecodeRgb() const {
  if (Empty()) return std::nullopt;
  TRgbBitmap bitmap;
  bitmap.Width = width_;
  bitmap.Height = height_;
  // ReadSize capped the pixel count, so this is at most 8192 x 8192 x 3 = 201,326,592 bytes.
  bitmap.Pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  if (!jpeg_codec::Decode(stream_.data(), stream_.size(), width_, height_,
                          jpeg_codec::PixelLayout::Rgb888, bitmap.Pixels.data(),
                          static_cast<size_t>(width_) * 3))
    return std::nullopt;
  return bitmap;
}

bool TJpegPicture::DecodeBgra(uint8_t* pixels, size_t stride) const {
  // A row must hold 4 bytes per pixel: a width of 640 needs a stride of at least 2560.
  if (Empty() || stride < static_cast<size_t>(width_) * 4) return false;
  return jpeg_codec::Decode(stream_.data(), stream_.size(), width_, height_,
                            jpeg_codec::PixelLayout::Bgra, pixels, stride);
}

std::string JpegStreamProblem(std::span<const uint8_t> bytes) {
  int width = 0;
  int height = 0;
  switch (jpeg_codec::ReadSize(bytes.data(), bytes.size(), &width, &height)) {
    case jpeg_codec::HeaderCheck::Ok:
      return {};
    case jpeg_codec::HeaderCheck::TooLarge:
      // 67,108,864 / 1,048,576 gives 64 megapixels.
      return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels; at most " + std::to_string(jpeg_codec::kMaxPixels / 1048576) +
             " megapixels can be used";
    case jpeg_codec::HeaderCheck::NotJpeg:
      break;
  }
  return "not a JPEG picture that can be read";
}

bool TJpegPicture::EncodeRgb(int width, int height, std::span<const uint8_t> rgb) {
  // JPEG dimensions are limited to 65500.
  if (width <= 0 || height <= 0 || width > 65500 || height > 65500) return false;
  // A 2 x 2 picture needs at least 12 bytes; any extra bytes are ignored.
  if (rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return false;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (!jpeg_codec::EncodeRgb(rgb.data(), width, height, quality_, &out, &outSize)) return false;
  // The stream is replaced only after encoding succeeded, so a failure leaves the previous picture
  // as it was.
  ByteVector stream(out, out + outSize);
  std::free(out);
  stream_ = std::move(stream);
  width_ = width;
  height_ = height;
  Touch();
  return true;
}

void TJpegPicture::Clear() {
  stream_.clear();
  // clear alone keeps the capacity; this also releases the memory.
  stream_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  Touch();
}
