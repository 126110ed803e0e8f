/*
 * Wraps libjpeg's decompress and compress objects for streams held in memory. Each function points
 * libjpeg's error hooks at its own ErrorManager, so a fatal error longjmps back to that function's
 * setjmp, where the libjpeg object is destroyed and failure is returned instead of the process
 * ending. ReadSize parses only the header and judges size and colour space; Decode and EncodeRgb
 * run a full pass one row at a time, into or out of buffers the caller owns.
 */
#include "app/data/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

namespace jpeg_codec {
namespace {


// pub must stay the first member: libjpeg hands back a pointer to it, and ErrorExit casts that
// pointer to the whole ErrorManager to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Takes the place of libjpeg's default exit handler; control resumes at the calling function's
// setjmp, which then returns 1.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(manager->jump, 1);
}

// Warnings (corrupt data that libjpeg works around) go nowhere instead of stderr.
void OutputMessage(j_common_ptr) {}

// jpeg_std_error fills in every default first; only the fatal-error and message hooks are then
// overwritten.
void InstallErrorManager(ErrorManager* manager) {
  jpeg_std_error(&manager->pub);
  manager->pub.error_exit = ErrorExit;
  manager->pub.output_message = OutputMessage;
}

}  // namespace

HeaderCheck ReadSize(const uint8_t* data, size_t size, int* width, int* height) {
  // Empty input is refused before libjpeg sees it.
  if (data == nullptr || size == 0) return HeaderCheck::NotJpeg;
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  cinfo.err = &errors.pub;
  InstallErrorManager(&errors);
  // Nonzero only after ErrorExit jumped, for example on a truncated or malformed header.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return HeaderCheck::NotJpeg;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Output colour conversion must be possible for the picture to be shown at all.
  cinfo.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&cinfo);
  // The product is taken in long long so it cannot overflow: 8192 x 8192 = 67,108,864 equals
  // kMaxPixels and passes, while 8193 x 8192 is TooLarge.
  const long long pixels =
      static_cast<long long>(cinfo.image_width) * static_cast<long long>(cinfo.image_height);
  // Only grayscale, YCbCr and RGB sources count as decodable; any other colour space gives
  // NotJpeg.
  const bool decodable = cinfo.image_width > 0 && cinfo.image_height > 0 &&
                         (cinfo.jpeg_color_space == JCS_GRAYSCALE ||
                          cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB);
  *width = static_cast<int>(cinfo.image_width);
  *height = static_cast<int>(cinfo.image_height);
  // Width and height are already stored here even for NotJpeg or TooLarge, so a caller can report
  // the size.
  jpeg_destroy_decompress(&cinfo);
  if (!decodable) return HeaderCheck::NotJpeg;
  return pixels <= kMaxPixels ? HeaderCheck::Ok : HeaderCheck::TooLarge;
}

bool Decode(const uint8_t* data, size_t size, int width, int height, PixelLayout layout,
            uint8_t* pixels, size_t stride) {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  cinfo.err = &errors.pub;
  InstallErrorManager(&errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // BGRA: libjpeg-turbo sets the fourth byte to 0xFF, which makes it QImage's RGB32 as it is.
  cinfo.out_color_space = layout == PixelLayout::Rgb888 ? JCS_RGB : JCS_EXT_BGRA;
  // Must agree with the colour space chosen above; the check below compares it with libjpeg's
  // output_components.
  const int components = layout == PixelLayout::Rgb888 ? 3 : 4;
  jpeg_start_decompress(&cinfo);
  // The caller allocated for the sizes ReadSize reported; any mismatch stops before a row is
  // written past that buffer.
  if (static_cast<int>(cinfo.output_width) != width ||
      static_cast<int>(cinfo.output_height) != height || cinfo.output_components != components) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Each row lands at scanline times stride, so stride may exceed width times components when rows
  // are padded.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + static_cast<size_t>(cinfo.output_scanline) * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool EncodeRgb(const uint8_t* rgb, int width, int height, int quality, unsigned char** out,
               unsigned long* outSize) {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
  cinfo.err = &errors.pub;
  InstallErrorManager(&errors);
  *out = nullptr;
  *outSize = 0;
  // A jump mid-encode may leave a buffer allocated by jpeg_mem_dest; it is freed here, and *out
  // was nulled beforehand so nothing is freed when no buffer exists.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(*out);
    *out = nullptr;
    *outSize = 0;
    return false;
  }
  jpeg_create_compress(&cinfo);
  // With *out null, libjpeg allocates and grows its own buffer; after finishing, *out and *outSize
  // describe the stream.
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Input rows are packed: 3 bytes a pixel, no padding.
  const size_t stride = static_cast<size_t>(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgb) + static_cast<size_t>(cinfo.next_scanline) * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace jpeg_codec
