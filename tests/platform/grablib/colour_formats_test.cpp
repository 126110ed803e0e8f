/*
 * Checks the colour-format tables and the sizes taken from a frame type. Each format number maps
 * to a subtype, a bit depth and a row order; the RGB formats are bottom-up and UYVY, Y800 and BY8
 * are not. Unknown numbers or GUID_NULL give GUID_NULL, 0 bits and not bottom-up.
 */
#include <gtest/gtest.h>

#include "grablib/grablib.h"

namespace {

using namespace GrabLib;

TEST(ColourFormats, NumbersSubtypesBitsAndRowOrder) {
  struct Case {
    tColorformatEnum number;
    GUID subtype;
    int bits;
    bool bottomUp;
  } cases[] = {
      {eRGB32, MEDIASUBTYPE_RGB32, 32, true}, {eRGB24, MEDIASUBTYPE_RGB24, 24, true},
      {eRGB565, MEDIASUBTYPE_RGB565, 16, true}, {eRGB555, MEDIASUBTYPE_RGB555, 16, true},
      {eRGB8, MEDIASUBTYPE_RGB8, 8, true},    {eUYVY, MEDIASUBTYPE_UYVY, 16, false},
      {eY800, MEDIASUBTYPE_Y800, 8, false},   {eBY8, MEDIASUBTYPE_BY8, 8, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getSubtypeFromColorformat(c.number), c.subtype) << c.number;
    EXPECT_EQ(getBitsPerPixel(c.subtype), c.bits) << c.number;
    EXPECT_EQ(isBottomUpFrameType(c.subtype), c.bottomUp) << c.number;
  }
  EXPECT_EQ(GuidToString(MEDIASUBTYPE_Y800), "{30303859-0000-0010-8000-00AA00389B71}");
  // A number with no table entry gives GUID_NULL.
  EXPECT_EQ(getSubtypeFromColorformat(static_cast<tColorformatEnum>(8)), GUID_NULL);
  EXPECT_EQ(getBitsPerPixel(GUID_NULL), 0);
  EXPECT_FALSE(isBottomUpFrameType(GUID_NULL));
}

TEST(ColourFormats, RequiredBufferSizeAndRowOrderOfATypesHeight) {
  struct Case {
    FrameTypeInfo type;
    std::uint32_t bytes;
    bool topFirst;
  } cases[] = {
      {{MEDIASUBTYPE_RGB24, 640, 480, 0}, 640 * 480 * 3, false},
      {{MEDIASUBTYPE_RGB24, 640, -480, 0}, 640 * 480 * 3, true},
      {{MEDIASUBTYPE_Y800, 5, 3, 0}, 15, true},
      {{MEDIASUBTYPE_Y800, 5, -3, 0}, 15, false},
      {{MEDIASUBTYPE_UYVY, 6, 2, 0}, 24, true},
      {{MEDIASUBTYPE_RGB32, 0, 0, 0}, 0, false},
      {{MEDIASUBTYPE_RGB32, 65536, 65536, 0}, 0, false},  // beyond 4 GiB
      {{GUID_NULL, 10, 10, 0}, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calcRequiredBuffersize(c.type), c.bytes) << c.type.width << "x" << c.type.height;
    EXPECT_EQ(storesTopRowFirst(c.type), c.topFirst) << c.type.width << "x" << c.type.height;
  }
}

}  // namespace
