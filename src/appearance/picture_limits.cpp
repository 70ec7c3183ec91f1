/*
 * Checks a background picture against the limits in picture_limits.h, first by file size and then
 * by the pixel count its header gives, and words the status-bar notice for a picture refused for
 * either.
 */
#include "appearance/picture_limits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

bool PictureFileTooLarge(std::int64_t fileSize) { return fileSize > kLargestPictureFile; }

bool PictureHasTooManyPixels(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const QSize size = QImageReader(&buffer).size();
  // The product is taken in 64 bits: sides of 65535 × 65535 would overflow an int. With a side of
  // 8192 as the limit, 8192 × 8192 passes and 8193 × 8192 is refused.
  return size.isValid() && std::int64_t{size.width()} * size.height() > kMostPicturePixels;
}

QString PictureTooLargeNotice(const QString& path) {
  return QCoreApplication::translate("Appearance",
                                     "背景图“%1”太大，没有显示（图片文件最大 %2 MB，最多 %3 × %3 像素）。")
      .arg(QDir::toNativeSeparators(path), QString::number(kLargestPictureFile >> 20), QString::number(kPictureSide));
}
