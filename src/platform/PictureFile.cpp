#include "platform/PictureFile.h"

#include <QImageReader>

QImage LoadPictureFile(const QString& path, QString& error) {
  QImageReader reader(path);
  reader.setAllocationLimit(TPictureFileLimits::MaxDecodedMegabytes);
  const QSize size = reader.size();
  QImage image;
  if (size.isValid() && size.width() <= TPictureFileLimits::MaxSide && size.height() <= TPictureFileLimits::MaxSide)
    image = reader.read();
  if (image.isNull()) error = QStringLiteral("Не удалось загрузить рисунок ") + path;
  return image;
}
