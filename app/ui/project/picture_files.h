#pragma once
// Pictures between the records' JPEG streams, the screen and files: bitmap (BMP) files through
// Qt's built-in reader and writer, JPEG always through the records' own codec (libjpeg).
#include <QImage>
#include <QString>

class TJpegPicture;

// The picture's pixels; a null image for an empty or undecodable picture.
QImage DecodePicture(const TJpegPicture& picture);
// Compresses `image` into `picture` at the picture's own quality; false when that fails.
bool StorePicture(TJpegPicture& picture, const QImage& image);

// Loads a bitmap or JPEG file (recognised by its content, not its name). On failure returns a
// null image and sets `error` to a message for the user.
QImage LoadPictureFile(const QString& path, QString& error);
bool SaveBitmapFile(const QImage& image, const QString& path, QString& error);
bool SaveJpegFile(const QImage& image, int quality, const QString& path, QString& error);
