// Zipping a workbook package in memory.

#include "platform/WorkbookZip.h"

#include <memory>
#include <zip.h>

#include "platform/WorkbookTemplate.h"

namespace {

struct TZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

QByteArray ZipWorkbookParts(const std::vector<std::pair<QString, std::string_view>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) ThrowWorkbookWriteError(QString::fromUtf8(zip_error_strerror(&error)));
  zip_t* raw = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (raw == nullptr) {
    zip_source_free(target);
    ThrowWorkbookWriteError(QString::fromUtf8(zip_error_strerror(&error)));
  }
  zip_source_keep(target);
  std::unique_ptr<zip_t, TZipDiscard> archive(raw);
  auto freeTarget = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>(target, &zip_source_free);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(raw, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(raw, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      if (source != nullptr) zip_source_free(source);
      ThrowWorkbookWriteError(QString::fromUtf8(zip_strerror(raw)));
    }
    // A light deflate level: a sheet of many rows compresses well at once, and much faster.
    zip_set_file_compression(raw, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(raw) != 0) ThrowWorkbookWriteError(QString::fromUtf8(zip_strerror(raw)));
  archive.release();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_open(target) != 0 || zip_source_stat(target, &stat) != 0)
    ThrowWorkbookWriteError(QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
  QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
  const zip_int64_t got = zip_source_read(target, bytes.data(), stat.size);
  zip_source_close(target);
  if (got != zip_int64_t(stat.size)) ThrowWorkbookWriteError(QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
  return bytes;
}

