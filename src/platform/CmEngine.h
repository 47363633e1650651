#pragma once
// The seam to the test set's engine library: the C types of its entry points and the loader that
// opens it. The library is a shared object of someone else's making that exports the entry points
// by name with C linkage; the program reaches it only through these declarations.
//
// Only the absolute path of the setting is ever opened: a library found by name in a search folder
// (the current directory, the program folder, the system's library path) would run whatever was
// planted there.

#include <QString>
#include <cstdint>

namespace cmengine {

// Engine handle: a 32-bit integer; texts: const char*; buffers: char* with a 32-bit size; results:
// 32-bit integers. A buffer's size counts characters: a text that fills it has no NUL in it.
using TCMVersion = std::int32_t (*)(char* buffer, std::int32_t size);
using TCMGetEngineHandle = std::int32_t (*)();
using TCMDevScanForNew = std::int32_t (*)(std::int32_t engine);
using TCMDevGetList = std::int32_t (*)(std::int32_t engine, std::int32_t selector, char* buffer,
                                       std::int32_t size);
using TCMDevLock = std::int32_t (*)(std::int32_t engine, const char* device);
using TCMDevUnlock = std::int32_t (*)(std::int32_t engine, const char* device);
using TCMFreeEngineHandle = std::int32_t (*)(std::int32_t engine);
using TCMGetError = std::int32_t (*)(std::int32_t engine, const char* device);
using TCMGetErrorText = std::int32_t (*)(std::int32_t engine, const char* device, std::int32_t error,
                                         char* buffer, std::int32_t size);
using TCMExec = std::int32_t (*)(std::int32_t engine, const char* device, const char* command, char* reply,
                                 std::int32_t size);
using TCMLogNew = std::int32_t (*)(std::int32_t engine, const char* fileName);
using TCMLogAppend = std::int32_t (*)(std::int32_t engine, const char* fileName);
using TCMLogSetLevel = std::int32_t (*)(std::int32_t engine, std::int32_t level);
using TCMLogWrite = std::int32_t (*)(std::int32_t engine, const char* text);
using TCMSetDebug = std::int32_t (*)(std::int32_t engine, std::int32_t on);

/// The absolute path of the engine library from the settings; empty (the default): no engine.
QString LibraryPath();
void SetLibraryPath(const QString& path);

/// An opened library; null when none.
using TModule = void*;

/// Opens the library at `path` (no search of any kind). On failure gives null and puts the cause,
/// in the driver log's words, into `cause`: no path set, a relative path, no such file, not a
/// regular file, or the loader's own message.
TModule OpenLibrary(const QString& path, QString& cause);
/// The address of the export `name`; null when the library has none.
void* FindEntryPoint(TModule module, const char* name);
/// Lets the library go (one reference); null is ignored.
void CloseLibrary(TModule module);

}  // namespace cmengine
