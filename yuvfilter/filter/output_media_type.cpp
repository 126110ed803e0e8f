/*
 * Builds the output media type for one subtype. The subtype is looked up in a table of six
 * formats, and the type is filled with the video major type and fixed-size samples. For a nonzero
 * width and height it also gets a VIDEOINFOHEADER block, followed by three bitfield masks or a
 * 256-entry grey palette when the format needs one. Sizes are width × lines × bits / 8, with no
 * padding of lines.
 */
#include "yuvfilter/filter/output_media_type.h"

#include <cstring>
#include <limits>

#include "dshow/guids.h"
#include "yuvfilter/converter/subtypes.h"

namespace prism {
namespace {

struct OutputFormat {
  GUID subtype;
  WORD bit_count;
  DWORD compression;
  DWORD masks[3];  // red, green, blue; zero when none follow the header
  bool grey_palette;
};

// Only the two 16-bit formats carry masks and only RGB8 carries a palette. Y800 puts its FOURCC in
// biCompression.
const OutputFormat kFormats[] = {
    {MEDIASUBTYPE_RGB32, 32, BI_RGB, {}, false},
    {MEDIASUBTYPE_RGB24, 24, BI_RGB, {}, false},
    {MEDIASUBTYPE_RGB565, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, false},
    {MEDIASUBTYPE_RGB555, 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, false},
    {MEDIASUBTYPE_RGB8, 8, BI_RGB, {}, true},
    {kSubtypeY800, 8, MakeFourcc("Y800"), {}, false},
};

constexpr ULONG kPlainBlock = sizeof(VIDEOINFOHEADER);                            // 88
// 88 header bytes, 12 mask bytes and a 1024-byte palette: one size serves both the masked formats
// and the palette format.
constexpr ULONG kBlockWithColours = sizeof(VIDEOINFOHEADER) + 3 * 4 + 256 * 4;    // 1124

}  // namespace

HRESULT BuildOutputMediaType(const GUID& subtype, std::int32_t width, std::int32_t height, REFERENCE_TIME frame_time,
                             CMediaType* mt) {
  const OutputFormat* format = nullptr;
  for (const OutputFormat& f : kFormats)
    if (f.subtype == subtype) format = &f;
  if (!format) return E_FAIL;

  mt->InitMediaType();
  mt->majortype = MEDIATYPE_Video;
  mt->subtype = subtype;
  mt->bFixedSizeSamples = 1;
  mt->bTemporalCompression = 0;
  mt->pUnk = nullptr;
  // A zero width or height gives a type with no format block and a sample size of 0.
  if (width == 0 || height == 0) {
    mt->formattype = GUID_NULL;
    mt->lSampleSize = 0;
    return S_OK;
  }

  // A negative height means top-down lines. Negating through unsigned arithmetic gives the line
  // count even for the most negative 32-bit value.
  const std::uint64_t lines = height < 0 ? 0ull - static_cast<std::int64_t>(height) : static_cast<std::uint64_t>(height);
  // For 640 × -480 RGB24: 480 × 24 × 640 / 8 = 921600 bytes.
  const std::uint64_t image = lines * format->bit_count * static_cast<std::uint32_t>(width) / 8;
  // The size must fit LONG because it becomes lSampleSize and biSizeImage.
  if (width < 0 || image > static_cast<std::uint64_t>(std::numeric_limits<LONG>::max())) return E_FAIL;

  const bool colours = format->masks[0] != 0 || format->grey_palette;
  BYTE* block = mt->AllocFormatBuffer(colours ? kBlockWithColours : kPlainBlock);
  if (!block) return E_OUTOFMEMORY;
  mt->formattype = FORMAT_VideoInfo;

  VIDEOINFOHEADER vih{};
  vih.AvgTimePerFrame = frame_time;
  // Bits per second of the stream at this frame rate (0 without a frame time).
  if (frame_time > 0) {
    // frame_time is in 100 ns units: 921600 bytes at 333333 gives 921600 × 8 × 10^7 / 333333 ≈
    // 221184221 bits per second.
    const std::uint64_t rate = image * 8 * 10000000ull / static_cast<std::uint64_t>(frame_time);
    vih.dwBitRate = rate > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(rate);
  }
  BITMAPINFOHEADER& bmi = vih.bmiHeader;
  bmi.biSize = sizeof(BITMAPINFOHEADER);
  bmi.biWidth = width;
  bmi.biHeight = height;
  bmi.biPlanes = 1;
  bmi.biBitCount = format->bit_count;
  bmi.biCompression = format->compression;
  bmi.biSizeImage = static_cast<DWORD>(image);
  bmi.biClrUsed = format->grey_palette ? 256 : 0;
  // The header goes first, and the masks or palette start right after it at offset 88.
  std::memcpy(block, &vih, sizeof vih);

  BYTE* after = block + sizeof(VIDEOINFOHEADER);
  if (format->masks[0] != 0) {
    std::memcpy(after, format->masks, sizeof format->masks);
  } else if (format->grey_palette) {
    for (int i = 0; i < 256; ++i) {
      // An RGBQUAD holds blue, green, red and a reserved byte, so equal values give a grey ramp
      // from black to white.
      const RGBQUAD entry{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
      std::memcpy(after + 4 * i, &entry, sizeof entry);
    }
  }
  mt->lSampleSize = static_cast<ULONG>(image);
  return S_OK;
}

}  // namespace prism
