#pragma once
// Libraries the system loaded at run time from the program folder (native Windows code). On Linux
// none of them exists: the loader in force finds nothing, so the caller reports the library as
// unavailable. Tests install a loader that hands out a simulator behind the same interface.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

/// A loaded library: which exports it has, and the calls the system makes through them.
class TRuntimeLibrary {
 public:
  virtual ~TRuntimeLibrary() = default;
  /// Whether the library has an export of that name.
  virtual bool HasExport(const char* name) const = 0;
  /// The report viewer's ViewQRPReport: a zero-terminated single-byte file name, the buffer's
  /// usable length and a buffer of length + 1 bytes for the error text; nonzero on success.
  virtual std::uint8_t ViewQRPReport(const QByteArray& fileName, int length, char* errorBuffer) = 0;
};

/// Loads the library at `path`; nullptr when it cannot be loaded.
using TRuntimeLibraryLoader = std::function<std::unique_ptr<TRuntimeLibrary>(const QString& path)>;

/// Loads through the loader in force: on Linux it finds no library, so the result is nullptr.
std::unique_ptr<TRuntimeLibrary> LoadRuntimeLibrary(const QString& path);
/// Installs a loader (a test's simulator); nullptr restores the platform's.
void SetRuntimeLibraryLoader(TRuntimeLibraryLoader loader);
