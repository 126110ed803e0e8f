/*
 * Moves pictures between JPEG records, QImage and disk files. Loading reads the whole file and
 * looks at its first bytes to choose a route. One route is the JPEG path: a stream check, the
 * record codec, then DecodePicture. The other is Qt's BMP reader. Either way the result comes back
 * as RGB32. Saving builds the complete file contents in memory first, then hands them to
 * WriteWholeFile, whose non-empty message means failure.
 */
#include "picture_files.h"

#include <QBuffer>
#include <QFile>
#include <span>

#include "app/data/atomic_file.h"
#include "app/data/jpeg_picture.h"

namespace {

bool LooksLikeJpeg(const QByteArray& bytes) {
  // The JPEG start-of-image marker must open the data. Anything else, including data under three
  // bytes, goes to the bitmap reader.
  return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
         static_cast<uint8_t>(bytes[1]) == 0xD8 && static_cast<uint8_t>(bytes[2]) == 0xFF;
}

std::span<const uint8_t> AsBytes(const QByteArray& bytes) {
  // A view over the array's own bytes with no copy, valid only while `bytes` lives.
  return {reinterpret_cast<const uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// Replaces an existing file only after a complete write.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error) {
  error = WriteWholeFile(path, bytes);
  return error.isEmpty();
}

}  // namespace

QImage DecodePicture(const TJpegPicture& picture) {
  // Format_RGB32 keeps each pixel as a 32-bit 0xffRRGGBB value, which a little-endian machine lays
  // out in memory as B, G, R, then the constant byte.
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "DecodeBgra writes RGB32 as a little-endian machine holds it");
  if (picture.Empty()) return {};
  // Decoded in place: one picture-sized buffer, not an RGB copy converted into a second one.
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  // The line stride is passed so the decoder follows QImage's row layout. isNull catches an image
  // that could not be allocated.
  if (image.isNull() ||
      !picture.DecodeBgra(image.bits(), static_cast<std::size_t>(image.bytesPerLine())))
    return {};
  return image;
}

bool StorePicture(TJpegPicture& picture, const QImage& image) {
  if (image.isNull()) return false;
  // RGB888 scan lines can be padded to a 4-byte multiple, so rows are copied one by one into a
  // tightly packed buffer. For example, width 5 gives 15 pixel bytes per row out of a 16-byte
  // line.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  std::vector<uint8_t> packed(static_cast<std::size_t>(rgb.width()) * 3 *
                              static_cast<std::size_t>(rgb.height()));
  const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
  for (int y = 0; y < rgb.height(); ++y)
    std::copy_n(rgb.constScanLine(y), rowBytes, packed.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
  return picture.EncodeRgb(rgb.width(), rgb.height(), packed);
}

QImage LoadPictureFile(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Cannot open the file \"%1\":\r\n%2").arg(path, file.errorString());
    return {};
  }
  const QByteArray bytes = file.readAll();
  QImage image;
  if (LooksLikeJpeg(bytes)) {
    // A stream the checker rejects is refused with the checker's own reason rather than the
    // generic message below.
    if (const std::string problem = JpegStreamProblem(AsBytes(bytes)); !problem.empty()) {
      error = QStringLiteral("The file \"%1\" cannot be used: %2.")
                  .arg(path, QString::fromStdString(problem));
      return {};
    }
    TJpegPicture jpeg;
    // If loading or decoding fails, image stays null and the generic message applies.
    if (jpeg.LoadFromJpegStream(AsBytes(bytes))) image = DecodePicture(jpeg);
  } else {
    // Non-JPEG content is read only as BMP, whatever the file name says.
    image.loadFromData(bytes, "BMP");
  }
  if (image.isNull()) {
    error = QStringLiteral("The file \"%1\" is not a bitmap or JPEG picture that can be read.")
                .arg(path);
    return {};
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

bool SaveBitmapFile(const QImage& image, const QString& path, QString& error) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) {
      error = QStringLiteral("The picture cannot be written as a bitmap.");
      return false;
    }
  }
  return WriteWhole(path, bytes, error);
}

bool SaveJpegFile(const QImage& image, int quality, const QString& path, QString& error) {
  // StorePicture compresses at the quality given here.
  TJpegPicture jpeg(quality);
  if (!StorePicture(jpeg, image)) {
    error = QStringLiteral("The picture cannot be compressed as JPEG.");
    return false;
  }
  const auto& stream = jpeg.JpegStream();
  // The encoded stream is copied into a QByteArray so it can go through the same whole-file write
  // as bitmaps.
  return WriteWhole(path,
                    QByteArray(reinterpret_cast<const char*>(stream.data()),
                               static_cast<qsizetype>(stream.size())),
                    error);
}
