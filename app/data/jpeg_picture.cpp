#include "app/data/jpeg_picture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "app/data/jpeg_codec.h"

namespace {
int ClampQuality(int quality) {
  return std::clamp(quality, TJpegPicture::MinQuality, TJpegPicture::MaxQuality);
}
}  // namespace

TJpegPicture::TJpegPicture(int quality) : quality_(ClampQuality(quality)) { Touch(); }

void TJpegPicture::Touch() {
  static std::atomic<std::uint64_t> lastRevision{0};
  revision_ = ++lastRevision;
}

void TJpegPicture::SetCompressionQuality(int quality) {
  quality_ = ClampQuality(quality);
  Touch();
}

bool TJpegPicture::LoadFromJpegStream(std::span<const uint8_t> bytes) {
  return LoadFromJpegStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool TJpegPicture::LoadFromJpegStream(std::vector<uint8_t>&& bytes) {
  int width = 0;
  int height = 0;
  if (!jpeg_codec::ReadSize(bytes.data(), bytes.size(), &width, &height)) {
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
  bitmap.Pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  if (!jpeg_codec::DecodeRgb(stream_.data(), stream_.size(), width_, height_,
                             bitmap.Pixels.data()))
    return std::nullopt;
  return bitmap;
}

bool TJpegPicture::EncodeRgb(int width, int height, std::span<const uint8_t> rgb) {
  // JPEG dimensions are limited to 65500.
  if (width <= 0 || height <= 0 || width > 65500 || height > 65500) return false;
  if (rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return false;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (!jpeg_codec::EncodeRgb(rgb.data(), width, height, quality_, &out, &outSize)) return false;
  std::vector<uint8_t> stream(out, out + outSize);
  std::free(out);
  stream_ = std::move(stream);
  width_ = width;
  height_ = height;
  Touch();
  return true;
}

void TJpegPicture::Clear() {
  stream_.clear();
  stream_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  Touch();
}
