#include "platform/ApplicationTitle.h"

#include "platform/ProcessRecords.h"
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

namespace {

[[maybe_unused]] const bool applicationTitleRecord = RegisterProcessRecord({
    "the application title",
    TRecordSetter::Program,
    [] {
      std::lock_guard g(titleLock);
      return title() == QString::fromUtf8(ZOV_PRODUCT_NAME);
    },
    [] {
      SetApplicationTitle(QString::fromUtf8(ZOV_PRODUCT_NAME));
    }});

}  // namespace
