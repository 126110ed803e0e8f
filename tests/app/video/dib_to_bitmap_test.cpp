// DibToBitmap over the bit depths a camera can hand out, with and without palettes: the file
// header it puts in front, the pixels it reads, and blocks it must refuse.
#include "app/video/dib_to_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/video/camera_error.h"
#include "qt_test_app.h"

namespace {

// Writes v little-endian into `bytes` bytes from `at`, so Put(b, 0, 40, 4) stores 40, 0, 0, 0;
// there is no bounds check, so b must already be large enough.
void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Inverse of Put over the 14-byte file header, reading the low byte first.
std::uint32_t Get(const std::array<std::uint8_t, 14>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
  return v;
}

// A 5 x 3 bottom-up bitmap whose pixel (x, y) has colour index (x + y) % colours, or for 24 and
// 32 bits the colour Colour(x, y). The palette maps index i to (10 i, 20 i, 30 i).
struct Dib {
  // The 40-byte info header, then the palette, then the padded pixel rows.
  std::vector<std::uint8_t> bytes;
  // Entries actually stored, which the file header's offsets must count.
  std::uint32_t paletteEntries;
  // Stride times height, even when the header's field is written as 0.
  std::uint32_t imageSize;
};

QRgb Colour(int x, int y) { return qRgb(40 * x, 60 * y, 7); }
QRgb PaletteColour(int i) { return qRgb(10 * i, 20 * i, 30 * i); }

Dib MakeDib(int bits, std::uint32_t colorsUsed, bool imageSizeField = true) {
  constexpr int w = 5, h = 3;
  // Worked cases: 4 bits with colorsUsed 0 gives 16 entries, 4 bits with 6 gives 6, 24 bits with 3
  // gives 3 (a palette a true-colour bitmap may still carry), 32 bits with 0 gives none.
  const std::uint32_t entries = colorsUsed ? colorsUsed : bits <= 8 ? 1u << bits : 0u;
  // Rows pad to a multiple of 4 bytes: 5 pixels at 4 bits are 20 bits, (20 + 31) / 32 * 4 = 4
  // bytes; at 24 bits, 120 bits give 16.
  const std::uint32_t stride = (w * bits + 31) / 32 * 4;
  const std::uint32_t imageSize = stride * h;
  // The vector starts zeroed, so unwritten fields such as compression stay 0 and pixel indexes can
  // be ORed in.
  Dib dib{std::vector<std::uint8_t>(40 + entries * 4 + imageSize), entries, imageSize};
  auto& b = dib.bytes;
  Put(b, 0, 40, 4);
  Put(b, 4, w, 4);
  Put(b, 8, h, 4);
  Put(b, 12, 1, 2);
  Put(b, 14, static_cast<std::uint32_t>(bits), 2);
  Put(b, 20, imageSizeField ? imageSize : 0, 4);
  Put(b, 32, colorsUsed, 4);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const QRgb c = PaletteColour(static_cast<int>(i));
    b[40 + 4 * i] = static_cast<std::uint8_t>(qBlue(c));
    b[40 + 4 * i + 1] = static_cast<std::uint8_t>(qGreen(c));
    b[40 + 4 * i + 2] = static_cast<std::uint8_t>(qRed(c));
  }
  // Indexes cycle through no more than the palette holds, so each addresses a real entry.
  const int colours = bits <= 8 ? static_cast<int>(std::min<std::uint32_t>(entries, 1u << bits)) : 0;
  for (int y = 0; y < h; ++y) {
    // Bottom-up storage: image row y is stored row h - 1 - y, so y = 0 is the last row in memory.
    std::uint8_t* row = b.data() + 40 + entries * 4 + stride * static_cast<std::uint32_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      if (bits <= 8) {
        const int index = (x + y) % colours;
        const int bit = x * bits;
        // Pixels pack from the high bits: at 4 bits x = 0 shifts by 4 into the high nibble, x = 1
        // shifts by 0 into the low one.
        row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
      } else {
        // 24 and 32 bits share this B, G, R write; at 32 bits the fourth byte stays 0.
        std::uint8_t* p = row + x * (bits / 8);
        p[0] = static_cast<std::uint8_t>(qBlue(Colour(x, y)));
        p[1] = static_cast<std::uint8_t>(qGreen(Colour(x, y)));
        p[2] = static_cast<std::uint8_t>(qRed(Colour(x, y)));
      }
    }
  }
  return dib;
}

// The block is unlocked before it is returned so the converter locks it itself; DibToBitmap takes
// it over and frees it.
HGLOBAL Block(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

TEST(DibToBitmap, HeadersAndPixelsOverEveryDepthWithAndWithoutPalettes) {
  const struct {
    int bits;
    std::uint32_t colorsUsed;
  } cases[] = {{1, 0}, {4, 0}, {4, 6}, {8, 0}, {8, 12}, {24, 0}, {24, 3}, {32, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.colorsUsed << " colours used");
    const Dib dib = MakeDib(c.bits, c.colorsUsed);
    const auto header = BitmapFileHeaderFor(dib.bytes.data(), dib.bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->paletteEntries, dib.paletteEntries);
    EXPECT_EQ(Get(header->bytes, 0, 2), 19778u);  // "BM"
    // 54 is the 14-byte file header plus the 40-byte info header; for 8 bits with 256 entries and
    // an 8-byte stride that is 24 + 1024 + 54 = 1102.
    EXPECT_EQ(Get(header->bytes, 2, 4), dib.imageSize + dib.paletteEntries * 4 + 54);
    EXPECT_EQ(Get(header->bytes, 6, 4), 0u);
    // The pixel offset: both headers plus the palette.
    EXPECT_EQ(Get(header->bytes, 10, 4), dib.paletteEntries * 4 + 54);

    const QImage image = DibToBitmap(Block(dib.bytes));
    ASSERT_EQ(image.size(), QSize(5, 3));
    const int colours = c.bits <= 8 ? static_cast<int>(dib.paletteEntries) : 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const QRgb want = c.bits <= 8 ? PaletteColour((x + y) % colours) : Colour(x, y);
        // Only RGB is compared; alpha is masked off.
        EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
      }
  }
}

TEST(DibToBitmap, AnImageSizeOfZeroIsComputedAndBadBlocksAreRefused) {
  // Uncompressed bitmaps may leave the image-size field 0.
  const Dib zero = MakeDib(24, 0, false);
  const auto header = BitmapFileHeaderFor(zero.bytes.data(), zero.bytes.size());
  ASSERT_TRUE(header);
  // At 24 bits the stride is 16, so the recomputed size is 48 and the file size 102.
  EXPECT_EQ(header->fileSize, 54 + zero.imageSize);
  EXPECT_EQ(DibToBitmap(Block(zero.bytes)).pixel(4, 2) & 0xFFFFFF, Colour(4, 2) & 0xFFFFFF);

  const Dib good = MakeDib(8, 0);
  // One byte fewer than the headers promise.
  std::vector<std::uint8_t> shortBlock(good.bytes.begin(), good.bytes.end() - 1);
  std::vector<std::uint8_t> noWidth = good.bytes;
  Put(noWidth, 4, 0, 4);
  std::vector<std::uint8_t> hugePalette = good.bytes;
  // A palette far larger than the block holds.
  Put(hugePalette, 32, 100000, 4);
  // The last case is 20 zero bytes, shorter than the 40-byte info header itself.
  for (const auto& bad : {shortBlock, noWidth, hugePalette, std::vector<std::uint8_t>(20, 0)}) {
    EXPECT_FALSE(BitmapFileHeaderFor(bad.data(), bad.size()));
    // The block is freed on the way out also here (the leak checker of the sanitizer build
    // would tell otherwise).
    EXPECT_THROW(DibToBitmap(Block(bad)), ECameraError);
  }
}

}  // namespace
