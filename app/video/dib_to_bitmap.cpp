/*
 * Rebuilds a bitmap from a packed device-independent bitmap held in a global memory block.
 * BitmapFileHeaderFor reads the info header, works out the palette length, pixel size and pixel
 * offset, and checks that the block holds all of it. DibToBitmap puts that file header in front of
 * a copy of the block and lets Qt's BMP reader decode the result, freeing the block on every path.
 */
#include "app/video/dib_to_bitmap.h"

#include <QByteArray>
#include <cstring>

#include "app/video/camera_error.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kMaxPaletteEntries = 256;

// memcpy reads fields at any alignment, in the machine's byte order.
std::uint32_t U32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::int32_t I32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint16_t U16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Put(std::array<std::uint8_t, 14>& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<TBitmapFileHeader> BitmapFileHeaderFor(const std::uint8_t* dib, std::size_t size) {
  if (!dib || size < kInfoHeaderSize) return std::nullopt;
  const std::uint32_t infoSize = U32(dib);
  const std::int32_t width = I32(dib + 4);
  const std::int32_t height = I32(dib + 8);
  const std::uint16_t bitCount = U16(dib + 14);
  const std::uint32_t compression = U32(dib + 16);
  std::uint64_t imageSize = U32(dib + 20);
  const std::uint32_t colorsUsed = U32(dib + 32);
  // Width must be positive and height non-zero; a negative height (rows stored top-down) is
  // accepted.
  if (infoSize < kInfoHeaderSize || infoSize > size || width <= 0 || height == 0 ||
      bitCount == 0 || bitCount > 32)
    return std::nullopt;

  TBitmapFileHeader header;
  // For example, 8 bits with a count of 0 gives 256 entries, 24 bits gives none, and a count of
  // 300 is refused on the next line.
  header.paletteEntries = colorsUsed != 0 ? colorsUsed : bitCount <= 8 ? 1u << bitCount : 0u;
  if (header.paletteEntries > kMaxPaletteEntries) return std::nullopt;
  if (imageSize == 0) {
    // Allowed for uncompressed bitmaps: rows of whole 32-bit words.
    if (compression != kBiRgb && compression != kBiBitfields) return std::nullopt;
    // Rows round up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, giving 16 bytes per
    // row; the height counts by its absolute value.
    const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
    imageSize = stride * static_cast<std::uint64_t>(height < 0 ? -std::int64_t{height} : height);
  }
  // 54 bytes of headers with the common 40-byte info header; a larger header (version 4 or 5)
  // and the three colour masks that follow a 40-byte header of a bit-field bitmap move the
  // pixels further.
  std::uint64_t headers = kFileHeaderSize + infoSize;
  if (compression == kBiBitfields && infoSize == kInfoHeaderSize) headers += 12;
  // Each palette entry takes 4 bytes, so a 40-byte header with 256 entries puts the pixels at 14 +
  // 40 + 1024 = 1078.
  const std::uint64_t offset = headers + std::uint64_t{header.paletteEntries} * 4;
  const std::uint64_t fileSize = offset + imageSize;
  // The file is built from fileSize - 14 bytes of the block: never read past its end.
  if (fileSize - kFileHeaderSize > size || fileSize > 0xFFFFFFFFu) return std::nullopt;
  header.fileSize = static_cast<std::uint32_t>(fileSize);
  header.pixelOffset = static_cast<std::uint32_t>(offset);
  header.bytes[0] = 'B';  // 19778
  header.bytes[1] = 'M';
  Put(header.bytes, 2, header.fileSize, 4);
  Put(header.bytes, 6, 0, 2);
  Put(header.bytes, 8, 0, 2);
  Put(header.bytes, 10, header.pixelOffset, 4);
  return header;
}

QImage DibToBitmap(HGLOBAL block) {
  // The destructor unlocks and frees the block whether the function returns or throws. A null
  // block yields nullopt below and throws, and freeing it then does nothing.
  struct Release {
    HGLOBAL block;
    ~Release() {
      GlobalUnlock(block);
      GlobalFree(block);
    }
  } release{block};
  const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(block));
  const std::optional<TBitmapFileHeader> header = BitmapFileHeaderFor(dib, GlobalSize(block));
  if (!header) throw ECameraError(QStringLiteral("The camera frame is no readable bitmap"));
  QByteArray file(static_cast<qsizetype>(header->fileSize), Qt::Uninitialized);
  std::memcpy(file.data(), header->bytes.data(), kFileHeaderSize);
  // Copies the info header, palette and pixels: fileSize - 14 bytes, which the header check has
  // already kept within the block.
  std::memcpy(file.data() + kFileHeaderSize, dib, header->fileSize - kFileHeaderSize);
  QImage image;
  if (!image.loadFromData(file, "BMP"))
    throw ECameraError(QStringLiteral("The camera frame is no readable bitmap"));
  return image;
}
