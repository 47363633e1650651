#include "bench/Omikron.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "bench/OmikronStatusReply.h"
#include "platform/ProgramFolder.h"

namespace {

const char* const TestSetDevice = "0";
constexpr std::int32_t TextBufferSize = 51;  // version and device-list buffers
constexpr std::int32_t ListSelector = 0;
constexpr std::int32_t EngineLogLevel = 1;
constexpr std::int32_t ReplyCapacity = 500;
const QByteArray StepStatusCommand = QByteArrayLiteral("seq:status?(step)");
const QString VersionPrefix = QStringLiteral("CMC: версия библиотеки: ");

/// The entry points in the order they are looked up.
constexpr std::array<const char*, 15> EntryPointNames{
    "CMDevGetList",       "CMDevLock",         "CMDevScanForNew", "CMDevUnlock",    "CMExec",
    "CMFreeEngineHandle", "CMGetEngineHandle", "CMGetError",      "CMGetErrorText", "CMLogAppend",
    "CMLogNew",           "CMLogSetLevel",     "CMLogWrite",      "CMSetDebug",     "CMVersion"};

template <class F>
void Take(F& pointer, void* address) {
  pointer = reinterpret_cast<F>(address);
}

}  // namespace

TOmikron::TOmikron() = default;

TOmikron::~TOmikron() = default;

bool TOmikron::EntryPointsLoaded() const {
  return CMVersion && CMGetEngineHandle && CMDevScanForNew && CMDevGetList && CMDevLock && CMDevUnlock &&
         CMFreeEngineHandle && CMGetError && CMGetErrorText && CMExec && CMLogNew && CMLogAppend &&
         CMLogSetLevel && CMLogWrite && CMSetDebug;
}

QString TOmikron::EngineLogPath() {
  return ProgramPath(QStringLiteral("Log/cmengine.log"));
}

void TOmikron::LogCause(const QString& cause) {
  Log.WriteError(QStringLiteral("CMC: ") + cause);
}

void TOmikron::ForgetEntryPoints() {
  CMVersion = nullptr;
  CMGetEngineHandle = nullptr;
  CMDevScanForNew = nullptr;
  CMDevGetList = nullptr;
  CMDevLock = nullptr;
  CMDevUnlock = nullptr;
  CMFreeEngineHandle = nullptr;
  CMGetError = nullptr;
  CMGetErrorText = nullptr;
  CMExec = nullptr;
  CMLogNew = nullptr;
  CMLogAppend = nullptr;
  CMLogSetLevel = nullptr;
  CMLogWrite = nullptr;
  CMSetDebug = nullptr;
}

bool TOmikron::Prepare(QString&) {
  Log.SetFileName(QStringLiteral("Log\\Omikron.txt"));
  if (!Library) {
    QString cause;
    Library = cmengine::OpenLibrary(cmengine::LibraryPath(), cause);
    if (!Library) {
      ForgetEntryPoints();
      LogCause(cause);
      return false;
    }
  }
  std::array<void*, EntryPointNames.size()> found{};
  for (std::size_t i = 0; i < EntryPointNames.size(); ++i) {
    found[i] = cmengine::FindEntryPoint(Library, EntryPointNames[i]);
    if (!found[i]) {
      // A partial set would mix addresses of this library with those of one already let go.
      ForgetEntryPoints();
      LogCause(QStringLiteral("в библиотеке нет точки входа ") + QLatin1String(EntryPointNames[i]));
      return false;
    }
  }
  Take(CMDevGetList, found[0]);
  Take(CMDevLock, found[1]);
  Take(CMDevScanForNew, found[2]);
  Take(CMDevUnlock, found[3]);
  Take(CMExec, found[4]);
  Take(CMFreeEngineHandle, found[5]);
  Take(CMGetEngineHandle, found[6]);
  Take(CMGetError, found[7]);
  Take(CMGetErrorText, found[8]);
  Take(CMLogAppend, found[9]);
  Take(CMLogNew, found[10]);
  Take(CMLogSetLevel, found[11]);
  Take(CMLogWrite, found[12]);
  Take(CMSetDebug, found[13]);
  Take(CMVersion, found[14]);
  return true;
}

void TOmikron::EndSession() {
  // An engine fault while letting go must not keep the lock nor the handle on this side: each
  // call is tried on its own and the session ends whatever they did.
  if (Connected_ && EntryPointsLoaded()) {
    try {
      CMDevUnlock(Engine, TestSetDevice);
    } catch (...) {
      LogCause(QStringLiteral("снятие блокировки установки завершилось исключением"));
    }
    try {
      CMFreeEngineHandle(Engine);
    } catch (...) {
      LogCause(QStringLiteral("освобождение библиотеки завершилось исключением"));
    }
  }
  Connected_ = false;
  Active = false;
  Engine = 0;
}

bool TOmikron::Activate(QString&) {
  Active = false;
  if (!EntryPointsLoaded()) {
    VersionLine_ = VersionPrefix + QStringLiteral("0.0.0.0");
    LogCause(QStringLiteral("библиотека не подготовлена"));
    Release();
    return false;
  }
  // A connection left open by an earlier run still holds the lock of the test set: a new engine
  // handle could then lock nothing and every command would fail.
  if (Connected_) EndSession();

  // One byte more than the engine may fill, so that a version of all 51 characters still ends.
  std::array<char, TextBufferSize + 1> version{};
  try {
    CMVersion(version.data(), TextBufferSize);
  } catch (...) {
    VersionLine_ = VersionPrefix + QStringLiteral("0.0.0.0");
    LogCause(QStringLiteral("вызов CMVersion завершился исключением"));
    Release();
    return false;
  }
  if (version[0] == '\0') {
    VersionLine_ = VersionPrefix + QStringLiteral("0.0.0.0");
    LogCause(QStringLiteral("библиотека вернула пустую версию"));
    return false;
  }
  VersionLine_ = VersionPrefix + QString::fromLocal8Bit(version.data());
  Log.WriteEntry(VersionLine_);

  Engine = CMGetEngineHandle();
  Connected_ = true;
  try {
    CMDevScanForNew(Engine);
  } catch (...) {
    LogCause(QStringLiteral("поиск испытательных установок завершился исключением"));
    return false;
  }

  std::array<char, TextBufferSize> list{};
  if (CMDevGetList(Engine, ListSelector, list.data(), TextBufferSize) != 0) {
    const QString logPath = EngineLogPath();
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    const QByteArray logName = QFile::encodeName(logPath);
    CMLogNew(Engine, logName.constData());
    CMLogSetLevel(Engine, EngineLogLevel);
  }
  if (std::all_of(list.begin(), list.end(), [](char c) { return c == '\0'; })) {
    LogCause(QStringLiteral("список испытательных установок пуст"));
    return false;
  }
  CMDevLock(Engine, TestSetDevice);
  Active = true;
  return true;
}

bool TOmikron::Deactivate(QString&) {
  Release();
  return true;
}

bool TOmikron::Reset(QString&) {
  return true;
}

bool TOmikron::SoftReset(QString&) {
  return true;
}

bool TOmikron::Execute(const QByteArray& command, int, TOmikronReply& reply) {
  if (!Active || !EntryPointsLoaded()) return false;
  const qsizetype first =
      std::find_if(command.begin(), command.end(), [](char c) { return c != ' '; }) - command.begin();
  if (first == command.size() || command[first] == ';' || command[first] == '#') return true;

  const bool inspect = command.startsWith(StepStatusCommand);
  TOmikronReply buffer{};
  std::int32_t result = 1;
  for (std::int32_t pass = 1;; ++pass) {
    buffer.fill('\0');
    result = CMExec(Engine, TestSetDevice, command.constData(), buffer.data(), ReplyCapacity);
    reply = buffer;
    if (result != 0 && inspect && StatusReplyNamesStep(buffer.data(), buffer.size())) result = 0;
    // The engine asks for the line again by answering more than the passes made so far.
    if (result <= pass) break;
    // An engine that keeps asking would hold the window without end.
    if (pass >= MaxExecutePasses) {
      LogCause(QStringLiteral("установка запросила строку \"") + QString::fromLocal8Bit(command) +
               QStringLiteral("\" более ") + QString::number(MaxExecutePasses) + QStringLiteral(" раз"));
      return false;
    }
  }
  return result != 0;
}

void TOmikron::Release() {
  EndSession();
  cmengine::CloseLibrary(Library);
  Library = nullptr;
  ForgetEntryPoints();
}
