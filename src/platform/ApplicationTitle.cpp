#include "platform/ApplicationTitle.h"

#include "platform/VersionValues.h"

#include <mutex>

namespace {
std::mutex titleLock;
QString& title() {
  static QString value = QString::fromUtf8(ZOV_PRODUCT_NAME);
  return value;
}
}  // namespace

QString ApplicationTitle() {
  std::lock_guard g(titleLock);
  return title();
}

void SetApplicationTitle(const QString& value) {
  std::lock_guard g(titleLock);
  title() = value;
}
