#include "platform/CmEngine.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>

#include "platform/ProcessRecords.h"

namespace cmengine {

namespace {
QString& PathSetting() {
  static QString path;
  return path;
}
}  // namespace

QString LibraryPath() {
  return PathSetting();
}

void SetLibraryPath(const QString& path) {
  PathSetting() = path;
}

TModule OpenLibrary(const QString& path, QString& cause) {
  if (path.isEmpty()) {
    cause = QStringLiteral("библиотека не задана (раздел \"CMEngine\", ключ \"Library\")");
    return nullptr;
  }
  const QFileInfo info(path);
  // dlopen searches the library path for a name without "/", and a relative name depends on the
  // current directory: only an absolute path names one file.
  if (!info.isAbsolute()) {
    cause = QStringLiteral("путь к библиотеке не абсолютный: ") + path;
    return nullptr;
  }
  if (!info.exists()) {
    cause = QStringLiteral("файл библиотеки не найден: ") + path;
    return nullptr;
  }
  if (!info.isFile()) {
    cause = QStringLiteral("путь к библиотеке не указывает на обычный файл: ") + path;
    return nullptr;
  }
  const QByteArray name = QFile::encodeName(path);
  TModule module = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* message = dlerror();
    cause = QStringLiteral("библиотека не загружена: ") + QString::fromLocal8Bit(message ? message : "");
  }
  return module;
}

void* FindEntryPoint(TModule module, const char* name) {
  if (!module) return nullptr;
  return dlsym(module, name);
}

void CloseLibrary(TModule module) {
  if (module) dlclose(module);
}

}  // namespace cmengine

namespace {

[[maybe_unused]] const bool cmEngineLibraryRecord = RegisterProcessRecord({
    "the test set engine's library",
    TRecordSetter::Program,
    [] {
      return cmengine::LibraryPath().isEmpty();
    },
    [] {
      cmengine::SetLibraryPath(QString());
    }});

}  // namespace
