#pragma once
// Pictures the user picks from disk (connection schemes, pictures put into a report preview). The
// files come from outside, so the decoder gets a size and allocation limit before it reads.

#include <QImage>
#include <QString>

struct TPictureFileLimits {
  static constexpr int MaxSide = 8000;            ///< pixels, either side
  static constexpr int MaxDecodedMegabytes = 256;  ///< the decoder's allocation limit
};

/// The picture in `path`; a null image with `error` set when the file is missing, unreadable, not a
/// picture format the program can read, or larger than the limits.
QImage LoadPictureFile(const QString& path, QString& error);
