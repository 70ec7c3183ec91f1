#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The largest background picture the program takes. The picture is read and decoded on the window's
// thread, at start-up and when one is dropped: a larger one would hold the window still for seconds
// (and could take hundreds of megabytes), so it is refused instead and the user is told.
inline constexpr std::int64_t kLargestPictureFile = std::int64_t{64} << 20;  // 64 MB
// As many pixels as a square picture of this side has.
inline constexpr int kPictureSide = 8192;
inline constexpr std::int64_t kMostPicturePixels = std::int64_t{kPictureSide} * kPictureSide;

// True when a file of `fileSize` bytes is too large to be taken as a picture.
bool PictureFileTooLarge(std::int64_t fileSize);

// True when `bytes` hold a picture with more pixels than the program takes. Only the picture's
// header is read; bytes that are no picture, or whose size the header does not give, are not too
// large here.
bool PictureHasTooManyPixels(const QByteArray& bytes);

// The status bar's notice for a picture `path` refused for its size.
QString PictureTooLargeNotice(const QString& path);
