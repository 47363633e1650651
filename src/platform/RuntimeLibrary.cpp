// The loader of run-time libraries. The libraries the system loaded are native Windows code
// chosen by file name beside the program; nothing of that kind is ever loaded here.

#include "platform/RuntimeLibrary.h"

namespace {
TRuntimeLibraryLoader& Loader() {
  static TRuntimeLibraryLoader loader;
  return loader;
}
}  // namespace

std::unique_ptr<TRuntimeLibrary> LoadRuntimeLibrary(const QString& path) {
  if (Loader()) return Loader()(path);
  return nullptr;
}

void SetRuntimeLibraryLoader(TRuntimeLibraryLoader loader) { Loader() = std::move(loader); }
